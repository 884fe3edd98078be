// The page itself on a large log in Debian's Chromium: how long the worker
// takes from the file input to the table, and how much memory the browser's
// processes hold at most meanwhile, against the size of the log.
//   node web/bench_page.js --page DIR --log FILE --work DIR [--runs N]
'use strict';

const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');
const {startBrowser, chooseFiles} = require('./test/browser');
const {readOptions} = require('./test/harness');

const PageBytes = 4096;

// Resident memory of every process in the browser's process group, in bytes.
function groupResident(group) {
  let total = 0;
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name))
      continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[2]) === group)   // the process group, after state and parent
        total += Number(fields[21]) * PageBytes;   // resident pages
    } catch {
      // the process ended meanwhile
    }
  }
  return total;
}

async function main() {
  const opts = readOptions(['page', 'log', 'work'], {runs: '3'});
  fs.mkdirSync(opts.work, {recursive: true});
  const size = fs.statSync(opts.log).size;
  const {browser, pid, stop} = await startBrowser(opts.work);
  const results = [];
  try {
    for (let run = 0; run < Number(opts.runs); ++run) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(pathToFileURL(path.join(path.resolve(opts.page), 'index.html')).href);
      await new Promise((resolve) => setTimeout(resolve, 500));
      const before = groupResident(pid);
      let peak = before;
      const sampler = setInterval(() => { peak = Math.max(peak, groupResident(pid)); }, 20);
      const started = process.hrtime.bigint();
      await chooseFiles(page, '#file', opts.log);
      await page.waitForFunction(() => document.getElementById('progress-box').hidden &&
                                 document.getElementById('report-text').dataset.view !== undefined,
                                 null, {timeout: 600000, polling: 20});
      const seconds = Number(process.hrtime.bigint() - started) / 1e9;
      clearInterval(sampler);
      peak = Math.max(peak, groupResident(pid));
      results.push({seconds, before, peak});
      await context.close();
    }
  } finally {
    await stop();
  }
  const mib = (bytes) => (bytes / 1048576).toFixed(0);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`log: ${path.basename(opts.log)}, ${mib(size)} MiB; median of ${results.length} runs`);
  console.log(`page decode (file input to table):  ${median(results.map((r) => r.seconds)).toFixed(2)} s, ` +
              `${(size / 1e6 / median(results.map((r) => r.seconds))).toFixed(0)} MB/s`);
  const grown = median(results.map((r) => r.peak - r.before));
  console.log(`browser's resident memory: ${mib(median(results.map((r) => r.before)))} MiB with the page open, ` +
              `at most ${mib(grown)} MiB more during the decode: ${(grown / size).toFixed(2)}x the log`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
