// The decoding worker: reads the log given to it in pieces, runs the two
// readings through the core and posts back what the page shows.
//   in:  {log: Blob}                  a log file, gzip or plain
//   out: {progress: 0..1}
//        {done: {first, every, json, starts, calls, status}}  Blobs, offsets, rows
//        {failed: message}
'use strict';

// qd_decode's formats: the text (bit 0) and JSON Lines (bit 1).
const Text = 0, Json = 1;
// Every report in both formats in one reading, then the first report alone.
const Passes = [{every: 1, formats: (1 << Text) | (1 << Json)}, {every: 0, formats: 1 << Text}];
const ProgressStep = 1 << 20;

let log = null;        // the Blob being read
let position = 0;      // where the next read starts
let parts = [[], []];  // each format's lines handed out in the current pass
let starts = [];       // byte offsets of the reports in the every-report text
let pass = 0;
let lastProgress = 0;
const reader = new FileReaderSync();

// The log is read from the file in large pieces: each read from a file is a
// round trip to the browser, and the core asks for much less at a time.
const ReadPiece = 8 << 20;
let piece = new Uint8Array(0);   // the log from piecePosition on
let piecePosition = 0;
let readFailure = null;          // why the file could not be read

function readLog(heap, buffer, size) {
  if (position >= log.size)
    return 0;
  if (position < piecePosition || position >= piecePosition + piece.length) {
    piecePosition = position;
    try {
      piece = new Uint8Array(reader.readAsArrayBuffer(log.slice(position, Math.min(position + ReadPiece, log.size))));
    } catch (error) {
      // The core ends the reading as at a failed read; the page is told why.
      readFailure = error;
      return -1;
    }
  }
  const bytes = piece.subarray(position - piecePosition, Math.min(piece.length, position - piecePosition + size));
  heap.set(bytes, buffer);
  position += bytes.length;
  // The reading of every report goes through the whole log; the first
  // report's ends at its OK line, soon after.
  if (Passes[pass].every && (position - lastProgress >= ProgressStep || position === log.size)) {
    lastProgress = position;
    postMessage({progress: position / log.size * 0.99});
  }
  return bytes.length;
}

function takeOutput(heap, format, text, size) {
  parts[format].push(heap.slice(text, text + size));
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
    parts = [[], []];
    starts = [];
    const {every, formats} = Passes[pass];
    result.status = Math.max(result.status, module._qd_decode(every, formats));
    if (readFailure)
      throw new Error('cannot read the log: ' + (readFailure.message || readFailure));
    if (every) {
      result.calls = callRows(parts[Json]);
      result.json = new Blob(parts[Json]);
      result.every = new Blob(parts[Text]);
      result.starts = starts;
    } else {
      result.first = new Blob(parts[Text]);
    }
    parts = [[], []];
  }
  postMessage({progress: 1});
  postMessage({done: result});
}

onmessage = (event) => {
  decode(event.data.log).catch((error) => postMessage({failed: String(error && error.message || error)}));
};
