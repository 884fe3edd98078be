// The decoding worker: reads the log given to it in pieces, runs the two
// readings through the core and posts back what the page shows.
//   in:  {log: Blob, name, why, set}  a log file, gzip or plain, its name ('' for none),
//                                     whether the findings are wanted (qd -why), and
//                                     whether only qd -html's page is wanted (for the
//                                     view of every log loaded)
//   out: {progress: 0..1}
//        {done: {first, every, json, csv, starts, table, calls, status, problem}}
//                                     Blobs, offsets, rows, the chart's calls as pieces
//                                     of JSON; problem: why a gzip log
//                                     ended early, as qd says it (the reports before stand)
//        {done: {html: {head, meta, records, tail}, problem}}   for set: qd -html's page
//                                     cut where its records begin and end
//        {failed: message}
'use strict';

// qd_decode's formats: qd -all's text, qd -all -json's lines, qd -csv's
// bytes and the cells of qd -calls's table, as bits.
// qd -html's page comes alone, in a reading of its own.
const Text = 0, Json = 1, Csv = 2, Calls = 3, Html = 4, FormatCount = 5;
const EveryFormat = (1 << Calls + 1) - 1;
// Every report in every format in one reading, then the first report alone.
const LogPasses = [{every: 1, formats: EveryFormat}, {every: 0, formats: 1 << Text}];
const SetPasses = [{every: 1, formats: 1 << Html}];
let Passes = LogPasses;
const ProgressStep = 1 / 256;   // of the log

let log = null;        // the log being read (PlainLog or GzipLog)
let parts = [];        // each format's bytes handed out in the current pass
let starts = [];       // byte offsets of the reports in the every-report text
let pass = 0;
let lastProgress = 0;
let readFailure = null;   // why the file could not be read
const reader = new FileReaderSync();

// The log is read from the file in large pieces: each read from a file is a
// round trip to the browser, and the core asks for much less at a time.
const ReadPiece = 8 << 20;

// A file's bytes from an offset on, piece by piece.
class FilePieces {
  constructor(file) {
    this.file = file;
    this.position = 0;   // of the next piece
  }
  // The next piece, empty at the end of the file; throws when it cannot be read.
  next() {
    const end = Math.min(this.position + ReadPiece, this.file.size);
    const piece = new Uint8Array(reader.readAsArrayBuffer(this.file.slice(this.position, end)));
    this.position += piece.length;
    return piece;
  }
}

// A log as it stands in the file.
class PlainLog {
  constructor(file) {
    this.file = file;
  }
  restart() {
    this.pieces = new FilePieces(this.file);
    this.piece = new Uint8Array(0);
    this.at = 0;
  }
  // Up to size bytes from where the last read ended, empty at the end.
  next(size) {
    if (this.at === this.piece.length) {
      this.piece = this.pieces.next();
      this.at = 0;
    }
    const bytes = this.piece.subarray(this.at, this.at + size);
    this.at += bytes.length;
    return bytes;
  }
  done() {
    return (this.pieces.position - (this.piece.length - this.at)) / (this.file.size || 1);
  }
}

// A gzip log inflated as the core reads it, one member after another, in
// bounded memory: the inflater gets a little of the file at a time (at most
// some 16 MiB come out of 16 KiB). What ends the reading early is said as qd
// says it; the text before it is read all the same.
const InflatePiece = 16 << 10;

