// A log of 100 MiB in the page: the progress bar moves, the page takes input
// while the worker decodes, cancel stops the decode, and a decode left to
// finish gives what qd -all and qd -all -json write.
//   node large_test.js --page DIR --qd QD --genlog FILE --work DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {pathToFileURL} = require('url');
const {startBrowser, chooseFiles} = require('./browser');
const {nativeAnswers, sameApartFromBuild, firstDifference} = require('./native');
const {readOptions, checks, run} = require('./harness');

const LogBytes = 100 << 20;
const Reports = 3000;
const WaitMs = 180000;

function options() {
  return readOptions(['page', 'qd', 'genlog', 'work']);
}

const {failures, check} = checks();

// The benchmark's generator: terminal sessions with complete answers spread
// through them. The same arguments give the same bytes, so a log of the right
// size is kept.
function largeLog(genlog, work) {
  const file = path.join(work, 'large.log');
  if (!fs.existsSync(file) || fs.statSync(file).size < LogBytes) {
    execFileSync('python3', ['-c', 'import sys; sys.path.insert(0, sys.argv[1]); import genlog; ' +
                             'genlog.write_reports_log(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]))',
                             path.dirname(genlog), String(LogBytes), file, String(Reports)]);
  }
  return file;
}

// A gzip log of ZeroBytes of NUL bytes (no report) in one member, then a
// member of 1 MiB more, kept between runs.
const ZeroBytes = 1 << 30;
const ProfileGrowthLimit = 32 << 20;
function zerosLog(work) {
  const file = path.join(work, 'zeros.log.gz');
  if (!fs.existsSync(file)) {
    execFileSync('sh', ['-c', 'head -c "$1" /dev/zero | gzip -1 >"$2.new" && head -c 1048576 /dev/zero | gzip >>"$2.new" && ' +
                        'mv "$2.new" "$2"', 'sh', String(ZeroBytes), file]);
  }
  return file;
}

