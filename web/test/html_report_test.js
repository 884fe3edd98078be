// qd --html in a real Chromium, opened from a file: the table's rows against
// qd -calls, the FAILED rows marked, sorting by a header, the filters, the
// report of a selected call, the downloads of what is shown, and no request
// at all; then a log of 100 000 calls, whose opening time is printed.
//   node html_report_test.js --qd QD --examples DIR --work DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {pathToFileURL} = require('url');
const {startBrowser} = require('./browser');
const {readOptions, checks, run} = require('./harness');

const WaitMs = 60000;
const LargeCalls = 100000;
const {failures, check} = checks();

function qd(options, args, cwd) {
  return execFileSync(options.qd, args, {cwd, maxBuffer: 1 << 30});
}

// The lines of qd -calls of one log that are calls: not the header, the
// log's name, the summary.
function callLines(options, log) {
  const lines = qd(options, ['-calls', log], options.examples).toString('latin1').split('\n');
  return lines.slice(2, -2);
}

// The table as the page shows it: each row's cells, whether it is marked.
async function tableRows(page) {
  return page.$$eval('#table tbody tr', (rows) => rows.map((tr) => ({
    cells: Array.from(tr.cells, (td) => td.textContent),
    failed: tr.classList.contains('failed'),
  })));
}

async function open(page, file) {
  const requests = [];
  const record = (request) => requests.push(request.url());
  page.on('request', record);
  const started = Date.now();
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('body[data-ready="true"]', {timeout: WaitMs});
  const ms = Date.now() - started;
  page.off('request', record);
  return {requests: requests.filter((url) => url !== pathToFileURL(file).href), ms};
}

// The text a download link gives, as the browser saves it (the page may
// fetch nothing, not even its own blobs).
async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download', {timeout: WaitMs}), page.click(selector)]);
  const saved = path.join(path.dirname(await download.path()), 'copy-' + path.basename(selector));
  await download.saveAs(saved);
  return fs.readFileSync(saved, 'utf8').replace(/^\ufeff/, '');
}

// A cell padded as qd -calls pads it, from the widths the page carries.
function asLine(cells, columns) {
  return columns.map((column, at) => {
    const cell = cells[at];
    const pad = ' '.repeat(Math.max(0, column.width - cell.length));
    return column.right ? pad + cell : cell + pad;
  }).join(' ').trimEnd();
}

async function examples(browser, options) {
  const logs = ['calls.log', 'v34-timestamped.log', 'v90-plain.log', 'bad-pairs.log'];
  const file = path.join(options.work, 'examples.html');
  fs.writeFileSync(file, qd(options, ['--html', ...logs], options.examples));
  const page = await browser.newPage();
  const {requests} = await open(page, file);
  check('no request beyond the file itself', requests.length ? requests.join(', ') : '');
  const columns = await page.evaluate(() => JSON.parse(document.getElementById('qd-data').textContent)[0].columns);

  let rows = await tableRows(page);
  const want = logs.flatMap((log) => callLines(options, log).map((line) => ({log, line})));
  check('a row per call of qd -calls', rows.length === want.length ? '' : `${rows.length} rows, ${want.length} calls`);
  rows.forEach((row, at) => {
    const expected = want[at];
    if (!expected)
      return;
    check(`row ${at + 1}: File ${expected.log}`, row.cells[0] === expected.log ? '' : row.cells[0]);
    const line = asLine(row.cells.slice(1), columns);
    check(`row ${at + 1}: the cells of qd -calls`, line === expected.line ? '' : `\n  ${line}\n  ${expected.line}`);
    check(`row ${at + 1}: FAILED marked`, row.failed === expected.line.includes(' FAILED ') ? '' : String(row.failed));
  });

  // Sorting: the Line header, up then down; the order of the numbers.
  const lineColumn = 1 + columns.findIndex((column) => column.title === 'Line');
  const lineNumbers = async () => (await tableRows(page)).map((row) => Number(row.cells[lineColumn]));
  await page.click(`#table thead th:nth-child(${lineColumn + 1}) button`);
  let numbers = await lineNumbers();
  check('sorted by Line, up', numbers.every((n, i) => i === 0 || numbers[i - 1] <= n) ? '' : numbers.join(' '));
  await page.click(`#table thead th:nth-child(${lineColumn + 1}) button`);
  numbers = await lineNumbers();
  check('sorted by Line, down', numbers.every((n, i) => i === 0 || numbers[i - 1] >= n) ? '' : numbers.join(' '));

  // Filters: FAILED only, then a cause too.
  await page.check('#failed');
  rows = await tableRows(page);
  const failedLines = want.filter((w) => w.line.includes(' FAILED '));
  check('FAILED only', rows.length === failedLines.length && rows.every((row) => row.failed) ? '' :
    `${rows.length} rows, ${failedLines.length} failed calls`);
  await page.selectOption('#cause', 'carrier lost');
  rows = await tableRows(page);
  check('FAILED and carrier lost', rows.length === failedLines.filter((w) => w.line.includes('carrier lost')).length ?
    '' : String(rows.length));
  const summary = await page.textContent('#summary');
  check('the summary counts what is shown', summary.startsWith(`${rows.length} of ${want.length} calls shown`) ? '' : summary);
  const csv = await downloaded(page, '#download-csv');
  check('the CSV download holds what is shown', csv.trim().split('\r\n').length === rows.length + 1 ? '' : csv);
  const json = await downloaded(page, '#download-json');
  const objects = json.trim().split('\n').map((line) => JSON.parse(line));
  check('the JSON download holds what is shown', objects.length === rows.length &&
    objects.every((o) => o.failed && o.cause === 'carrier lost') ? '' : json);

  // The report of a call on selection.
  await page.uncheck('#failed');
  await page.selectOption('#cause', '');
  await page.click('#table tbody tr:nth-child(2)');
  const report = await page.textContent('#report-text');
  const head = /^Report (\d+) at line \d+.* of (\S+)$/m.exec(report);
  const expected = head ? qd(options, ['-all', head[2]], options.examples).toString('latin1') : '';
  const rowsOfReport = report.split('\n').slice(1).filter((line) => line.includes(': ') && !line.startsWith('Finding'));
  check('the selected call\'s report names its call and log', head ? '' : report.split('\n')[0]);
  check('the selected call\'s report: its rows as qd -all writes them',
        rowsOfReport.length && rowsOfReport.every((line) => expected.includes(line)) ? '' : report);
  await page.close();
}

