// The decoding worker: reads the log given to it in pieces, runs the three
// readings through the core and posts back what the page shows.
//   in:  {log: Blob}                  a log file, gzip or plain
//   out: {progress: 0..1}
//        {done: {first, every, json, starts, calls, status}}  Blobs, offsets, rows
//        {failed: message}
'use strict';

const FirstReport = 0, EveryReport = 1, EveryReportJson = 2;
const Passes = [EveryReportJson, EveryReport, FirstReport];
const ProgressStep = 1 << 20;

let log = null;        // the Blob being read
let position = 0;      // where the next read starts
let parts = [];        // report text handed out in the current pass
let starts = [];       // byte offsets of the reports in the every-report text
let pass = 0;
let lastProgress = 0;
const reader = new FileReaderSync();

function readLog(heap, buffer, size) {
  const end = Math.min(position + size, log.size);
  if (end <= position)
    return 0;
  const bytes = new Uint8Array(reader.readAsArrayBuffer(log.slice(position, end)));
  heap.set(bytes, buffer);
  position = end;
  if (position - lastProgress >= ProgressStep || position === log.size) {
    lastProgress = position;
    postMessage({progress: (pass + position / log.size) / Passes.length});
  }
  return bytes.length;
}

function takeOutput(heap, text, size) {
  parts.push(heap.slice(text, text + size));
}

function reportStarts(number, offset) {
  starts.push(offset);
}

// The inflated log when it begins as gzip does, otherwise the file itself.
async function plainLog(file) {
  const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  if (head.length === 2 && head[0] === 0x1f && head[1] === 0x8b)
    return new Response(file.stream().pipeThrough(new DecompressionStream('gzip'))).blob();
  return file;
}

// The rows the table and chart show, taken from the JSON reports.
const RowIds = {
  call_setup_result: 'setup',
  tx_data_rate_last_init: 'tx',
  rx_data_rate_last_init: 'rx',
  retrains_requested_granted: 'retrains',
  termination_cause: 'termination',
  negotiation_tx_rx: 'negotiation',
  protocol_compression: 'protocol',
};

function callRow(report) {
  const row = {report: report.report, line: report.line, context: report.context || '',
               ok: report.ok, messages: report.messages.length};
  for (const item of report.items) {
    const name = RowIds[item.id];
    if (name)
      row[name] = item.values;
    if (name === 'setup' || name === 'termination' || name === 'negotiation' || name === 'protocol')
      row[name] = item.value;
  }
  return row;
}

// A log without reports has one object with no report number: its message.
function addCall(calls, line) {
  if (!line)
    return;
  const report = JSON.parse(line);
  if (report.report !== null)
    calls.push(callRow(report));
}

function callRows(jsonBlobParts) {
  const decoder = new TextDecoder();
  const calls = [];
  let rest = '';
  for (const part of jsonBlobParts) {
    const text = rest + decoder.decode(part, {stream: true});
    const lines = text.split('\n');
    rest = lines.pop();
    for (const line of lines)
      addCall(calls, line);
  }
  addCall(calls, rest + decoder.decode());
  return calls;
}

async function decode(file) {
  log = await plainLog(file);
  const module = await QdModule({readLog, takeOutput, reportStarts, print() {}, printErr() {}});
  const result = {status: 0};
  for (pass = 0; pass < Passes.length; ++pass) {
    position = 0;
    lastProgress = 0;
    parts = [];
    starts = [];
    const status = module._qd_decode(Passes[pass]);
    result.status = Math.max(result.status, status);
    switch (Passes[pass]) {
      case EveryReportJson:
        result.calls = callRows(parts);
        result.json = new Blob(parts);
        break;
      case EveryReport:
        result.every = new Blob(parts);
        result.starts = starts;
        break;
      case FirstReport:
        result.first = new Blob(parts);
        break;
    }
    parts = [];
  }
  postMessage({progress: 1});
  postMessage({done: result});
}

onmessage = (event) => {
  decode(event.data.log).catch((error) => postMessage({failed: String(error && error.message || error)}));
};