// pako goes on into the next member within one push, but its reset there
// leaves the old window with a size of 0, which is then never filled: the
// next member's back references fail ("invalid distance too far back")
// once its output passes a chunk. zlib allocates the window where its size
// is 0; here the window reads as none then, so that pako does the same.
function renewWindowAtReset(state) {
  let window = state.window;
  Object.defineProperty(state, 'window', {
    get() { return state.wsize === 0 ? null : window; },
    set(value) { window = value; },
  });
}
class GzipLog {
  constructor(file) {
    this.file = file;
  }
  restart() {
    this.pieces = new FilePieces(this.file);
    this.input = new Uint8Array(0);   // the file's bytes not yet inflated: input[inputAt..]
    this.inputAt = 0;
    this.inflater = null;             // the member being inflated, null between members
    this.output = [];                 // inflated chunks not yet read: output[0][outputAt..], ...
    this.outputAt = 0;
    this.finished = false;
    this.problem = null;
  }
  next(size) {
    while (this.output.length === 0 && !this.finished)
      this.inflateMore();
    if (this.output.length === 0)
      return new Uint8Array(0);
    const chunk = this.output[0];
    const bytes = chunk.subarray(this.outputAt, this.outputAt + size);
    this.outputAt += bytes.length;
    if (this.outputAt === chunk.length) {
      this.output.shift();
      this.outputAt = 0;
    }
    return bytes;
  }
  fail(problem) {
    this.problem = problem;
    this.finished = true;
  }
  inflateMore() {
    if (this.inputAt === this.input.length) {
      this.input = this.pieces.next();
      this.inputAt = 0;
      if (this.input.length === 0) {
        // A file that ends between members ends the text.
        if (this.inflater) {
          this.takeHeld();
          this.fail('the compressed data is cut short');
        }
        this.finished = true;
        return;
      }
    }
    const slice = this.input.subarray(this.inputAt, this.inputAt + InflatePiece);
    this.inputAt += slice.length;
    const beganHere = !this.inflater;
    if (beganHere) {
      if (slice[0] !== 0x1f) {
        this.fail('not valid gzip data (data after the end of the compressed stream)');
        return;
      }
      this.inflater = new pako.Inflate({windowBits: 16 + 15, chunkSize: 256 << 10});
      this.inflater.onData = (chunk) => this.output.push(chunk);
      renewWindowAtReset(this.inflater.strm.state);
    }
    const inflater = this.inflater;
    inflater.push(slice, false);
    const strm = inflater.strm;
    if (inflater.err) {
      this.takeHeld();
      // pako goes on into a next member by itself (its counts start again
      // there); where that "member" is no gzip data, qd names it as data
      // after the end.
      const memberStart = strm.next_in - strm.total_in;
      const nextMember = beganHere ? memberStart > 0 : memberStart >= 0;
      this.fail(nextMember && slice[memberStart] !== 0x1f
        ? 'not valid gzip data (data after the end of the compressed stream)'
        : 'not valid gzip data (' + (inflater.msg || 'error ' + inflater.err) + ')');
      return;
    }
    if (inflater.ended) {
      // The member ended: what follows it in the slice begins the next one.
      this.inputAt -= strm.avail_in;
      this.inflater = null;
    }
  }
  // What pako inflated but holds back until its chunk is full: the text up
  // to where the data ends or turns bad.
  takeHeld() {
    const strm = this.inflater.strm;
    if (strm.output && strm.next_out > 0)
      this.output.push(strm.output.slice(0, strm.next_out));
    this.inflater = null;
  }
  done() {
    return (this.pieces.position - (this.input.length - this.inputAt)) / (this.file.size || 1);
  }
}

function readLog(heap, buffer, size) {
  let bytes;
  try {
    bytes = log.next(size);
  } catch (error) {
    // The core ends the reading as at a failed read; the page is told why.
    readFailure = error;
    return -1;
  }
  if (bytes.length === 0 && log.problem)
    return -1;   // the reports before it stand
  heap.set(bytes, buffer);
  // The reading of every report goes through the whole log; the first
  // report's ends at its OK line, soon after.
  const done = log.done();
  if (Passes[pass].every && (done - lastProgress >= ProgressStep || bytes.length === 0)) {
    lastProgress = done;
    postMessage({progress: done * 0.99});
  }
  return bytes.length;
}

function takeOutput(heap, format, text, size) {
  parts[format].push(heap.slice(text, text + size));
}

function reportStarts(number, offset) {
  starts.push(offset);
}

// The log inflated while it is read when it begins as gzip does.
async function logOf(file) {
  const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  const gzip = head.length === 2 && head[0] === 0x1f && head[1] === 0x8b;
  return gzip ? new GzipLog(file) : new PlainLog(file);
}

