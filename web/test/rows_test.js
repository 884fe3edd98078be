// The call table of a log of many calls, built a slice of rows at a time:
// the rows come over several tasks and end as qd -calls's, input is handled
// while they are built, a log shown meanwhile leaves only its own rows, and a
// call beyond the rows built can be selected, the table then showing the
// page of calls that holds it; the view of every log loaded likewise, its
// table, chart and days drawn in tasks of their own, its downloads those
// of qd -calls's calls.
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
const SetPageRows = 500;   // those of the view of every log loaded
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

// The lines shown (the header first) against qd -calls's header and its
// lines of the calls from first to end: what is wrong, or null.
function linesProblem(shown, wanted, first, end) {
  if (shown.length !== end - first + 1)
    return `${shown.length - 1} rows, ${end - first} wanted (calls ${first} to ${end - 1})`;
  const want = [wanted[0], ...wanted.slice(1 + first, 1 + end)];
  const bad = shown.findIndex((line, i) => line !== want[i]);
  return bad < 0 ? null : `line ${bad}: ${JSON.stringify(shown[bad])}, qd -calls ${JSON.stringify(want[bad])}`;
}

// The one-log table against qd -calls's lines of the calls from first to
// end (from the first call when only end is given).
async function tableProblem(page, wanted, first, end) {
  if (end === undefined)
    [first, end] = [0, first];
  return linesProblem((await tableLines(page)).map((line) => line.line), wanted, first, end);
}

