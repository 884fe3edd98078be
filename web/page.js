// The page: takes logs from the file input, a drop or the pasted text, has
// them decoded by a worker, and shows the calls, the chart and the reports.
'use strict';

const $ = (id) => document.getElementById(id);
const PageRows = 1000;

// The table's columns: heading and how a call's cell reads.
const rate = (values, index) => (values && values[index] != null ? values[index] : 'NA');
const Columns = [
  ['Report', (c) => String(c.report)],
  ['Line', (c) => String(c.line)],
  ['Context', (c) => c.context],
  ['Call setup result', (c) => c.setup || ''],
  ['TX rate last/init', (c) => (c.tx ? rate(c.tx, 0) + '/' + rate(c.tx, 1) : '')],
  ['RX rate last/init', (c) => (c.rx ? rate(c.rx, 0) + '/' + rate(c.rx, 1) : '')],
  ['Retrains req./granted', (c) => (c.retrains ? rate(c.retrains, 0) + '/' + rate(c.retrains, 1) : '')],
  ['Termination cause', (c) => c.termination || ''],
  ['OK', (c) => (c.ok ? 'yes' : 'no OK')],
  ['Messages', (c) => String(c.messages)],
];

const logs = [];        // {name, blob, result?}
let current = null;     // the log shown
let worker = null;      // the worker decoding, while one does
let selected = -1;      // index of the selected call
let shownRows = 0;

function workerScript() {
  // The worker is built from the function the worker script defines, so that
  // a page opened from a file can start it.
  const source = '(' + qdWorker.toString() + ')()';
  return URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
}
const workerUrl = workerScript();

function setStatus(text) {
  $('status').textContent = text;
}

function addLogs(entries) {
  for (const entry of entries)
    logs.push(entry);
  const select = $('logs');
  select.replaceChildren(...logs.map((log, index) => new Option(log.name, String(index))));
  $('log-choice').hidden = logs.length < 2;
  showLog(logs.length - entries.length);   // the first of those just added
}

function showLog(index) {
  $('logs').value = String(index);
  current = logs[index];
  if (current.result)
    showResult(current);
  else
    decode(current);
}

function stopWorker() {
  if (worker) {
    worker.terminate();
    worker = null;
  }
  $('progress-box').hidden = true;
}

function decode(log) {
  stopWorker();
  $('calls').hidden = true;
  $('report').hidden = true;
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
      log.result = message.done;
      if (log === current)
        showResult(log);
    } else if (message.failed) {
      stopWorker();
      setStatus('Cannot decode ' + log.name + ': ' + message.failed);
    }
  };
  worker.onerror = (event) => {
    stopWorker();
    setStatus('Cannot decode ' + log.name + ': ' + event.message);
  };
  worker.postMessage({log: log.blob});
}

function cancel() {
  if (!worker)
    return;
  stopWorker();
  setStatus('Decoding cancelled.');
}

function summaryText(calls) {
  const noOk = calls.filter((c) => !c.ok).length;
  const withMessages = calls.filter((c) => c.messages > 0).length;
  const parts = [calls.length + (calls.length === 1 ? ' call' : ' calls')];
  if (noOk)
    parts.push(noOk + ' without OK');
  if (withMessages)
    parts.push(withMessages + ' with messages');
  return parts.join(', ') + '.';
}

function showResult(log) {
  const result = log.result;
  const calls = result.calls;
  setStatus(log.name + ': decoded.');
  $('summary').textContent = summaryText(calls);
  $('download-text').href = URL.createObjectURL(result.every);
  $('download-text').download = log.name + '.txt';
  $('download-json').href = URL.createObjectURL(result.json);
  $('download-json').download = log.name + '.jsonl';
  const head = $('table').tHead.rows[0];
  head.replaceChildren(...Columns.map(([title]) => {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = title;
    return th;
  }));
  $('table').tBodies[0].replaceChildren();
  shownRows = 0;
  showMoreRows();
  drawChart($('chart'), $('causes'), calls, selectCall);
  $('calls').hidden = calls.length === 0;
  $('report').hidden = false;
  selected = -1;
  if (calls.length > 0 && !$('default-view').checked)
    selectCall(0, false);
  else
    showReport();
}

function showMoreRows() {
  const calls = current.result.calls;
  const body = $('table').tBodies[0];
  const end = Math.min(calls.length, shownRows + PageRows);
  const fragment = document.createDocumentFragment();
  for (let index = shownRows; index < end; ++index) {
    const tr = document.createElement('tr');
    tr.tabIndex = -1;
    tr.dataset.index = String(index);
    tr.setAttribute('aria-selected', 'false');
    for (const [, cell] of Columns) {
      const td = document.createElement('td');
      td.textContent = cell(calls[index]);
      tr.append(td);
    }
    fragment.append(tr);
  }
  body.append(fragment);
  shownRows = end;
  $('more').hidden = shownRows >= calls.length;
}

function rowOf(index) {
  while (index >= shownRows && shownRows < current.result.calls.length)
    showMoreRows();
  return $('table').tBodies[0].rows[index];
}

function selectCall(index, focus) {
  const calls = current.result.calls;
  if (index < 0 || index >= calls.length)
    return;
  if (selected >= 0 && rowOf(selected)) {
    rowOf(selected).setAttribute('aria-selected', 'false');
    rowOf(selected).tabIndex = -1;
  }
  selected = index;
  const row = rowOf(index);
  row.setAttribute('aria-selected', 'true');
  row.tabIndex = 0;
  if (focus)
    row.focus();
  else
    row.scrollIntoView({block: 'nearest'});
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
  text.textContent = bytesAsText(bytes);
  text.dataset.view = $('default-view').checked || selected < 0 ? 'first' : String(selected);
}

function onTableKey(event) {
  const calls = current && current.result ? current.result.calls : [];
  const moves = {ArrowDown: 1, ArrowUp: -1, PageDown: 10, PageUp: -10};
  let index = null;
  if (event.key in moves)
    index = Math.max(0, Math.min(calls.length - 1, selected + moves[event.key]));
  else if (event.key === 'Home')
    index = 0;
  else if (event.key === 'End')
    index = calls.length - 1;
  if (index === null)
    return;
  event.preventDefault();
  selectCall(index, true);
}

function filesOf(list) {
  return Array.from(list, (file) => ({name: file.name, blob: file}));
}

$('file').addEventListener('change', (event) => {
  if (event.target.files.length)
    addLogs(filesOf(event.target.files));
});
$('logs').addEventListener('change', (event) => showLog(Number(event.target.value)));
$('decode-paste').addEventListener('click', () => {
  addLogs([{name: 'pasted text', blob: new Blob([$('paste').value])}]);
});
$('cancel').addEventListener('click', cancel);
$('more').addEventListener('click', showMoreRows);
$('default-view').addEventListener('change', () => {
  if (!$('default-view').checked && selected < 0 && current.result.calls.length)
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
