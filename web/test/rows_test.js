// The call table of a log of many calls, built a slice of rows at a time:
// the rows come over several tasks and end as qd -calls's, input is handled
// while they are built, a log shown meanwhile leaves only its own rows, and a
// call beyond the rows built can be selected.
//   node rows_test.js --page DIR --qd QD --genlog FILE --work DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {pathToFileURL} = require('url');
const {startBrowser, chooseFiles} = require('./browser');
const {nativeAnswers, firstDifference} = require('./native');
const {readOptions, checks, run} = require('./harness');
const {tableLines} = require('./call_table');

const WaitMs = 180000;
const PageRows = 1000;   // the rows the table shows at first
// Many calls, so that building every row takes many slices; and a log of its
// own for the one shown in the middle of them.
const Logs = {many: 30000, other: 1500};

const {failures, check} = checks();

// A log of the benchmark's generator with calls answers (kept between runs:
// the same arguments give the same bytes).
function callsLog(genlog, work, name, calls) {
  const file = path.join(work, `${name}-${calls}.log`);
  if (!fs.existsSync(file)) {
    execFileSync('python3', ['-c', 'import sys; sys.path.insert(0, sys.argv[1]); import genlog; ' +
                             'genlog.write_reports_log(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]))',
                             path.dirname(genlog), String(calls * 100), file + '.new', String(calls)]);
    fs.renameSync(file + '.new', file);
  }
  return file;
}

// qd -calls's lines of the calls: its header, then a line per call (after
// the line naming the log), without the summary.
function callLines(native) {
  const lines = native.calls.toString('latin1').split('\n').slice(0, -1);
  return [lines[0], ...lines.slice(2, -1)];
}

// The table shown against the first rows lines of qd -calls's (its header
// included): what is wrong, or null.
async function tableProblem(page, wanted, rows) {
  const shown = (await tableLines(page)).map((line) => line.line);
  if (shown.length !== rows + 1)
    return `${shown.length - 1} rows, ${rows} wanted`;
  const bad = shown.findIndex((line, i) => line !== wanted[i]);
  return bad < 0 ? null : `line ${bad}: ${JSON.stringify(shown[bad])}, qd -calls ${JSON.stringify(wanted[bad])}`;
}

// The page counts, in the page, the rows there are at the end of each task
// that changed the table's body, and the rows there are when a key reaches
// the pasted text's box.
function watchRows() {
  window.qdRowCounts = [];
  window.qdRowsAtKey = [];
  const body = document.getElementById('table').tBodies[0];
  new MutationObserver(() => window.qdRowCounts.push(body.rows.length)).observe(body, {childList: true});
  document.getElementById('paste').addEventListener('keydown', () => window.qdRowsAtKey.push(body.rows.length));
}

const tableBuilt = () => document.getElementById('progress-box').hidden &&
                         document.getElementById('report-text').dataset.view !== undefined &&
                         document.getElementById('table').getAttribute('aria-busy') !== 'true';

async function showLog(page, url, file) {
  await page.goto(url);
  await page.evaluate(watchRows);
  await chooseFiles(page, '#file', file);
  await page.waitForFunction(tableBuilt, null, {timeout: WaitMs, polling: 50});
}

async function selectedState(page) {
  return page.evaluate(() => {
    const rows = Array.from(document.querySelectorAll('#table tbody tr[aria-selected="true"]'), (row) => Number(row.dataset.index));
    return {rows, view: document.getElementById('report-text').dataset.view,
            focused: document.activeElement.dataset ? document.activeElement.dataset.index : undefined};
  });
}

// The call at index selected: its row alone marked, with the focus, and its
// report as qd -all writes it.
async function checkSelected(page, label, native, index) {
  await page.waitForFunction(
      (wanted) => document.getElementById('report-text').dataset.view === wanted &&
                  document.querySelector(`#table tbody tr[data-index="${wanted}"][aria-selected="true"]`) !== null &&
                  document.getElementById('table').getAttribute('aria-busy') !== 'true',
      String(index), {timeout: WaitMs, polling: 50});
  const state = await selectedState(page);
  check(`${label}: call ${index} alone selected`, state.rows.length === 1 && state.rows[0] === index
        ? null : JSON.stringify(state));
  check(`${label}: its row has the focus`, state.focused === String(index) ? null : JSON.stringify(state));
  const report = Buffer.from(await page.textContent('#report-text'), 'latin1');
  check(`${label}: its report equals qd -all's`, report.equals(native.reports[index]) ? null
        : firstDifference(report, native.reports[index]));
}

// Ways of selecting a call beyond the rows built, and the call each selects.
const Selections = [
  {how: 'End pressed on the first row', last: true,
   async select(page) {
     await page.click('#table tbody tr:first-child td');
     await page.keyboard.press('End');
   }},
  {how: 'the right end of the chart clicked', last: false,
   async select(page) {
     const chart = page.locator('#chart svg');
     const box = await chart.boundingBox();
     // The chart's plot ends 12 of its 800 units before its right edge.
     await chart.click({position: {x: box.width * (1 - 14 / 800), y: box.height / 2}});
   }},
];