// The page counts, in the page, the rows there are at the end of each task
// that changed the table's body, and the rows there are when a key reaches
// the pasted text's box; and, for each task that changed the view of every
// log loaded, which of its table's rows, chart and days it changed.
function watchRows() {
  window.qdRowCounts = [];
  window.qdRowsAtKey = [];
  window.qdSetTasks = [];
  const body = document.getElementById('table').tBodies[0];
  new MutationObserver(() => window.qdRowCounts.push(body.rows.length)).observe(body, {childList: true});
  const parts = {rows: '#set-table tbody', chart: '#set-chart', days: '#set-days'};
  new MutationObserver((records) => {
    const changed = Object.keys(parts).filter((part) => records.some((record) => {
      const element = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
      return element && element.closest(parts[part]);
    }));
    if (changed.length)
      window.qdSetTasks.push(changed);
  }).observe(document.getElementById('set'), {subtree: true, childList: true, characterData: true});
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

// The set view's table as qd -calls's lines, with the widths of the one-log
// table's columns (the File column, hidden for one log, left out).
async function setLines(page) {
  return page.evaluate(() => {
    const columns = Array.from(document.querySelectorAll('#table thead th'),
                               (th) => ({width: Number(th.dataset.width), right: th.dataset.align === 'right'}));
    const line = (cells) => cells.map((text, i) => (columns[i].right ? text.padStart(columns[i].width) : text.padEnd(columns[i].width)))
        .join(' ').replace(/ +$/, '');
    const head = Array.from(document.querySelectorAll('#set-table thead th'), (th) => th.textContent.replace(/ [▲▼]$/, ''));
    return [head.slice(1), ...Array.from(document.querySelectorAll('#set-table tbody tr'),
                                         (tr) => Array.from(tr.cells, (td) => td.textContent).slice(1))].map(line);
  });
}

// The fields of a CSV line: quoted ones unquoted, and the quote that keeps a
// spreadsheet from reading a cell as a formula taken off.
function csvFields(line) {
  const fields = [];
  for (let at = 0; at <= line.length;) {
    let field = '';
    if (line[at] === '"') {
      for (++at; at < line.length; ++at) {
        if (line[at] === '"' && line[at + 1] === '"')
          field += line[at++];
        else if (line[at] === '"')
          break;
        else
          field += line[at];
      }
      at += 2;
    } else {
      const end = line.indexOf(',', at) < 0 ? line.length : line.indexOf(',', at);
      field = line.slice(at, end);
      at = end + 1;
    }
    fields.push(/^'[=+\-@\t\r]/.test(field) ? field.slice(1) : field);
  }
  return fields;
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download', {timeout: WaitMs}), page.click(selector)]);
  return fs.readFileSync(await file.path());
}

const setDrawn = () => / calls of 1 logs\./.test(document.getElementById('set-status').textContent) &&
                       document.getElementById('set-table').getAttribute('aria-busy') !== 'true';

// The view of every log loaded, over the log of many calls.
async function checkSet(page, url, many, lines) {
  await showLog(page, url, many);
  await page.waitForFunction(setDrawn, null, {timeout: WaitMs, polling: 50});
  const tasks = await page.evaluate(() => window.qdSetTasks);
  const taskOf = (part) => tasks.findIndex((changed) => changed.includes(part));
  const apart = ['rows', 'chart', 'days'].every((part) => taskOf(part) >= 0) &&
                tasks.every((changed) => changed.length === 1);
  check('set: its rows, chart and days drawn in tasks of their own', apart ? null
        : `the parts each task changed: ${JSON.stringify(tasks)}`);
  check('set: its first page of rows is qd -calls\'s', linesProblem(await setLines(page), lines, 0, SetPageRows));
  check('set: earlier calls not offered on the first page', await page.isHidden('#set-earlier') ? null : 'offered');

  // A filter set and cleared at once: the first drawing's remaining tasks
  // are dropped, the second's draw every call.
  await page.evaluate(() => {
    document.getElementById('set-status').textContent = '';
    const failed = document.getElementById('set-failed');
    for (const on of [true, false]) {
      failed.checked = on;
      failed.dispatchEvent(new Event('change'));
    }
  });
  await page.waitForFunction(setDrawn, null, {timeout: WaitMs, polling: 50});
  const redrawn = await page.evaluate(() => ({summary: document.getElementById('set-summary').textContent,
                                              chart: (/\((\d+)\)/.exec(document.getElementById('set-chart').textContent) || [])[1]}));
  check('set: a filter set and cleared at once: every call summed up and on the chart',
        redrawn.summary.startsWith(`${Logs.many} of ${Logs.many} calls shown`) && redrawn.chart === String(Logs.many)
        ? null : JSON.stringify(redrawn));
  check('set: a filter set and cleared at once: the first page of rows is qd -calls\'s',
        linesProblem(await setLines(page), lines, 0, SetPageRows));

  // The downloads: every call, its cells those of qd -calls.
  const csv = (await download(page, '#set-download-csv')).toString('utf8').replace(/^\ufeff/, '').split('\r\n').slice(0, -1);
  const widths = await page.evaluate(() => Array.from(document.querySelectorAll('#table thead th'),
                                                      (th) => ({width: Number(th.dataset.width), right: th.dataset.align === 'right'})));
  const asLine = (cells) => cells.map((text, i) => (widths[i].right ? text.padStart(widths[i].width) : text.padEnd(widths[i].width)))
      .join(' ').trimEnd();
  check('set: the CSV download holds qd -calls\'s calls', linesProblem(csv.map((line) => asLine(csvFields(line).slice(1))),
                                                                       lines, 0, Logs.many));
  const json = (await download(page, '#set-download-json')).toString('utf8').trim().split('\n').map((line) => JSON.parse(line));
  const titles = csvFields(csv[0]);
  check('set: the JSON Lines download holds qd -calls\'s calls',
        linesProblem([lines[0], ...json.map((object) => asLine(titles.slice(1).map((title) => object[title])))], lines, 0, Logs.many));

  // A call near the end chosen on the chart: the page that holds it; then
  // the page before it.
  const chart = page.locator('#set-chart svg');
  const box = await chart.boundingBox();
  await chart.click({position: {x: box.width * (1 - 14 / 800), y: box.height / 2}});
  await page.waitForFunction(() => !document.getElementById('set-report').hidden, null, {timeout: WaitMs, polling: 50});
  const chosen = Number(/^Report (\d+) /.exec(await page.textContent('#set-report-text'))[1]) - 1;
  const first = Math.floor(chosen / SetPageRows) * SetPageRows;
  for (const [how, start, move] of [['a call near the end chosen on the chart', first, async () => {}],
                                    ['"Show earlier calls"', first - SetPageRows, () => page.click('#set-earlier')]]) {
    await move();
    await page.waitForFunction(() => document.getElementById('set-table').getAttribute('aria-busy') !== 'true',
                               null, {timeout: WaitMs, polling: 50});
    check(`set: ${how}: call ${chosen} chosen, the table holds calls ${start} to ${start + SetPageRows - 1}`,
          chosen >= Logs.many - Logs.many / 100 ? linesProblem(await setLines(page), lines, start, Math.min(Logs.many, start + SetPageRows))
          : `call ${chosen}`);
    check(`set: ${how}: earlier calls offered`, await page.isVisible('#set-earlier') ? null : 'not offered');
  }
  const selectedRows = await page.$$eval('#set-table tbody tr[aria-selected="true"]', (rows) => rows.length);
  check('set: the call chosen is not marked on the page before it', selectedRows === 0 ? null : `${selectedRows} rows marked`);
}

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
      const first = Math.floor(wanted / PageRows) * PageRows;
      check(`${how}: the table holds its page alone, qd -calls's lines`,
            await tableProblem(page, lines.many, first, Math.min(Logs.many, first + PageRows)));
    }

    // From the last page on, the buttons and keys that move between pages:
    // the calls the table then holds, and whether it offers earlier ones.
    const moves = [
      {how: 'End', first: Logs.many - PageRows, end: Logs.many, earlier: true, more: false,
       async move() { await page.keyboard.press('End'); }},
      {how: '"Show earlier calls"', first: Logs.many - 2 * PageRows, end: Logs.many - PageRows, earlier: true, more: true,
       async move() { await page.click('#earlier'); }},
      {how: '"Show more calls" after it', first: Logs.many - 2 * PageRows, end: Logs.many, earlier: true, more: false,
       async move() { await page.click('#more'); }},
      {how: 'Home', first: 0, end: PageRows, earlier: false, more: true,
       async move() {
         await page.click('#table tbody tr:first-child td');
         await page.keyboard.press('Home');
       }},
      {how: 'Page Down past the first page', first: 0, end: 2 * PageRows, earlier: false, more: true,
       async move() {
         await page.click(`#table tbody tr[data-index="${PageRows - 5}"] td`);
         await page.keyboard.press('PageDown');
       }},
    ];
    await showLog(page, url, many);
    await page.click('#table tbody tr:first-child td');
    for (const {how, first, end, earlier, more, move} of moves) {
      await move();
      await page.waitForFunction(([from]) => document.getElementById('table').getAttribute('aria-busy') !== 'true' &&
                                             document.querySelector(`#table tbody tr[data-index="${from}"]`) !== null,
                                 [first], {timeout: WaitMs, polling: 50});
      check(`${how}: the table holds calls ${first} to ${end - 1}, qd -calls's lines`,
            await tableProblem(page, lines.many, first, end));
      const offered = await page.evaluate(() => ({earlier: !document.getElementById('earlier').hidden,
                                                  more: !document.getElementById('more').hidden}));
      check(`${how}: earlier calls ${earlier ? '' : 'not '}offered, later ones ${more ? '' : 'not '}offered`,
            offered.earlier === earlier && offered.more === more ? null : JSON.stringify(offered));
    }

    // Keys typed while many pages of rows are being built reach the box
    // before the table is complete.
    await showLog(page, url, many);
    await page.click('#paste-box summary');
    await page.evaluate(() => {
      for (let page = 0; page < 20; ++page)
        document.getElementById('more').click();
    });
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

    await checkSet(page, url, many, lines.many);
  } finally {
    await stop();
  }
}

run(main, failures);