// A log of many calls over a month, some failed.
function largeLog(work) {
  const file = path.join(work, 'large.log');
  const parts = [];
  for (let n = 0; n < LargeCalls; ++n) {
    const day = 1 + (n % 30), hour = n % 24, minute = n % 60;
    const stamp = `[2026-12-${String(day).padStart(2, '0')} ${String(hour).padStart(2, '0')}:${String(minute).padStart(2, '0')}:00] < `;
    const cause = ['3C', '51', '3D', '41'][n % 4];
    const rate = (9600 + (n % 10) * 2400).toString(16).toUpperCase();
    parts.push(`${stamp}DIAG <2A4D3263 0=10 1=7 26=8340 34=${rate} 35=7080 60=${cause}>\n${stamp}OK\n`);
  }
  fs.writeFileSync(file, parts.join(''));
  return file;
}

async function large(browser, options) {
  const log = largeLog(options.work);
  const file = path.join(options.work, 'large.html');
  fs.writeFileSync(file, qd(options, ['--html', log], options.work));
  const page = await browser.newPage();
  const {requests, ms} = await open(page, file);
  console.log(`figure: ${LargeCalls} calls, ${(fs.statSync(file).size / 1e6).toFixed(1)} MB of HTML, ` +
              `opened and drawn in ${ms} ms`);
  check('large: no request', requests.length ? requests.join(', ') : '');
  const summary = await page.textContent('#summary');
  check('large: every call', summary.startsWith(`${LargeCalls} of ${LargeCalls} calls shown, ${LargeCalls / 2} FAILED`) ?
    '' : summary);
  const days = await page.$$eval('#days rect.day-calls', (bars) => bars.length);
  check('large: one bar per day', days === 30 ? '' : String(days));
  const started = Date.now();
  await page.check('#failed');
  await page.waitForFunction((n) => document.getElementById('summary').textContent.startsWith(`${n} of`), LargeCalls / 2,
                             {timeout: WaitMs});
  console.log(`figure: the FAILED filter over ${LargeCalls} calls answered in ${Date.now() - started} ms`);
  await page.close();
}

async function main() {
  const options = readOptions(['qd', 'examples', 'work']);
  fs.mkdirSync(options.work, {recursive: true});
  const {browser, stop} = await startBrowser(options.work);
  try {
    await examples(browser, options);
    await large(browser, options);
  } finally {
    await stop();
  }
}

run(main, failures);