// The call table: its columns (titles, widths, alignments), the summary
// line, and the rows as the core wrote them (cells separated by tabs, a line
// each) with where each begins: the page takes the rows it shows from those
// bytes, so that a result of many calls reaches it without a copy of every
// cell as a string of its own.
const decoder = new TextDecoder();
function callTable(bytes) {
  const ends = [];
  for (let at = bytes.indexOf(0x0a); at >= 0; at = bytes.indexOf(0x0a, at + 1))
    ends.push(at);
  const line = (index) => decoder.decode(bytes.subarray(index ? ends[index - 1] + 1 : 0, ends[index]));
  const cells = (index) => line(index).split('\t');
  const [titles, widths, alignments] = [0, 1, 2].map(cells);
  const columns = titles.map((title, i) => ({title, width: Number(widths[i]), right: alignments[i] === 'r'}));
  const count = ends.length - 4;   // three header lines, the summary
  const starts = new Float64Array(count + 1);   // row i is [starts[i], starts[i + 1] - 1)
  for (let row = 0; row <= count; ++row)
    starts[row] = ends[row + 2] + 1;
  return {columns, summary: line(ends.length - 1), count, rows: bytes.subarray(starts[0], starts[count]).slice(),
          starts: starts.map((start) => start - starts[0])};
}

// The cells of row index of a call table.
function tableRow(table, index) {
  return decoder.decode(table.rows.subarray(table.starts[index], table.starts[index + 1] - 1)).split('\t');
}

// What the chart needs of a call, from its cells; sent ChartPiece calls to a
// piece of JSON.
const ChartPiece = 10000;
function chartCall(columns, row) {
  const cell = (title) => row[columns.findIndex((column) => column.title === title)];
  const pair = (text) => (text && text.includes('/') ? text.split('/').map((v) => (v === 'NA' ? null : v)) : null);
  return {report: cell('#'), tx: pair(cell('TX bps L/I')), rx: pair(cell('RX bps L/I')),
          retrains: pair(cell('Retr')), termination: cell('Cause') === 'NA' ? '' : cell('Cause')};
}

// qd -html's page in its parts: the head up to the records, the first
// record (the columns), the records of the calls (each line begins with a
// comma) and the rest; a page of several logs is the head, the first
// record, every log's records and the rest.
const DataStart = '<script type="application/json" id="qd-data">\n[';
function htmlParts(text) {
  const begin = text.indexOf(DataStart) + DataStart.length;
  const metaEnd = text.indexOf('\n', begin) + 1;
  const end = text.indexOf(']\n</script>', metaEnd);
  return {head: text.slice(0, begin - 1), meta: text.slice(begin, metaEnd), records: text.slice(metaEnd, end),
          tail: text.slice(end)};
}

let moduleMade = null;
async function decode(file, name, why, set) {
  Passes = set ? SetPasses : LogPasses;
  log = await logOf(file);
  // One module for every log a worker is given: a set of many small logs
  // would otherwise spend most of its time making the module again.
  moduleMade = moduleMade || QdModule({readLog, takeOutput, reportStarts, print() {}, printErr() {}});
  const module = await moduleMade;
  const result = {status: 0};
  module.logName = name;
  for (pass = 0; pass < Passes.length; ++pass) {
    log.restart();
    lastProgress = 0;
    parts = Array.from({length: FormatCount}, () => []);
    starts = [];
    const {every, formats} = Passes[pass];
    result.status = Math.max(result.status, module._qd_decode(every, formats, why ? 1 : 0));
    if (readFailure)
      throw new Error('cannot read the log: ' + (readFailure.message || readFailure));
    if (set) {
      if (log.problem)
        result.problem = log.problem;
      result.html = htmlParts(await new Blob(parts[Html]).text());
    } else if (every) {
      // qd -all's message on standard error, with the reports before it.
      if (log.problem)
        result.problem = log.problem;
      result.table = callTable(new Uint8Array(await new Blob(parts[Calls]).arrayBuffer()));
      // As JSON in pieces: a string reaches the page as one copy, where as
      // many objects would be made again there in the one task that takes
      // the result; the page reads a piece a task.
      result.calls = [];
      for (let first = 0; first < result.table.count; first += ChartPiece)
        result.calls.push(JSON.stringify(Array.from({length: Math.min(ChartPiece, result.table.count - first)},
                                                    (_, at) => chartCall(result.table.columns, tableRow(result.table, first + at)))));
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
  if (set)
    postMessage({done: result});
  else
    postMessage({done: result}, [result.table.rows.buffer, result.table.starts.buffer]);
}

onmessage = (event) => {
  decode(event.data.log, event.data.name, event.data.why, event.data.set).catch((error) => {
    // What failed may have left the module's memory as it was then.
    moduleMade = null;
    readFailure = null;
    postMessage({failed: String(error && error.message || error)});
  });
};
