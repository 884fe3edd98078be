// What the native qd writes for a log, cut the way the page shows it.
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const Banner = /^(.+)\/(\w+), version (\S+), compiled at (.+)$/;

// qd run where the log is, on its bare name, as the page names it; or, for
// a log without a name (pasted text), with the log on standard input.
function run(qd, args, log, named) {
  const options = {maxBuffer: 1 << 30, cwd: path.dirname(path.resolve(log))};
  if (!named)
    options.input = fs.readFileSync(log);
  // qd's status is 1 when a log holds no report; its output is still the answer.
  try {
    return execFileSync(path.resolve(qd), named ? [...args, path.basename(log)] : args, options);
  } catch (error) {
    if (error.stdout)
      return error.stdout;
    throw error;
  }
}

// Every report as its bytes, from its header line to the next one's; the
// last up to the line that counts them.
function splitReports(every) {
  const text = every.toString('latin1');
  const starts = [];
  let next = 1;
  let at = 0;
  while (at < text.length) {
    const end = text.indexOf('\n', at);
    const line = text.slice(at, end < 0 ? text.length : end);
    if (line.startsWith(`Report ${next} at line `)) {
      starts.push(at);
      ++next;
    }
    at = end < 0 ? text.length : end + 1;
  }
  const countLine = text.lastIndexOf('\n', text.length - 2) + 1;
  return starts.map((start, index) => every.subarray(start, index + 1 < starts.length ? starts[index + 1] : countLine));
}

// The banner's first line names the platform the program was built for and
// when: the page's says Emscripten, the native one's Linux. Everything else
// is compared as it stands; this checks that line's form and version and
// leaves out the platform and time.
function sameApartFromBuild(pageBytes, nativeBytes) {
  const cut = (bytes) => {
    const end = bytes.indexOf(0x0a);
    return [bytes.subarray(0, end).toString('latin1'), bytes.subarray(end)];
  };
  const [pageLine, pageRest] = cut(Buffer.from(pageBytes));
  const [nativeLine, nativeRest] = cut(Buffer.from(nativeBytes));
  const page = Banner.exec(pageLine), native = Banner.exec(nativeLine);
  if (!page || !native)
    return `banner line not as expected: ${JSON.stringify(pageLine)} / ${JSON.stringify(nativeLine)}`;
  if (page[1] !== native[1] || page[3] !== native[3] || page[2] !== 'Emscripten')
    return `banner differs: ${JSON.stringify(pageLine)} / ${JSON.stringify(nativeLine)}`;
  if (!pageRest.equals(nativeRest))
    return firstDifference(pageRest, nativeRest);
  return null;
}

function firstDifference(a, b) {
  const length = Math.min(a.length, b.length);
  let at = 0;
  while (at < length && a[at] === b[at])
    ++at;
  return `differ at byte ${at} (lengths ${a.length} and ${b.length}): ` +
         `${JSON.stringify(a.subarray(Math.max(0, at - 40), at + 40).toString('latin1'))} / ` +
         `${JSON.stringify(b.subarray(Math.max(0, at - 40), at + 40).toString('latin1'))}`;
}

// The Why cell of each call, whole, from the JSON findings: the count of
// failures and warnings, the weight and text of the first; "0" for none.
function whyCells(json) {
  return json.toString('utf8').split('\n').filter((line) => line !== '').map((line) => JSON.parse(line))
      .filter((object) => object.report !== null).map((object) => {
        const findings = object.findings || [];
        if (findings.length === 0)
          return '0';
        const counted = findings.filter((finding) => finding.weight !== 'note').length;
        return `${counted}: ${findings[0].weight}: ${findings[0].text}`;
      });
}

// why: each answer with the findings, as qd -why gives them; the table's
// lines are those of qd -calls, its Why cells whole.
function nativeAnswers(qd, log, named = true, why = false) {
  const qdRun = (args) => run(qd, why ? [...args, '-why'] : args, log, named);
  const every = qdRun(['-all']);
  const json = qdRun(['-all', '-json']);
  return {
    first: qdRun([]),
    every,
    json,
    csv: qdRun(['-csv']),
    calls: run(qd, ['-calls'], log, named),
    whyCells: why ? whyCells(json) : null,
    reports: splitReports(every),
    named,
    why,
  };
}

module.exports = {nativeAnswers, sameApartFromBuild, firstDifference, splitReports};
