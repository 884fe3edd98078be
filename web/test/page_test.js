// The page in a real Chromium against the native qd: every example log and a
// set of generated ones through the file input, the views and downloads
// compared with what qd writes; a drop of several logs, pasted text, gzip, a
// static server; and no request beyond the page's own files.
//   node page_test.js --page DIR --qd QD --examples DIR --work DIR [--only NAME]
'use strict';

const fs = require('fs');
const path = require('path');
const http = require('http');
const zlib = require('zlib');
const {spawnSync} = require('child_process');
const {pathToFileURL} = require('url');
const {startBrowser, chooseFiles} = require('./browser');
const {nativeAnswers, sameApartFromBuild, firstDifference} = require('./native');
const {readOptions, checks, run, watchedPage} = require('./harness');
const {tableLines} = require('./call_table');

const WaitMs = 60000;
// Every report is looked at up to this many; beyond it the first ones and the last.
const ReportsLooked = 40;

function options() {
  return readOptions(['page', 'qd', 'examples', 'work']);
}

const {failures, check} = checks();

// The page shows a report one character per byte.
function decodeText(bytes) {
  return Buffer.from(bytes).toString('latin1');
}

// Logs made from the example of several calls: every line end, UTF-16 with a
// byte-order mark both ways round, NUL and 8-bit bytes in and around the
// reports.
function generatedLogs(examples, work) {
  const calls = fs.readFileSync(path.join(examples, 'calls.log'), 'latin1');
  const lines = calls.split(/\r\n|\r|\n/);
  const withEnds = (end) => Buffer.from(lines.join(end), 'latin1');
  const utf16 = (bigEndian) => {
    const body = Buffer.from('\ufeff' + lines.join('\r\n'), 'utf16le');
    if (bigEndian)
      body.swap16();
    return body;
  };
  const cases = [
    ['lf.log', withEnds('\n')],
    ['cr.log', withEnds('\r')],
    ['crlf.log', withEnds('\r\n')],
    ['utf16le-bom.log', utf16(false)],
    ['utf16be-bom.log', utf16(true)],
    ['nul-bytes.log', Buffer.from(lines.map((line, i) => (i % 3 === 0 ? line + '\0\0' : line)).join('\n'), 'latin1')],
    ['8bit-bytes.log', Buffer.from(lines.map((line, i) => (i % 2 === 0 ? '\xe4\xfc\x80\xff ' + line : line)).join('\r\n'), 'latin1')],
    ['long-context.log', Buffer.from(lines.map((line) => (line.includes('DIAG') ? 'x'.repeat(150) + ' ' + line : line)).join('\n'), 'latin1')],
    ['no-report.log', Buffer.from('ATZ\r\nOK\r\nATDT555\r\nNO CARRIER\r\n', 'latin1')],
    ['empty.log', Buffer.alloc(0)],
  ];
  const dir = path.join(work, 'generated');
  fs.mkdirSync(dir, {recursive: true});
  return cases.map(([name, bytes]) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    return file;
  });
}

async function waitDecoded(page, name) {
  await page.waitForFunction((logName) => {
    const status = document.getElementById('status').textContent;
    // The table built to its end, when there is one.
    return document.getElementById('progress-box').hidden && document.getElementById('table').getAttribute('aria-busy') !== 'true' &&
           (status.startsWith(logName + ': ') || status.startsWith('Cannot decode'));
  }, name, {timeout: WaitMs, polling: 50});
  const status = await page.textContent('#status');
  if (status.startsWith('Cannot decode'))
    throw new Error(status);
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download', {timeout: WaitMs}), page.click(selector)]);
  return fs.readFileSync(await file.path());
}

async function tableRows(page) {
  return page.$$eval('#table tbody tr', (rows) => rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)));
}

async function shownReport(page, view) {
  await page.waitForFunction((wanted) => document.getElementById('report-text').dataset.view === wanted,
                             view, {timeout: WaitMs, polling: 20});
  return page.textContent('#report-text');
}

// A line of qd -calls against the page's, and with findings its Why cell
// against the one the JSON gives (wantedWhy; the header's is "Why").
function sameCallLine(shown, wanted, wantedWhy) {
  return shown.line === wanted && shown.why === wantedWhy;
}

