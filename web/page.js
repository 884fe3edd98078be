// The page: takes logs from the file input, a drop or the pasted text, has
// them decoded by a worker, and shows the calls, the chart and the reports.
'use strict';

const $ = (id) => document.getElementById(id);
// The table shows a page of this many calls, and the next page with it at
// each press of "Show more calls"; a call chosen beyond them shows the page
// that holds it alone. It is built SliceRows rows a task, so that a click or
// a key is handled between two slices of a large result.
const PageRows = 1000;
const SliceRows = 200;

const logs = [];        // {name, blob, results: [without, with the findings], result: the one shown}
let current = null;     // the log shown
let worker = null;      // the worker decoding, while one does
let selected = -1;      // index of the selected call
let focusSelected = false;   // whether the selected call's row takes the focus once it is built
let rowsTable = null;   // the call table whose rows the table shows, while one is
let pageStart = 0;      // the first of its rows in the table
let builtRows = 0;      // the end of its rows built
let shownRows = 0;      // the end of its rows in the table, the others still in pendingRows
let pendingRows = document.createDocumentFragment();
let wantedRows = 0;     // rows it is being built up to

function workerScript() {
  // The worker is built from the function the worker script defines, so that
  // a page opened from a file can start it.
  const source = '(' + qdWorker.toString() + ')()';
  return URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
}
const workerUrl = workerScript();

// Every log loaded as one set: each log's calls as qd -html's records, read
// by a worker of its own one log after another (each way of the Why switch
// once), then drawn together by the HTML report's own view.
const setView = qdReportView('set-');
let setWorker = null;
let setReading = 0;     // counts the readings of the set begun, so that an old one's answers are dropped

function readSet() {
  const reading = ++setReading;
  const mode = why();
  if (setWorker) {
    setWorker.terminate();
    setWorker = null;
  }
  const next = () => {
    if (reading !== setReading)
      return;
    const log = logs.find((entry) => !(entry.sets && entry.sets[mode]));
    if (!log) {
      if (setWorker) {
        setWorker.terminate();
        setWorker = null;
      }
      showSet(mode);
      return;
    }
    $('set-status').textContent = `Reading log ${logs.indexOf(log) + 1} of ${logs.length}: ${log.name}…`;
    // One worker reads the logs one after another.
    setWorker = setWorker || new Worker(workerUrl);
    const done = (answer) => {
      log.sets = log.sets || [];
      log.sets[mode] = answer;
      next();
    };
    setWorker.onmessage = (event) => {
      if (reading !== setReading)
        return;
      if (event.data.done)
        done(event.data.done);
      else if (event.data.failed)
        done({failed: event.data.failed});
    };
    setWorker.onerror = (event) => {
      // A worker that failed is not asked again.
      setWorker.terminate();
      setWorker = null;
      done({failed: event.message});
    };
    setWorker.postMessage({log: log.blob, name: log.named ? log.name : '', why: mode, set: 1});
  };
  next();
}

function showSet(mode) {
  const read = logs.filter((log) => log.sets[mode].html);
  $('set').hidden = read.length === 0;
  if (!read.length)
    return;
  const {head, meta, tail} = read[0].sets[mode].html;
  const records = read.map((log) => log.sets[mode].html.records);
  // Parsed and drawn over several tasks; the status is said once it is all drawn.
  setView.showText(meta, records, () => {
    // Where a log could not be read, or only up to some damage, the view says so.
    const problems = logs.filter((log) => log.sets[mode].failed || log.sets[mode].problem)
        .map((log) => `cannot read file ${log.name}: ${log.sets[mode].failed || log.sets[mode].problem}`);
    if (problems.length)
      $('set-status').textContent += ' ' + problems.join('; ');
  });
  // The HTML report is put together when it is asked for: copying the
  // records of a large set into it holds the page for a while.
  setHtml = [head, '[', meta, ...records, tail];
}

let setHtml = null;     // the parts of the set's HTML report, until it is made
$('set-download-html').addEventListener('click', () => {
  if (!setHtml)
    return;
  const link = $('set-download-html');
  if (link.href.startsWith('blob:'))
    URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob(setHtml, {type: 'text/html'}));
  setHtml = null;
});

