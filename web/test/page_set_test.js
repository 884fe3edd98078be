// The page's view of every log loaded, in a real Chromium: several logs at
// once (plain, gzip, one without a report) give one table whose rows are
// those of qd -calls over the same files, File column first; sorting and a
// filter; the downloads hold the whole set, the HTML report among them; the
// findings with Why; no request beyond the page's files; a phone's width
// keeps the number, file, time, end and cause in sight.
//   node page_set_test.js --page DIR --qd QD --examples DIR --work DIR
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {execFileSync, spawnSync} = require('child_process');
const {pathToFileURL} = require('url');
const {startBrowser, chooseFiles} = require('./browser');
const {nativeAnswers} = require('./native');
const {readOptions, checks, run, watchedPage} = require('./harness');

const WaitMs = 60000;
const {failures, check} = checks();

// The logs of the set, side by side in one folder, as qd is given them.
function setLogs(examples, work) {
  const dir = path.join(work, 'set');
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  const names = fs.readdirSync(examples).filter((name) => name.endsWith('.log')).sort();
  for (const name of names)
    fs.copyFileSync(path.join(examples, name), path.join(dir, name));
  fs.writeFileSync(path.join(dir, 'zipped-calls.log.gz'), zlib.gzipSync(fs.readFileSync(path.join(examples, 'calls.log'))));
  fs.writeFileSync(path.join(dir, 'no-report.log'), 'ATZ\r\nOK\r\nATDT555\r\nNO CARRIER\r\n');
  // Cut short: the calls before the cut, and qd's message.
  const whole = zlib.gzipSync(fs.readFileSync(path.join(examples, 'v34-timestamped.log')));
  fs.writeFileSync(path.join(dir, 'cut.log.gz'), whole.subarray(0, whole.length - 12));
  return [...names, 'zipped-calls.log.gz', 'no-report.log', 'cut.log.gz'].map((name) => path.join(dir, name));
}

