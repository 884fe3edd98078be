// The WebAssembly decode against the native qd -all on the same log, in one
// run: median wall times, their ratio, and the module's memory.
//   node web/bench.js --module QD_CORE_JS --qd QD --genlog GENLOG --work DIR
//                     [--size MIB] [--reports N] [--runs N]
'use strict';

const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const {spawnSync, execFileSync} = require('child_process');
const {readOptions} = require('./test/harness');

// qd_decode(every, formats, why): formats bit 0 the text, bit 1 JSON Lines,
// bit 2 CSV, bit 3 the call table's cells; measured without the findings.
const TextOnly = 1, JsonOnly = 2, Both = 3, Every = 15;

function options() {
  return readOptions(['module', 'qd', 'genlog', 'work'], {size: '256', reports: '10000', runs: '3'});
}

// The benchmark's own generator: terminal sessions with complete answers
// spread through them; a log of the right size is kept.
function reportsLog(opts) {
  const bytes = Number(opts.size) * 1048576;
  const file = path.join(opts.work, `web-reports-${opts.size}MiB-${opts.reports}.log`);
  if (!fs.existsSync(file) || fs.statSync(file).size < bytes) {
    fs.mkdirSync(opts.work, {recursive: true});
    execFileSync('python3', ['-c', 'import sys; sys.path.insert(0, sys.argv[1]); import genlog; ' +
                             'genlog.write_reports_log(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]))',
                             path.dirname(opts.genlog), String(bytes), file, opts.reports]);
  }
  return file;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seconds = () => Number(process.hrtime.bigint()) / 1e9;

// The output without its first line, which names the build and its time.
function afterBanner(hash) {
  let seenLine = false;
  return (bytes) => {
    if (!seenLine) {
      const end = bytes.indexOf(0x0a);
      if (end < 0)
        return;
      seenLine = true;
      bytes = bytes.subarray(end + 1);
    }
    hash.update(bytes);
  };
}

function nativeRun(qd, args, log) {
  const out = fs.openSync('/dev/null', 'w');
  const start = seconds();
  const done = spawnSync(qd, [...args, log], {stdio: ['ignore', out, 'inherit']});
  const took = seconds() - start;
  fs.closeSync(out);
  if (done.status !== 0)
    throw new Error(`${qd} ${args.join(' ')} exited with ${done.status}`);
  return took;
}

function nativeDigest(qd, args, log) {
  const hash = crypto.createHash('sha256');
  const take = afterBanner(hash);
  take(execFileSync(qd, [...args, log], {maxBuffer: 1 << 31 >>> 0}));
  return hash.digest('hex');
}

async function main() {
  const opts = options();
  const log = reportsLog(opts);
  const size = fs.statSync(log).size;
  const runs = Number(opts.runs);
  const QdModule = require(path.resolve(opts.module));

  let fd = -1, position = 0, take = () => {}, written = 0;
  const module = await QdModule({
    logName: path.basename(log),
    readLog(heap, buffer, count) {
      const read = fs.readSync(fd, heap, buffer, count, position);
      position += read;
      return read;
    },
    takeOutput(heap, format, text, count) {
      written += count;
      take(format, heap.subarray(text, text + count));
    },
    reportStarts() {},
    print() {},
    printErr() {},
  });
  const wasmRun = (every, formats, onBytes) => {
    fd = fs.openSync(log, 'r');
    position = 0;
    written = 0;
    take = onBytes || (() => {});
    const start = seconds();
    const status = module._qd_decode(every, formats, 0);
    const took = seconds() - start;
    fs.closeSync(fd);
    if (status !== 0)
      throw new Error(`the module's decode returned ${status}`);
    return took;
  };

  // The same answers first, from one reading of both formats; the text
  // apart from the banner's build line, the JSON of qd run where the log is,
  // so that both name it alike.
  const textHash = crypto.createHash('sha256'), jsonHash = crypto.createHash('sha256');
  const textTake = afterBanner(textHash);
  let jsonBytes = 0;
  wasmRun(1, Both, (format, bytes) => {
    if (format === 0) {
      textTake(bytes);
    } else {
      jsonBytes += bytes.length;
      jsonHash.update(bytes);
    }
  });
  if (textHash.digest('hex') !== nativeDigest(opts.qd, ['-all'], log))
    throw new Error("the module's text differs from qd -all's");
  const nativeJson = crypto.createHash('sha256').update(execFileSync(path.resolve(opts.qd), ['-all', '-json', path.basename(log)],
                                                                     {maxBuffer: 1 << 31 >>> 0, cwd: path.dirname(path.resolve(log))}));
  if (jsonHash.digest('hex') !== nativeJson.digest('hex'))
    throw new Error("the module's JSON differs from qd -all -json's");

  const times = {native: [], wasm: [], nativeJson: [], wasmJson: [], page: []};
  for (let run = 0; run < runs; ++run) {
    times.native.push(nativeRun(opts.qd, ['-all'], log));
    times.wasm.push(wasmRun(1, TextOnly));
    times.nativeJson.push(nativeRun(opts.qd, ['-all', '-json'], log));
    times.wasmJson.push(wasmRun(1, JsonOnly));
    // What the page's worker runs for one log: every format, then the first report.
    times.page.push(wasmRun(1, Every) + wasmRun(0, TextOnly));
  }
  const mb = size / 1e6;
  const line = (name, values, against) => {
    const m = median(values);
    const ratio = against ? `  ${(m / median(against)).toFixed(2)}x native` : '';
    console.log(`${name.padEnd(44)} ${m.toFixed(3).padStart(8)} s ${(mb / m).toFixed(0).padStart(6)} MB/s${ratio}`);
  };
  console.log(`log: ${path.relative(process.cwd(), log)}, ${mb.toFixed(1)} MB, ${opts.reports} answers; ` +
              `median of ${runs} runs; outputs checked equal to qd's (JSON ${(jsonBytes / 1e6).toFixed(1)} MB)`);
  line('qd -all (native)', times.native);
  line('WebAssembly every report (Node)', times.wasm, times.native);
  line('qd -all -json (native)', times.nativeJson);
  line('WebAssembly every report JSON (Node)', times.wasmJson, times.nativeJson);
  line('WebAssembly page decode (all formats, first)', times.page, times.native);
  console.log(`module memory after the runs: ${(module.HEAPU8 ? module.HEAPU8.length : NaN) / 1048576} MiB; ` +
              `Node resident: ${(process.memoryUsage().rss / 1048576).toFixed(0)} MiB; log ${(size / 1048576).toFixed(0)} MiB`);
  console.log('MB = 10^6 bytes; ratios of median wall times (the aim: at most 3x).');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