function setStatus(text) {
  $('status').textContent = text;
}

function addLogs(entries) {
  for (const entry of entries)
    logs.push(entry);
  readSet();
  const select = $('logs');
  select.replaceChildren(...logs.map((log, index) => new Option(log.name, String(index))));
  $('log-choice').hidden = logs.length < 2;
  showLog(logs.length - entries.length);   // the first of those just added
}

// 1 when the findings are wanted, as qd -why gives them: each log is decoded
// once each way, when first shown that way.
function why() {
  return $('why').checked ? 1 : 0;
}

// Shows the log the way the Why switch says, from the call at index on.
function showLog(index, call = 0) {
  $('logs').value = String(index);
  current = logs[index];
  current.results = current.results || [];
  if (current.results[why()])
    showResult(current, call);
  else
    decode(current, call);
}

function stopWorker() {
  if (worker) {
    worker.terminate();
    worker = null;
  }
  $('progress-box').hidden = true;
}

function decode(log, call) {
  const mode = why();
  stopWorker();
  stopRows();
  $('calls').hidden = true;
  $('report').hidden = true;
  // The report shown belongs to the reading being replaced.
  $('report-text').textContent = '';
  delete $('report-text').dataset.view;
  $('progress').value = 0;
  $('progress-box').hidden = false;
  setStatus('Decoding ' + log.name + '…');
  worker = new Worker(workerUrl);
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.progress !== undefined) {
      $('progress').value = message.progress;
    } else if (message.done) {
      stopWorker();
      log.results[mode] = message.done;
      if (log === current && mode === why())
        showResult(log, call);
    } else if (message.failed) {
      stopWorker();
      setStatus('Cannot decode ' + log.name + ': ' + message.failed);
    }
  };
  worker.onerror = (event) => {
    stopWorker();
    setStatus('Cannot decode ' + log.name + ': ' + event.message);
  };
  worker.postMessage({log: log.blob, name: log.named ? log.name : '', why: mode});
}

function cancel() {
  if (!worker)
    return;
  stopWorker();
  setStatus('Decoding cancelled.');
}

function setDownload(id, blob, name) {
  $(id).href = URL.createObjectURL(blob);
  $(id).download = name;
}

function showResult(log, call) {
  const result = log.results[why()];
  log.result = result;
  const table = result.table;
  // A damaged or cut gzip log: its reports up to there, and qd's message.
  setStatus(result.problem ? `cannot read file ${log.name}: ${result.problem}` : log.name + ': decoded.');
  $('summary').textContent = table.count ? table.summary : '';
  setDownload('download-text', result.every, log.name + '.txt');
  setDownload('download-json', result.json, log.name + '.jsonl');
  setDownload('download-csv', result.csv, log.name + '.csv');
  // The columns as the core lays them out; their widths and alignments are
  // those of qd -calls.
  $('table').tHead.rows[0].replaceChildren(...table.columns.map((column) => {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = column.title;
    th.dataset.width = String(column.width);
    th.dataset.align = column.right ? 'right' : 'left';
    if (column.right)
      th.className = 'number';
    return th;
  }));
  // The first slice now, so that a small result is shown whole at once; the
  // rest and the chart in tasks of their own.
  stopRows();
  rowsTable = table;
  selected = -1;
  $('earlier').hidden = true;
  addRows(PageRows);
  buildSlice(true);
  const chart = $('chart');
  chart.replaceChildren();
  chart.chart = null;
  $('causes').replaceChildren();
  const calls = [];
  const readCalls = (piece) => {
    if (rowsTable !== table)
      return;
    if (piece < result.calls.length) {
      calls.push(...JSON.parse(result.calls[piece]));
      qdSoon(() => readCalls(piece + 1));
      return;
    }
    drawChart(chart, $('causes'), calls, selectCall);
    if (selected >= 0)
      markChart(chart, selected);
  };
  qdSoon(() => readCalls(0));
  $('calls').hidden = table.count === 0;
  $('report').hidden = false;
  if (table.count > 0 && !$('default-view').checked)
    selectCall(Math.min(call, table.count - 1), false);
  else
    showReport();
}