function qd(options, args, cwd) {
  try {
    return execFileSync(path.resolve(options.qd), args, {cwd, maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', 'ignore']});
  } catch (error) {
    // 1 where a log holds no report; the output is the answer all the same.
    if (error.stdout)
      return error.stdout;
    throw error;
  }
}

// qd -calls over the logs: each call's file and the rest of its line, cut
// where the File column ends (the header is that of one log after "File");
// a name too long for the column, cut from the left ("..." and its end),
// is the name of the log it ends.
function nativeCalls(options, files) {
  const names = files.map((file) => path.basename(file));
  const whole = (cell) => {
    const found = names.filter((name) => name === cell || (cell.startsWith('...') && name.endsWith(cell.slice(3))));
    return found.length === 1 ? found[0] : `${cell} (${found.length} logs end so)`;
  };
  const cwd = path.dirname(files[0]);
  const lines = qd(options, ['-calls', ...files.map((file) => path.basename(file))], cwd).toString('latin1').split('\n');
  const single = qd(options, ['-calls', path.basename(files[0])], cwd).toString('latin1').split('\n')[0];
  const cut = lines[0].length - single.length;
  return lines.slice(1, -2).filter((line) => !line.endsWith('no recognizable data found!'))
      .map((line) => ({file: whole(line.slice(0, cut).trim()), rest: line.slice(cut)}));
}

// The widths and alignments of qd -calls's columns, as qd -html carries them.
function callColumns(options, file) {
  const html = qd(options, ['--html', path.basename(file)], path.dirname(file)).toString('utf8');
  const data = /<script type="application\/json" id="qd-data">\n(\[.*)\n/.exec(html);
  return JSON.parse(data[1].replace(/,?\n?$/, '') + ']')[0].columns;
}

function asLine(cells, columns) {
  return columns.map((column, at) => (column.right ? cells[at].padStart(column.width) : cells[at].padEnd(column.width)))
      .join(' ').trimEnd();
}

async function tableRows(page, table) {
  return page.$$eval(`${table} tbody tr`, (rows) => rows.map((tr) => ({
    cells: Array.from(tr.cells, (td) => td.textContent), failed: tr.classList.contains('failed')})));
}

async function headTitles(page, table) {
  return page.$$eval(`${table} thead th`, (cells) => cells.map((th) => th.textContent.replace(/ [▲▼]$/, '')));
}

async function waitSet(page, logs, why) {
  await page.waitForFunction(([count, withWhy]) => {
    const status = document.getElementById('set-status').textContent;
    const titles = Array.from(document.querySelectorAll('#set-table thead th'), (th) => th.textContent);
    return !document.getElementById('set').hidden && status.includes(` calls of ${count} logs.`) &&
           titles.includes('Why') === withWhy;
  }, [logs, why], {timeout: WaitMs, polling: 50});
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download', {timeout: WaitMs}), page.click(selector)]);
  return fs.readFileSync(await file.path());
}

async function main() {
  const options = readOptions(['page', 'qd', 'examples', 'work']);
  fs.mkdirSync(options.work, {recursive: true});
  const pageDir = path.resolve(options.page);
  const pageUrl = pathToFileURL(path.join(pageDir, 'index.html')).href;
  const files = setLogs(options.examples, options.work);
  const want = nativeCalls(options, files);
  const columns = callColumns(options, files[0]);
  const withCalls = new Set(want.map((w) => w.file)).size;

  const {browser, stop} = await startBrowser(options.work);
  try {
    const {context, page, requests, errors} = await watchedPage(browser);
    await page.goto(pageUrl);
    await chooseFiles(page, '#file', files);
    await waitSet(page, withCalls, false);

    // One table: a row per call of qd -calls over the same files.
    const titles = await headTitles(page, '#set-table');
    check('set: the File column first, then those of qd -calls',
          titles.join('|') === ['File', ...columns.map((c) => c.title)].join('|') ? null : titles.join('|'));
    const rows = await tableRows(page, '#set-table');
    check('set: a row per call of qd -calls over the logs', rows.length === want.length ? null
          : `${rows.length} rows, qd -calls has ${want.length}`);
    const bad = want.findIndex((w, at) => !rows[at] || rows[at].cells[0] !== w.file ||
                                          asLine(rows[at].cells.slice(1), columns) !== w.rest ||
                                          rows[at].failed !== w.rest.includes(' FAILED '));
    check('set: each row\'s file, cells and marking as qd -calls', bad < 0 ? null
          : `row ${bad + 1}: ${JSON.stringify(rows[bad])}, qd -calls ${JSON.stringify(want[bad])}`);
    const summary = await page.textContent('#set-summary');
    const failedCount = want.filter((w) => w.rest.includes(' FAILED ')).length;
    check('set: the summary counts the whole set', summary === `${want.length} of ${want.length} calls shown, ${failedCount} FAILED`
          ? null : summary);
    // What qd says of a log it could not read to its end, the set's status says too.
    const said = spawnSync(path.resolve(options.qd), ['-calls', ...files.map((file) => path.basename(file))],
                           {cwd: path.dirname(files[0]), encoding: 'latin1'}).stderr.trim().split('\n');
    const status = await page.textContent('#set-status');
    check('set: the status says what qd says of a log cut short', said.length === 1 && said[0].includes('cut.log.gz') &&
          status.includes(said[0]) ? null : `status ${JSON.stringify(status)}, qd ${JSON.stringify(said)}`);
    const groups = await page.$$eval('#set-groups tbody tr', (trs) => trs.map((tr) => tr.cells[0].textContent));
    check('set: a group per log with calls', groups.length === withCalls && want.every((w) => groups.includes(w.file))
          ? null : groups.join(', '));

    // The downloads, before any filter: the whole set.
    const csv = (await download(page, '#set-download-csv')).toString('utf8').replace(/^\ufeff/, '').trim().split('\r\n');
    check('set: the CSV holds every call', csv.length === want.length + 1 && csv[0].startsWith('File,#,Line,') ? null
          : `${csv.length} lines, header ${csv[0]}`);
    const json = (await download(page, '#set-download-json')).toString('utf8').trim().split('\n').map((line) => JSON.parse(line));
    check('set: the JSON Lines hold every call with its file',
          json.length === want.length && json.every((o, at) => o.file === want[at].file && o.failed === want[at].rest.includes(' FAILED '))
          ? null : `${json.length} objects`);
    const html = path.join(options.work, 'set-report.html');
    fs.writeFileSync(html, await download(page, '#set-download-html'));
    const report = await context.newPage();
    await report.goto(pathToFileURL(html).href);
    await report.waitForSelector('body[data-ready="true"]', {timeout: WaitMs});
    const reportRows = await tableRows(report, '#table');
    check('set: the HTML report downloaded has the same rows',
          JSON.stringify(reportRows) === JSON.stringify(rows) ? null : `${reportRows.length} rows, the page ${rows.length}`);
    await report.close();

    // Sorting by a header: Line up, then down.
    const lineColumn = titles.indexOf('Line');
    const lines = async () => (await tableRows(page, '#set-table')).map((row) => Number(row.cells[lineColumn]));
    for (const [way, ordered] of [['up', (a, b) => a <= b], ['down', (a, b) => a >= b]]) {
      await page.click(`#set-table thead th:nth-child(${lineColumn + 1}) button`);
      const numbers = await lines();
      check(`set: sorted by Line, ${way}`, numbers.length === want.length &&
            numbers.every((n, i) => i === 0 || ordered(numbers[i - 1], n)) ? null : numbers.join(' '));
    }

    // A filter: FAILED only, across the logs; the downloads follow it.
    await page.check('#set-failed');
    const failedRows = await tableRows(page, '#set-table');
    check('set: FAILED only', failedRows.length === failedCount && failedRows.every((row) => row.failed) ? null
          : `${failedRows.length} rows, ${failedCount} FAILED calls`);
    const failedCsv = (await download(page, '#set-download-csv')).toString('utf8').trim().split('\r\n');
    check('set: the CSV holds what is shown', failedCsv.length === failedCount + 1 ? null : `${failedCsv.length} lines`);
    await page.uncheck('#set-failed');

    // A call chosen: its report, of its log.
    await page.click('#set-table tbody tr:last-child');
    const text = await page.textContent('#set-report-text');
    const last = await page.textContent('#set-table tbody tr:last-child td:first-child');
    check('set: the chosen call\'s report names its log', new RegExp(`^Report \\d+ at line \\d+.* of ${last.replace(/\./g, '\\.')}$`, 'm')
          .test(text) ? null : text.split('\n')[0]);

    // Why: the findings in their column, whole, as the JSON of qd -why gives them.
    await page.check('#why');
    await waitSet(page, withCalls, true);
    const whyTitles = await headTitles(page, '#set-table');
    const whyColumn = whyTitles.indexOf('Why');
    const whys = (await tableRows(page, '#set-table')).map((row) => row.cells[whyColumn]);
    const wantWhys = files.flatMap((file) => nativeAnswers(options.qd, file, true, true).whyCells);
    check('set: Why cells whole, as qd -why finds them', JSON.stringify(whys) === JSON.stringify(wantWhys) ? null
          : `${JSON.stringify(whys)}\n  qd: ${JSON.stringify(wantWhys)}`);

    // A phone: the page fits, and the number, file, time, end and cause are
    // on the screen; the Why cells wrap rather than being cut.
    await page.setViewportSize({width: 390, height: 844});
    await page.click('#set-table thead th:first-child button');
    const view = await page.evaluate(() => {
      const box = (el) => el.getBoundingClientRect();
      const th = Array.from(document.querySelectorAll('#set-table thead th'));
      const seen = (title) => {
        const cell = th.find((h) => h.textContent.replace(/ [▲▼]$/, '') === title);
        const r = cell && box(cell);
        return !!r && r.width > 0 && r.left >= 0 && r.right <= window.innerWidth;
      };
      const whyCells = Array.from(document.querySelectorAll('#set-table td.col-why'));
      return {width: document.documentElement.scrollWidth,
              seen: ['#', 'File', 'Time', 'End', 'Cause'].filter((title) => !seen(title)),
              cut: whyCells.filter((td) => td.getClientRects().length && td.scrollWidth > td.clientWidth + 1).length};
    });
    check('phone: the page fits 390 px', view.width <= 390 ? null : `${view.width} px wide`);
    check('phone: #, File, Time, End and Cause on the screen', view.seen.length ? `not seen: ${view.seen}` : null);
    check('phone: no Why cell cut', view.cut ? `${view.cut} cut` : null);

    const own = (url) => url.startsWith(pathToFileURL(pageDir).href + '/') || url.startsWith(pathToFileURL(html).href) ||
                         url.startsWith('blob:') || url.startsWith('data:');
    const foreign = requests.filter((url) => !own(url));
    check(`requests: only the page's own files (${requests.length} recorded)`, foreign.length ? foreign.join(', ') : null);
    check('no script errors', errors.length ? errors.join('; ') : null);
    await context.close();
  } finally {
    await stop();
  }
}

run(main, failures);
