// The decoding worker: reads the log given to it in pieces, runs the two
// readings through the core and posts back what the page shows.
//   in:  {log: Blob, name, why}       a log file, gzip or plain, its name ('' for none),
//                                     and whether the findings are wanted (qd -why)
//   out: {progress: 0..1}
//        {done: {first, every, json, csv, starts, table, calls, status}}  Blobs, offsets, rows
//        {failed: message}
'use strict';

// qd_decode's formats: qd -all's text, qd -all -json's lines, qd -csv's
// bytes and the cells of qd -calls's table, as bits.
const Text = 0, Json = 1, Csv = 2, Calls = 3, FormatCount = 4;
const EveryFormat = (1 << FormatCount) - 1;
// Every report in every format in one reading, then the first report alone.
const Passes = [{every: 1, formats: EveryFormat}, {every: 0, formats: 1 << Text}];
const ProgressStep = 1 << 20;

let log = null;        // the Blob being read
let position = 0;      // where the next read starts
let parts = [];        // each format's bytes handed out in the current pass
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

// The call table: its columns (titles, widths, alignments) and one row of
// cells per call, then the summary line, as the core lays them out.
function callTable(bytes) {
  const lines = new TextDecoder().decode(bytes).split('\n');
  lines.pop();   // after the last line end
  const cells = (line) => line.split('\t');
  const [titles, widths, alignments] = lines.slice(0, 3).map(cells);
  const columns = titles.map((title, i) => ({title, width: Number(widths[i]), right: alignments[i] === 'r'}));
  const summary = lines.pop();
  const rows = lines.slice(3).map(cells);
  return {columns, rows, summary};
}

// What the chart needs of a call, from its cells.
function chartCall(columns, row) {
  const cell = (title) => row[columns.findIndex((column) => column.title === title)];
  const pair = (text) => (text && text.includes('/') ? text.split('/').map((v) => (v === 'NA' ? null : v)) : null);
  return {report: cell('#'), tx: pair(cell('TX bps L/I')), rx: pair(cell('RX bps L/I')),
          retrains: pair(cell('Retr')), termination: cell('Cause') === 'NA' ? '' : cell('Cause')};
}

async function decode(file, name, why) {
  log = await plainLog(file);
  const module = await QdModule({readLog, takeOutput, reportStarts, print() {}, printErr() {}});
  const result = {status: 0};
  module.logName = name;
  for (pass = 0; pass < Passes.length; ++pass) {
    position = 0;
    lastProgress = 0;
    parts = Array.from({length: FormatCount}, () => []);
    starts = [];
    const {every, formats} = Passes[pass];
    result.status = Math.max(result.status, module._qd_decode(every, formats, why ? 1 : 0));
    if (readFailure)
      throw new Error('cannot read the log: ' + (readFailure.message || readFailure));
    if (every) {
      result.table = callTable(new Uint8Array(await new Blob(parts[Calls]).arrayBuffer()));
      result.calls = result.table.rows.map((row) => chartCall(result.table.columns, row));
      result.every = new Blob(parts[Text]);
      result.json = new Blob(parts[Json]);
      result.csv = new Blob(parts[Csv]);
      result.starts = starts;
    } else {
      result.first = new Blob(parts[Text]);
    }
    parts = [];
  }
  postMessage({progress: 1});
  postMessage({done: result});
}

onmessage = (event) => {
  decode(event.data.log, event.data.name, event.data.why).catch((error) => postMessage({failed: String(error && error.message || error)}));
};