// The page's table, views and downloads for the log shown, against qd.
async function compareShown(page, label, native) {
  const rows = await tableRows(page);
  check(`${label}: one table row per report`, rows.length === native.reports.length ? null
        : `${rows.length} rows, qd -all has ${native.reports.length} reports`);
  // qd -calls: the header, a line naming the log, a line per call, the
  // summary; without calls only a line that says so.
  const callLines = decodeText(native.calls).split('\n').slice(0, -1);
  if (rows.length > 0) {
    const wanted = [callLines[0], ...callLines.slice(native.named ? 2 : 1, -1)];
    const lines = await tableLines(page);
    const whys = native.why ? ['Why', ...native.whyCells] : wanted.map(() => null);
    const bad = lines.findIndex((line, i) => !sameCallLine(line, wanted[i], whys[i]));
    check(`${label}: the table's lines equal qd -calls's`, bad < 0 && lines.length === wanted.length ? null
          : `line ${bad}: ${JSON.stringify(lines[bad])}, qd -calls ${JSON.stringify(wanted[bad])}`);
    const summary = await page.textContent('#summary');
    check(`${label}: the summary equals qd -calls's`, summary === callLines[callLines.length - 1] ? null
          : `${JSON.stringify(summary)}, qd -calls ${JSON.stringify(callLines[callLines.length - 1])}`);
  } else {
    check(`${label}: no calls, as qd -calls says`, callLines.length === 1 && callLines[0].endsWith('no recognizable data found!')
          ? null : JSON.stringify(callLines));
  }

  // Down the table by keyboard: each report as qd -all writes it.
  const count = Math.min(rows.length, native.reports.length);
  if (count > 0) {
    await page.click('#table tbody tr:first-child td');
    let bad = null;
    for (let index = 0; index < count && !bad; ++index) {
      const look = index < ReportsLooked || index === count - 1;
      if (index > 0) {
        if (index === count - 1 && index > ReportsLooked)
          await page.keyboard.press('End');
        else if (!look)
          continue;
        else
          await page.keyboard.press('ArrowDown');
      }
      const shown = await shownReport(page, String(index));
      const wanted = decodeText(native.reports[index]);
      if (shown !== wanted)
        bad = `report ${index + 1}: ` + firstDifference(Buffer.from(shown, 'latin1'), Buffer.from(wanted, 'latin1'));
      // The notes' lines, and only they, set apart.
      const notes = await page.$$eval('#report-text .note', (spans) => spans.map((span) => span.textContent));
      const wantedNotes = wanted.split(/(?<=\n)/).filter((line) => line.startsWith('Finding (note): '));
      if (!bad && JSON.stringify(notes) !== JSON.stringify(wantedNotes))
        bad = `report ${index + 1}: notes set apart ${JSON.stringify(notes)}, wanted ${JSON.stringify(wantedNotes)}`;
    }
    check(`${label}: selected reports equal qd -all's`, bad);
  }

  // The toggle, by keyboard: the default reading as plain qd writes it.
  await page.focus('#default-view');
  await page.keyboard.press('Space');
  const first = await shownReport(page, 'first');
  check(`${label}: default view equals qd`, sameApartFromBuild(Buffer.from(first, 'latin1'), native.first));
  await page.keyboard.press('Space');

  check(`${label}: text download equals qd -all`, sameApartFromBuild(await download(page, '#download-text'), native.every));
  const json = await download(page, '#download-json');
  check(`${label}: JSON download equals qd -all -json`, json.equals(native.json) ? null : firstDifference(json, native.json));
  const csv = await download(page, '#download-csv');
  check(`${label}: CSV download equals qd -csv`, csv.equals(native.csv) ? null : firstDifference(csv, native.csv));
}

// The log through the file input, compared without the findings, then with
// them (the Why switch turned on by keyboard), then without them again.
async function throughFileInput(page, url, file, nativeFile, label) {
  const name = path.basename(file);
  label = label || name;
  await page.goto(url);
  await chooseFiles(page, '#file', file);
  await waitDecoded(page, name);
  const plain = nativeAnswers(options().qd, nativeFile || file);
  await compareShown(page, label, plain);

  await page.focus('#why');
  await page.keyboard.press('Space');
  await waitDecoded(page, name);
  await compareShown(page, `${label} with Why`, nativeAnswers(options().qd, nativeFile || file, true, true));

  await page.focus('#why');
  await page.keyboard.press('Space');
  await waitDecoded(page, name);
  const json = await download(page, '#download-json');
  const csv = await download(page, '#download-csv');
  check(`${label}: Why off again, as before`, json.equals(plain.json) && csv.equals(plain.csv) &&
        !(await page.$$eval('#table thead th', (cells) => cells.some((th) => th.textContent === 'Why')))
        ? null : 'the downloads or the table differ from those without findings');
}