// The cells of a row of the call table, from the bytes the worker sent.
const decoder = new TextDecoder();
function tableRow(table, index) {
  return decoder.decode(table.rows.subarray(table.starts[index], table.starts[index + 1] - 1)).split('\t');
}

// The table is built up to rows rows of its call table (the count at most).
function addRows(rows) {
  wantedRows = Math.max(wantedRows, Math.min(rowsTable.count, rows));
  $('more').hidden = wantedRows >= rowsTable.count;
  if (builtRows < wantedRows) {
    $('table').setAttribute('aria-busy', 'true');
    queueSlice();
  }
}

// One slice at a time is on its way; it builds the rows of the table shown
// when it runs, so that one queued for a result since replaced adds none of
// that result's rows.
let sliceQueued = false;
function queueSlice() {
  if (sliceQueued)
    return;
  sliceQueued = true;
  qdSoon(() => {
    sliceQueued = false;
    if (rowsTable && builtRows < wantedRows)
      buildSlice();
  });
}

// The rows are built no further: a new result, or none, is coming.
function stopRows() {
  rowsTable = null;
  clearRows(0);
}

function clearRows(start) {
  pageStart = builtRows = shownRows = wantedRows = start;
  pendingRows = document.createDocumentFragment();
  $('table').tBodies[0].replaceChildren();
  $('table').removeAttribute('aria-busy');
}

// The page of rows from start on alone, built in slices.
function showPage(start) {
  clearRows(start);
  $('earlier').hidden = start === 0;
  addRows(start + PageRows);
}

function showEarlierRows() {
  if (rowsTable)
    showPage(Math.max(0, pageStart - PageRows));
}

// Up to SliceRows more rows, then the next slice in a task of its own. The
// rows wait outside the document until the last is built (or show says to
// put them in the table now): the browser lays out the whole table again
// whenever rows are added to it, which on a table of many thousand rows
// takes far longer than building a slice.
function buildSlice(show = false) {
  const table = rowsTable;
  const columns = table.columns;
  const start = builtRows;
  const end = Math.min(wantedRows, start + SliceRows);
  const fragment = pendingRows;
  for (let index = start; index < end; ++index) {
    const tr = document.createElement('tr');
    tr.tabIndex = -1;
    tr.dataset.index = String(index);
    tr.setAttribute('aria-selected', 'false');
    tableRow(table, index).forEach((text, column) => {
      const td = document.createElement('td');
      td.textContent = text;
      if (columns[column].right)
        td.className = 'number';
      tr.append(td);
    });
    fragment.append(tr);
  }
  builtRows = end;
  if (builtRows < wantedRows)
    queueSlice();
  else
    $('table').removeAttribute('aria-busy');
  if (builtRows < wantedRows && !show)
    return;
  const first = shownRows;
  $('table').tBodies[0].append(fragment);
  shownRows = builtRows;
  // The selected call's row was waited for.
  if (selected >= first && selected < shownRows)
    markSelected(rowOf(selected), focusSelected);
}

function showMoreRows() {
  if (rowsTable)
    addRows(wantedRows + PageRows);
}

// The row of the call at index, or null while it is not built yet.
function rowOf(index) {
  return index >= pageStart && index < shownRows ? $('table').tBodies[0].rows[index - pageStart] : null;
}

function markSelected(row, focus) {
  row.setAttribute('aria-selected', 'true');
  row.tabIndex = 0;
  if (!focus)
    row.scrollIntoView({block: 'nearest'});
  // A row that was waited for takes the focus only from the table itself:
  // what the user went on to meanwhile keeps it, and stays in view.
  else if (document.activeElement === document.body || $('table').contains(document.activeElement))
    row.focus();
}

function selectCall(index, focus) {
  if (index < 0 || index >= current.result.table.count)
    return;
  const old = rowOf(selected);
  if (old) {
    old.setAttribute('aria-selected', 'false');
    old.tabIndex = -1;
  }
  selected = index;
  focusSelected = focus;
  const row = rowOf(index);
  if (row)
    markSelected(row, focus);
  else if (index >= pageStart && index < wantedRows + PageRows)
    addRows((Math.floor(index / PageRows) + 1) * PageRows);   // being built, or on the next page
  else   // the page that holds it, alone
    showPage(Math.floor(index / PageRows) * PageRows);
  markChart($('chart'), index);
  $('default-view').checked = false;
  showReport();
}