// Ways of showing another log while the rows of the first are being built.
const Replacements = [
  {how: 'a new log chosen', async replace(page, other) {
    await chooseFiles(page, '#file', other);
  }},
  {how: 'a log decoded before chosen again', async replace(page, other) {
    await chooseFiles(page, '#file', other);
    await page.waitForFunction(tableBuilt, null, {timeout: WaitMs, polling: 50});
    await page.selectOption('#logs', '0');
    await page.waitForFunction(tableBuilt, null, {timeout: WaitMs, polling: 50});
    await page.click('#table tbody tr:first-child td');
    await page.keyboard.press('End');
    await page.waitForFunction(() => document.getElementById('table').getAttribute('aria-busy') === 'true',
                               null, {timeout: WaitMs, polling: 'raf'});
    await page.selectOption('#logs', '1');
  }},
];

async function main() {
  const opts = readOptions(['page', 'qd', 'genlog', 'work']);
  fs.mkdirSync(opts.work, {recursive: true});
  const many = callsLog(opts.genlog, opts.work, 'many', Logs.many);
  const other = callsLog(opts.genlog, opts.work, 'other', Logs.other);
  const native = {many: nativeAnswers(opts.qd, many), other: nativeAnswers(opts.qd, other)};
  const lines = {many: callLines(native.many), other: callLines(native.other)};
  check('the logs have the calls asked for', native.many.reports.length === Logs.many &&
        native.other.reports.length === Logs.other ? null
        : `${native.many.reports.length} and ${native.other.reports.length} reports`);
  const url = pathToFileURL(path.join(path.resolve(opts.page), 'index.html')).href;

  const {browser, stop} = await startBrowser(opts.work);
  try {
    const page = await (await browser.newContext()).newPage();

    // The rows shown at first: the same as before, added over several tasks.
    await showLog(page, url, many);
    const counts = await page.evaluate(() => window.qdRowCounts);
    const between = counts.filter((rows) => rows > 0 && rows < PageRows);
    check('the rows are added over more than one task', between.length >= 1 && counts[counts.length - 1] === PageRows
          ? null : `rows at the end of each task: ${counts.join(', ')}`);
    check('the rows shown at first are qd -calls\'s first', await tableProblem(page, lines.many, PageRows));
    check('more calls are offered', await page.isVisible('#more') ? null : 'the button is hidden');
    await page.click('#more');
    await page.waitForFunction(() => document.getElementById('table').getAttribute('aria-busy') !== 'true',
                               null, {timeout: WaitMs, polling: 50});
    check('"Show more calls" adds the next rows of qd -calls', await tableProblem(page, lines.many, 2 * PageRows));

    // A call beyond the rows built: the rows up to it are built, and it is
    // selected once its row is there.
    for (const {how, last, select} of Selections) {
      await showLog(page, url, many);
      await select(page);
      // The first call is selected with the result; the report of the one
      // selected now follows.
      await page.waitForFunction(() => document.getElementById('report-text').dataset.view !== '0',
                                 null, {timeout: WaitMs, polling: 50});
      const wanted = last ? Logs.many - 1 : await page.evaluate(() => Number(document.getElementById('report-text').dataset.view));
      check(`${how}: a call beyond the rows built`, wanted >= Logs.many - Logs.many / 100 ? null : `call ${wanted}`);
      await checkSelected(page, how, native.many, wanted);
      check(`${how}: the rows up to it are qd -calls's`,
            await tableProblem(page, lines.many, (Math.floor(wanted / PageRows) + 1) * PageRows));
    }

    // Keys typed while every row is being built reach the box before the
    // table is complete.
    await showLog(page, url, many);
    await page.click('#paste-box summary');
    await page.click('#table tbody tr:first-child td');
    await page.keyboard.press('End');
    await page.type('#paste', 'xyz');
    await page.waitForFunction(() => document.getElementById('table').getAttribute('aria-busy') !== 'true',
                               null, {timeout: WaitMs, polling: 50});
    const typed = await page.evaluate(() => ({text: document.getElementById('paste').value, rows: window.qdRowsAtKey,
                                              all: document.getElementById('table').tBodies[0].rows.length}));
    check('keys typed while the rows are built arrive', typed.text === 'xyz' ? null : JSON.stringify(typed.text));
    check('they are handled before the table is complete', typed.rows.length === 3 && typed.rows[0] < typed.all
          ? null : `rows when each key came: ${typed.rows.join(', ')} of ${typed.all}`);
    check('the keys leave the focus in the box', await page.evaluate(() => document.activeElement.id === 'paste')
          ? null : 'the focus moved');

    // Another log shown while the rows are built: its rows alone.
    for (const {how, replace} of Replacements) {
      await showLog(page, url, many);
      await page.click('#table tbody tr:first-child td');
      await page.keyboard.press('End');
      await replace(page, other);
      await page.waitForFunction(
          () => document.getElementById('status').textContent.startsWith('other-') && document.getElementById('progress-box').hidden &&
                document.getElementById('table').getAttribute('aria-busy') !== 'true',
          null, {timeout: WaitMs, polling: 50});
      check(`${how}: only its rows`, await tableProblem(page, lines.other, PageRows));
      check(`${how}: its first call selected`, await page.evaluate(() => document.getElementById('report-text').dataset.view) === '0'
            ? null : 'another view');
    }
  } finally {
    await stop();
  }
}

run(main, failures);
