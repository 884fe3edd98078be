// The page itself on a large log in Debian's Chromium: how long the worker
// takes from the file input to the table, and how much memory the browser's
// processes hold at most meanwhile, against the size of the log; then, for
// each log of --block-logs, the longest the page's main thread is kept busy
// by one task (Long Tasks) while the result is shown, and when End selects
// its last call.
//   node web/bench_page.js --page DIR --log FILE --work DIR [--runs N]
//                          [--block-logs FILE,FILE...]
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

// In the page before its scripts: every long task, and when the set view
// (every log loaded) changed, so that its own tasks are told apart.
function watchTasks() {
  window.qdLongTasks = [];
  window.qdSetChanges = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.qdLongTasks.push({start: entry.startTime, end: entry.startTime + entry.duration});
  }).observe({type: 'longtask', buffered: true});
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => window.qdSetChanges.push(performance.now()))
        .observe(document.getElementById('set'), {subtree: true, childList: true, characterData: true, attributes: true});
  });
}

const QuietMs = 1500;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The long tasks since from, once none has come for QuietMs: the longest,
// and the longest of those that did not change the set view, in ms.
async function longestTasks(page, from) {
  let seen = -1;
  for (let quiet = 0; quiet < QuietMs; quiet += 100) {
    const count = await page.evaluate(() => window.qdLongTasks.length);
    if (count !== seen)
      quiet = 0;
    seen = count;
    await sleep(100);
  }
  return page.evaluate((since) => {
    const tasks = window.qdLongTasks.filter((task) => task.end > since);
    // A change is seen at the end of its task, the task's end a little coarser.
    const ofSet = (task) => window.qdSetChanges.some((at) => at >= task.start && at <= task.end + 4);
    const longest = (list) => Math.max(0, ...list.map((task) => task.end - task.start));
    return {all: longest(tasks), table: longest(tasks.filter((task) => !ofSet(task)))};
  }, from);
}

async function blocks(browser, pageUrl, log) {
  const context = await browser.newContext();
  await context.addInitScript(watchTasks);
  const page = await context.newPage();
  await page.goto(pageUrl);
  await sleep(500);
  await chooseFiles(page, '#file', log);
  await page.waitForFunction(() => document.getElementById('progress-box').hidden &&
                             document.getElementById('report-text').dataset.view !== undefined &&
                             document.getElementById('table').getAttribute('aria-busy') !== 'true' &&
                             / calls of /.test(document.getElementById('set-status').textContent),
                             null, {timeout: 600000, polling: 50});
  const shown = await longestTasks(page, 0);
  const count = Number(await page.evaluate(() => document.getElementById('chart').textContent.match(/\((\d+)\)/)[1]));
  const pressed = await page.evaluate(() => performance.now());
  await page.click('#table tbody tr:first-child td');
  await page.keyboard.press('End');
  await page.waitForFunction((last) => document.getElementById('report-text').dataset.view === last &&
                             document.getElementById('table').getAttribute('aria-busy') !== 'true',
                             String(count - 1), {timeout: 600000, polling: 50});
  const end = await longestTasks(page, pressed);
  await context.close();
  return {count, shown, end: end.all};
}

async function main() {
  const opts = readOptions(['page', 'log', 'work'], {runs: '3', 'block-logs': ''});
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

  const blockLogs = opts['block-logs'] ? opts['block-logs'].split(',') : [];
  if (blockLogs.length) {
    const {browser, stop} = await startBrowser(opts.work);
    try {
      const pageUrl = pathToFileURL(path.join(path.resolve(opts.page), 'index.html')).href;
      console.log('longest main-thread task (Long Tasks, 50 ms and more; 0: none that long):');
      for (const log of blockLogs) {
        const {count, shown, end} = await blocks(browser, pageUrl, log);
        console.log(`  ${count} calls: ${shown.table.toFixed(0)} ms while the result is shown ` +
                    `(${shown.all.toFixed(0)} ms with the view of every log loaded), ` +
                    `${end.toFixed(0)} ms when End selects the last call`);
      }
    } finally {
      await stop();
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