// The bytes of the report, from its header line to the next report's, or to
// the line that counts the reports for the last one.
async function reportBytes(result, index) {
  const start = result.starts[index];
  let end = index + 1 < result.starts.length ? result.starts[index + 1] : result.every.size;
  if (index + 1 === result.starts.length) {
    const tail = new Uint8Array(await result.every.slice(start, end).arrayBuffer());
    let cut = tail.length - 1;   // the count line's own line end
    while (cut > 0 && tail[cut - 1] !== 0x0a)
      --cut;
    return tail.subarray(0, cut);
  }
  return new Uint8Array(await result.every.slice(start, end).arrayBuffer());
}

// One character per byte, as the JSON reports read the log's 8-bit bytes:
// the text shown holds every byte of the report as it is.
function bytesAsText(bytes) {
  const Piece = 0x8000;
  let text = '';
  for (let at = 0; at < bytes.length; at += Piece)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + Piece));
  return text;
}

// The report's text as it is, each note's line set apart in a span of its
// own, so that failures and warnings stand out among the findings.
const NoteLine = 'Finding (note): ';
function showReportText(element, text) {
  if (!text.includes(NoteLine)) {
    element.textContent = text;
    return;
  }
  const fragment = document.createDocumentFragment();
  let plain = '';
  for (const line of text.split(/(?<=\n)/)) {
    if (!line.startsWith(NoteLine)) {
      plain += line;
      continue;
    }
    fragment.append(plain);
    plain = '';
    const note = document.createElement('span');
    note.className = 'note';
    note.textContent = line;
    fragment.append(note);
  }
  fragment.append(plain);
  element.replaceChildren(fragment);
}

let reportRequest = 0;
async function showReport() {
  const result = current.result;
  const request = ++reportRequest;
  let bytes;
  if ($('default-view').checked || selected < 0)
    bytes = new Uint8Array(await result.first.arrayBuffer());
  else
    bytes = await reportBytes(result, selected);
  if (request !== reportRequest)
    return;
  const text = $('report-text');
  showReportText(text, bytesAsText(bytes));
  text.dataset.view = $('default-view').checked || selected < 0 ? 'first' : String(selected);
}

function onTableKey(event) {
  const count = current && current.result ? current.result.table.count : 0;
  const moves = {ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10};
  let index = null;
  if (event.key in moves)
    index = Math.max(0, Math.min(count - 1, selected + moves[event.key]));
  else if (event.key === 'Home')
    index = 0;
  else if (event.key === 'End')
    index = count - 1;
  if (index === null)
    return;
  event.preventDefault();
  selectCall(index, true);
}

function filesOf(list) {
  return Array.from(list, (file) => ({name: file.name, named: true, blob: file}));
}

$('file').addEventListener('change', (event) => {
  if (event.target.files.length)
    addLogs(filesOf(event.target.files));
});
$('logs').addEventListener('change', (event) => showLog(Number(event.target.value)));
$('why').addEventListener('change', () => {
  readSet();
  if (current)
    showLog(logs.indexOf(current), Math.max(0, selected));
});
$('decode-paste').addEventListener('click', () => {
  addLogs([{name: 'pasted text', named: false, blob: new Blob([$('paste').value])}]);
});
$('cancel').addEventListener('click', cancel);
$('more').addEventListener('click', showMoreRows);
$('earlier').addEventListener('click', showEarlierRows);
$('default-view').addEventListener('change', () => {
  if (!$('default-view').checked && selected < 0 && current.result.table.count)
    selectCall(0, false);
  else
    showReport();
});
$('table').addEventListener('keydown', onTableKey);
$('table').addEventListener('click', (event) => {
  const row = event.target.closest('tr[data-index]');
  if (row)
    selectCall(Number(row.dataset.index), true);
});
for (const name of ['dragenter', 'dragover'])
  document.addEventListener(name, (event) => {
    event.preventDefault();
    $('drop').classList.add('dropping');
  });
document.addEventListener('dragleave', () => $('drop').classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  $('drop').classList.remove('dropping');
  if (event.dataTransfer.files.length)
    addLogs(filesOf(event.dataTransfer.files));
});