// The page's files over HTTP from 127.0.0.1, as any static server gives them.
function staticServer(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css'};
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
    const file = path.join(dir, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'content-type': types[path.extname(file)] || 'application/octet-stream'});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const opts = options();
  fs.mkdirSync(opts.work, {recursive: true});
  const pageDir = path.resolve(opts.page);
  const pageUrl = pathToFileURL(path.join(pageDir, 'index.html')).href;
  const examples = fs.readdirSync(opts.examples).filter((name) => name.endsWith('.log')).sort()
      .map((name) => path.join(opts.examples, name));
  const generated = generatedLogs(opts.examples, opts.work);

  const {browser, stop} = await startBrowser(opts.work);
  const server = await staticServer(pageDir);
  const serverUrl = `http://127.0.0.1:${server.address().port}/index.html`;
  try {
    const {context, page, requests, errors} = await watchedPage(browser);

    for (const file of [...examples, ...generated])
      if (!opts.only || path.basename(file).includes(opts.only))
        await throughFileInput(page, pageUrl, file);

    if (!opts.only) {
      // gzip, inflated by the browser.
      const gz = path.join(opts.work, 'generated', 'calls.log.gz');
      fs.writeFileSync(gz, zlib.gzipSync(fs.readFileSync(path.join(opts.examples, 'calls.log'))));
      // Plain qd leaves compressed input to the other modes; the page's
      // default view shows the first report of the inflated log.
      await page.goto(pageUrl);
      await chooseFiles(page, '#file', gz);
      await waitDecoded(page, 'calls.log.gz');
      const gzNative = nativeAnswers(opts.qd, gz);
      gzNative.first = nativeAnswers(opts.qd, path.join(opts.examples, 'calls.log')).first;
      await compareShown(page, 'calls.log.gz', gzNative);

      // gzip read as qd reads it: members one after another (an empty one
      // among them); cut short, damaged, or with bytes after the last member,
      // the reports before the damage and qd -all's message as the status.
      const callsText = fs.readFileSync(path.join(opts.examples, 'calls.log'));
      const half = callsText.indexOf(0x0a, callsText.length >> 1) + 1;
      const whole = zlib.gzipSync(callsText);
      const damaged = Buffer.from(whole);
      damaged[damaged.length - 30] ^= 0x55;
      const gzipCases = [
        ['members.log.gz', Buffer.concat([zlib.gzipSync(callsText.subarray(0, half)), zlib.gzipSync(Buffer.alloc(0)),
                                          zlib.gzipSync(callsText.subarray(half))])],
        ['cut.log.gz', whole.subarray(0, whole.length - 12)],
        ['cut-in-a-member.log.gz', whole.subarray(0, whole.length >> 1)],
        ['damaged.log.gz', damaged],
        ['after-the-end.log.gz', Buffer.concat([whole, Buffer.from('junk\n')])],
        ['zeros-after-the-end.log.gz', Buffer.concat([whole, Buffer.alloc(16)])],
      ];
      for (const [name, bytes] of gzipCases) {
        const file = path.join(opts.work, 'generated', name);
        fs.writeFileSync(file, bytes);
        const said = spawnSync(path.resolve(opts.qd), ['-all', name], {cwd: path.dirname(file), encoding: 'latin1'});
        const message = said.stderr.trim() || `${name}: decoded.`;
        await page.goto(pageUrl);
        await chooseFiles(page, '#file', file);
        await page.waitForFunction((status) => document.getElementById('progress-box').hidden &&
                                   document.getElementById('status').textContent === status,
                                   message, {timeout: WaitMs, polling: 50}).catch(() => {});
        const status = await page.textContent('#status');
        check(`${name}: the status says what qd -all says`, status === message ? null
              : `status ${JSON.stringify(status)}, qd: ${JSON.stringify(message)}`);
        // Plain qd leaves compressed input to the other modes: the default
        // view is compared with qd on the text gzip(1) inflates before the damage.
        const native = nativeAnswers(opts.qd, file);
        native.first = spawnSync('sh', ['-c', 'gzip -dc 2>/dev/null | "$0"', path.resolve(opts.qd)],
                                 {input: bytes, maxBuffer: 1 << 30}).stdout;
        await compareShown(page, name, native);
      }

      // Several logs at once: each one chosen in turn.
      await page.goto(pageUrl);
      await chooseFiles(page, '#file', examples);
      for (const file of examples) {
        const name = path.basename(file);
        await page.selectOption('#logs', {label: name});
        await waitDecoded(page, name);
        const rows = await tableRows(page);
        const reports = nativeAnswers(opts.qd, file).reports.length;
        check(`several logs: ${name} chosen`, rows.length === reports ? null : `${rows.length} rows, ${reports} reports`);
      }

      // Two logs dropped on the page: both offered, the first shown.
      await page.goto(pageUrl);
      const dropped = ['calls.log', 'v90-plain.log'].map((name) => [name, fs.readFileSync(path.join(opts.examples, name), 'latin1')]);
      await page.evaluate((files) => {
        const transfer = new DataTransfer();
        for (const [name, text] of files)
          transfer.items.add(new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name));
        document.getElementById('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
      }, dropped);
      await waitDecoded(page, 'calls.log');
      const offered = await page.$$eval('#logs option', (options) => options.map((option) => option.textContent));
      const droppedRows = (await tableRows(page)).length;
      const droppedReports = nativeAnswers(opts.qd, path.join(opts.examples, 'calls.log')).reports.length;
      check('a drop of two logs offers both and shows the first', offered.join(',') === 'calls.log,v90-plain.log' &&
            droppedRows === droppedReports ? null : `offered ${offered}, ${droppedRows} rows`);

      // Pasted text.
      await page.goto(pageUrl);
      const pasted = fs.readFileSync(path.join(opts.examples, 'calls.log'), 'latin1');
      await page.click('#paste-box summary');
      await page.fill('#paste', pasted);
      await page.click('#decode-paste');
      await waitDecoded(page, 'pasted text');
      await compareShown(page, 'pasted text', nativeAnswers(opts.qd, path.join(opts.examples, 'calls.log'), false));

      // A click in the chart selects the call under it.
      await page.goto(pageUrl);
      await chooseFiles(page, '#file', path.join(opts.examples, 'calls.log'));
      await waitDecoded(page, 'calls.log');
      // Placed on the element when it is clicked: the set's view above it may
      // still move it while it draws.
      const chart = page.locator('#chart svg');
      const box = await chart.boundingBox();
      await chart.click({position: {x: box.width - 14, y: box.height / 2}});
      const selectedRow = await page.$eval('#table tbody tr[aria-selected="true"]', (row) => row.cells[0].textContent);
      const last = (await tableRows(page)).length;
      check('chart: a click at the right end selects the last call', selectedRow === String(last) ? null
            : `report ${selectedRow} selected, ${last} calls`);
      const causes = await page.$$eval('#causes li', (items) => items.map((item) => item.textContent));
      check('chart: termination causes counted', causes.length > 0 ? null : 'no causes listed');

      // A phone's width: nothing wider than the screen but the table and report, which scroll.
      await page.setViewportSize({width: 360, height: 740});
      const wide = await page.evaluate(() => document.documentElement.scrollWidth);
      check('phone width: the page fits 360 px', wide <= 360 ? null : `page is ${wide} px wide`);
      await page.setViewportSize({width: 1280, height: 800});

      // The same page from a static server.
      await throughFileInput(page, serverUrl, path.join(opts.examples, 'calls.log'), null, 'calls.log over HTTP');
    }

    const own = (url) => url.startsWith(pathToFileURL(pageDir).href + '/') ||
                         url.startsWith(`http://127.0.0.1:${server.address().port}/`) ||
                         url.startsWith('blob:') || url.startsWith('data:');
    const foreign = requests.filter((url) => !own(url));
    check(`requests: only the page's own files (${requests.length} recorded)`,
          foreign.length ? foreign.join(', ') : null);
    const pageFiles = new Set(requests.filter((url) => url.startsWith('file:')).map((url) => path.basename(new URL(url).pathname)));
    check('requests: the page loaded its files', ['index.html', 'style.css', 'qd-worker.js', 'chart.js', 'report.js', 'page.js']
          .every((name) => pageFiles.has(name)) ? null : [...pageFiles].join(', '));
    check('no script errors on the page', errors.length ? errors.join('; ') : null);

    // The page's own policy refuses a connection to any host, here the
    // test's server, from the page opened as a file.
    await page.goto(pageUrl);
    const refused = await page.evaluate(async (url) => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
      try {
        await fetch(url);
        return 'fetched';
      } catch {
        await new Promise((resolve) => setTimeout(resolve, 100));
        return violations.join(',');
      }
    }, serverUrl);
    check('the page\'s policy refuses connections', refused === 'connect-src' ? null : `fetch: ${refused}`);
    await context.close();
  } finally {
    server.close();
    await stop();
  }
}

run(main, failures);