// The bytes of the files under dir.
function treeBytes(dir) {
  let total = 0;
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const full = path.join(dir, entry.name);
    try {
      total += entry.isDirectory() ? treeBytes(full) : entry.isFile() ? fs.statSync(full).size : 0;
    } catch {
      // removed meanwhile
    }
  }
  return total;
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download', {timeout: WaitMs}), page.click(selector)]);
  return fs.readFileSync(await file.path());
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const opts = options();
  fs.mkdirSync(opts.work, {recursive: true});
  const log = largeLog(opts.genlog, opts.work);
  const native = nativeAnswers(opts.qd, log);
  const pageUrl = pathToFileURL(path.join(path.resolve(opts.page), 'index.html')).href;

  const {browser, stop} = await startBrowser(opts.work);
  const profile = path.join(opts.work, 'chromium-profile');
  try {
    const context = await browser.newContext({acceptDownloads: true});
    const page = await context.newPage();
    await page.goto(pageUrl);
    await page.click('#paste-box summary');

    // While the worker decodes: the bar moves and typed keys arrive.
    await chooseFiles(page, '#file', log);
    const seen = new Set();
    let typed = 0;
    const deadline = Date.now() + WaitMs;
    while (Date.now() < deadline) {
      const state = await page.evaluate(() => ({
        busy: !document.getElementById('progress-box').hidden,
        value: document.getElementById('progress').value,
        typed: document.getElementById('paste').value.length,
      }));
      if (!state.busy)
        break;
      seen.add(state.value);
      // Enough seen, and still time to cancel the decode.
      if ((typed >= 5 && seen.size >= 4) || state.value > 0.7)
        break;
      if (state.typed > typed - 1 && typed < 20) {
        await page.type('#paste', 'x');
        ++typed;
      }
      await sleep(20);
    }
    const between = [...seen].filter((value) => value > 0 && value < 1);
    check('the progress bar moves', between.length >= 3 ? null : `values seen: ${[...seen].join(', ')}`);
    const arrived = await page.$eval('#paste', (box) => box.value.length);
    check('keys typed during the decode arrive', arrived === typed && typed >= 3 ? null
          : `${typed} typed, ${arrived} arrived`);

    // Cancel: the bar goes, and no result arrives afterwards.
    const busy = await page.evaluate(() => !document.getElementById('progress-box').hidden);
    check('still decoding when cancelled', busy ? null : 'the decode ended first');
    await page.click('#cancel');
    await sleep(3000);
    const after = await page.evaluate(() => ({
      busy: !document.getElementById('progress-box').hidden,
      status: document.getElementById('status').textContent,
      shown: !document.getElementById('report').hidden,
    }));
    check('cancel stops the decode', !after.busy && !after.shown && after.status === 'Decoding cancelled.' ? null
          : JSON.stringify(after));

    // A log cut short while it is read: the page says so and shows no result.
    const shrinking = path.join(opts.work, 'shrinking.log');
    fs.copyFileSync(log, shrinking);
    await page.goto(pageUrl);
    await chooseFiles(page, '#file', shrinking);
    await page.waitForFunction(() => document.getElementById('progress').value > 0.05, null, {timeout: WaitMs, polling: 10});
    fs.truncateSync(shrinking, 1 << 20);
    await page.waitForFunction(() => document.getElementById('progress-box').hidden, null, {timeout: WaitMs, polling: 50});
    const cut = await page.evaluate(() => ({status: document.getElementById('status').textContent,
                                            shown: !document.getElementById('report').hidden}));
    check('a log cut short during the decode is reported', cut.status.startsWith('Cannot decode shrinking.log: cannot read the log') &&
          !cut.shown ? null : JSON.stringify(cut));
    fs.rmSync(shrinking);

    // A gzip log that inflates to far more than its size: read as a stream,
    // it leaves nothing in the browser's storage (the profile grows by no more
    // than a few MiB while it is decoded).
    const zeros = zerosLog(opts.work);
    const profileBefore = treeBytes(profile);
    let profilePeak = profileBefore;
    await page.goto(pageUrl);
    await chooseFiles(page, '#file', zeros);
    const zerosDeadline = Date.now() + WaitMs;
    while (Date.now() < zerosDeadline) {
      profilePeak = Math.max(profilePeak, treeBytes(profile));
      if (await page.evaluate(() => document.getElementById('progress-box').hidden))
        break;
      await sleep(100);
    }
    profilePeak = Math.max(profilePeak, treeBytes(profile));
    const zerosStatus = await page.textContent('#status');
    check(`${path.basename(zeros)} (${(ZeroBytes >> 20) + 1} MiB inflated) decoded`,
          zerosStatus === `${path.basename(zeros)}: decoded.` ? null : JSON.stringify(zerosStatus));
    const grown = profilePeak - profileBefore;
    console.log(`(the profile grew by ${(grown / 1048576).toFixed(1)} MiB at most while the gzip log was decoded)`);
    check('the browser\'s profile takes none of the inflated log', grown < ProfileGrowthLimit ? null
          : `it grew by ${(grown / 1048576).toFixed(1)} MiB`);

    // Decoded to the end: what qd writes.
    await page.goto(pageUrl);
    const started = Date.now();
    await chooseFiles(page, '#file', log);
    await page.waitForFunction(() => document.getElementById('progress-box').hidden &&
                               document.getElementById('status').textContent.startsWith('large.log: ') &&
                               document.getElementById('table').getAttribute('aria-busy') !== 'true',
                               null, {timeout: WaitMs, polling: 100});
    console.log(`(the page decoded ${(fs.statSync(log).size / 1048576).toFixed(0)} MiB in ${((Date.now() - started) / 1000).toFixed(1)} s)`);
    const rows = await page.$$eval('#table tbody tr', (list) => list.length);
    const more = await page.$eval('#more', (button) => !button.hidden);
    check('the table holds every call', rows === Math.min(native.reports.length, 1000) && more === (native.reports.length > 1000)
          ? null : `${rows} rows shown for ${native.reports.length} reports`);
    await page.click('#table tbody tr:first-child td');
    await page.keyboard.press('End');
    await page.waitForFunction((wanted) => document.getElementById('report-text').dataset.view === wanted,
                               String(native.reports.length - 1), {timeout: WaitMs});
    const last = Buffer.from(await page.textContent('#report-text'), 'latin1');
    const wanted = native.reports[native.reports.length - 1];
    check('the last report equals qd -all\'s', last.equals(wanted) ? null : firstDifference(last, wanted));
    check('text download equals qd -all', sameApartFromBuild(await download(page, '#download-text'), native.every));
    const json = await download(page, '#download-json');
    check('JSON download equals qd -all -json', json.equals(native.json) ? null : firstDifference(json, native.json));
    const csv = await download(page, '#download-csv');
    check('CSV download equals qd -csv', csv.equals(native.csv) ? null : firstDifference(csv, native.csv));
    await context.close();
  } finally {
    await stop();
  }
}

run(main, failures);
