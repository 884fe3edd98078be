// The calls of qd -html, and of the web page's set of logs, drawn here: the
// summary, the table, its filters and sorting, the charts, the downloads.
// The HTML report's calls come in the page itself (the JSON element
// qd-data); the web page hands over those of the logs it decoded. Nothing
// is requested.
'use strict';

// Runs task in a task of its own, after the input and the rendering waiting:
// a message, which unlike a timer is not held back by the floor browsers put
// on nested timers. The slices of a large result leave room for input so.
const qdSoon = (() => {
  const tasks = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => tasks.shift()();
  return (task) => {
    tasks.push(task);
    channel.port2.postMessage(null);
  };
})();

// A view over the elements whose ids begin with prefix; show(records) draws
// the records qd -html writes (the columns first, then a record naming each
// log before its calls).
function qdReportView(prefix) {
  const $ = (id) => document.getElementById(prefix + id);
  // The table shows a page of PageRows calls, built SliceRows rows a task;
  // a result of no more than SliceRows calls is drawn whole in one go.
  const PageRows = 500;
  const SliceRows = 200;
  let meta = null;
  let calls = [];
  let severalFiles = false;
  let columns = [];
  let TimeColumn = -1;
  // Each column's class, from its title ("TX bps L/I": col-tx-bps-l-i), so
  // that a narrow screen can keep the columns that say how a call ended.
  const columnClass = (column) => 'col-' + column.title.toLowerCase().replace(/[^a-z0-9#]+/g, '-').replace('#', 'number');

  function load(records) {
    meta = records[0];
    calls = [];
    let file = '-';
    for (let i = 1; i < records.length; ++i) {
      const record = records[i];
      if (record.file !== undefined) {
        file = record.file;
        continue;
      }
      record.file = file;
      record.day = record.t && /^\d{4}-\d\d-\d\d/.test(record.t) ? record.t.slice(0, 10) : '';
      record.index = calls.length;
      calls.push(record);
    }
    severalFiles = new Set(calls.map((c) => c.file)).size > 1;
    // The table: the File column where calls come from several logs, then the
    // columns of qd -calls, then Why where the findings are in.
    columns = [{title: 'File', cell: (c) => c.file}]
        .concat(meta.columns.map((column, at) => ({title: column.title, right: column.right, cell: (c) => c.c[at]})));
    if (meta.why)
      columns.push({title: 'Why', cell: (c) => c.w});
    TimeColumn = meta.columns.findIndex((column) => column.title === 'Time') + 1;
    sortColumn = -1;
    sortDown = false;
    selected = null;
    $('report').hidden = true;
    const causes = [...new Set(calls.map((c) => c.k).filter(Boolean))].sort();
    const cause = $('cause').value;
    $('cause').replaceChildren(new Option('any', ''), ...causes.map((k) => new Option(k, k)));
    $('cause').value = causes.includes(cause) ? cause : '';
  }

  let shown = [];         // the calls that pass the filter, in the table's order
  let pageStart = 0;      // the first of them in the table
  let shownRows = 0;      // the end of those in the table
  let wantedRows = 0;     // the end of those being built
  let drawing = 0;        // counts the drawings begun, so that an old one's remaining tasks do nothing
  let sortColumn = -1;
  let sortDown = false;
  let selected = null;

  function lineOf(name) {
    const base = name.replace(/^.*[\\/]/, '');
    const end = base.search(/[-_.]/);
    return end > 0 ? base.slice(0, end) : base;
  }
  const groupOf = {
    file: (c) => c.file,
    line: (c) => lineOf(c.file),
    day: (c) => c.day || 'NA',
    cause: (c) => c.k || 'NA',
  };

  // The filter as the controls say, read once for all the calls.
  function filter() {
    const since = $('since').value, until = $('until').value, cause = $('cause').value;
    const text = $('search').value.toLowerCase();
    const failed = $('failed').checked;
    return (c) => passes(c, {since, until, cause, text, failed});
  }

  function passes(c, {since, until, cause, text, failed}) {
    if (failed && !c.f)
      return false;
    if (cause && c.k !== cause)
      return false;
    if ((since || until) && (!c.day || (since && c.day < since) || (until && c.day > until)))
      return false;
    if (text && !columns.some((column) => String(column.cell(c) || '').toLowerCase().includes(text)))
      return false;
    return true;
  }

  // Numbers where a column holds them (the first of "a/b"), else text.
  function sortKey(c, column) {
    const text = columns[column].cell(c) || '';
    if (columns[column].right) {
      const number = parseFloat(text);
      return Number.isFinite(number) ? number : -Infinity;
    }
    return column === TimeColumn ? (c.t || '') : text;
  }

  function applyOrder() {
    if (sortColumn < 0) {
      shown.sort((a, b) => a.index - b.index);
      return;
    }
    const keys = new Map(shown.map((c) => [c, sortKey(c, sortColumn)]));
    const sign = sortDown ? -1 : 1;
    shown.sort((a, b) => {
      const x = keys.get(a), y = keys.get(b);
      return (x < y ? -1 : x > y ? 1 : a.index - b.index) * (x === y ? 1 : sign);
    });
  }

  function lowerMedian(values) {
    if (!values.length)
      return null;
    values.sort((a, b) => a - b);
    return values[(values.length - 1) >> 1];
  }

  function showSummary() {
    const failed = shown.filter((c) => c.f).length;
    $('summary').textContent = `${shown.length} of ${calls.length} calls shown, ${failed} FAILED`;
    const groups = new Map();
    for (const c of shown) {
      const name = groupOf[$('by').value](c);
      const g = groups.get(name) || {name, calls: 0, failed: 0, tx: [], rx: [], causes: new Map()};
      g.calls++;
      if (c.f) {
        g.failed++;
        g.causes.set(c.k, (g.causes.get(c.k) || 0) + 1);
      }
      if (c.tx != null)
        g.tx.push(c.tx);
      if (c.rx != null)
        g.rx.push(c.rx);
      groups.set(name, g);
    }
    const rows = [...groups.values()].sort((a, b) =>
      b.failed * a.calls - a.failed * b.calls || b.calls - a.calls || (a.name < b.name ? -1 : 1));
    const titles = ['Group', 'Calls', 'Failed', 'Share', 'TX med', 'TX low', 'RX med', 'RX low', 'Causes of failure'];
    $('groups').tHead.rows[0].replaceChildren(...titles.map((title, at) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = title;
      if (at > 0 && at < 8)
        th.className = 'number';
      return th;
    }));
    $('groups').tBodies[0].replaceChildren(...rows.map((g) => {
      const tr = document.createElement('tr');
      const low = (values) => (values.length ? Math.min(...values) : null);
      const cells = [g.name, g.calls, g.failed, (100 * g.failed / g.calls).toFixed(1) + '%',
                     lowerMedian(g.tx), low(g.tx), lowerMedian(g.rx), low(g.rx),
                     [...g.causes].sort((a, b) => b[1] - a[1]).slice(0, 3).map(([k, n]) => `${k} ${n}`).join(', ')];
      cells.forEach((value, at) => {
        const td = document.createElement('td');
        td.textContent = value == null ? 'NA' : String(value);
        if (at > 0 && at < 8)
          td.className = 'number';
        tr.append(td);
      });
      if (g.failed)
        tr.className = 'failed';
      return tr;
    }));
  }

  function showHead() {
    $('table').tHead.rows[0].replaceChildren(...columns.map((column, at) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.hidden = at === 0 && !severalFiles;
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'sort';
      button.textContent = column.title + (at === sortColumn ? (sortDown ? ' ▼' : ' ▲') : '');
      button.addEventListener('click', () => {
        sortDown = sortColumn === at ? !sortDown : false;
        sortColumn = at;
        show();
      });
      th.setAttribute('aria-sort', at !== sortColumn ? 'none' : sortDown ? 'descending' : 'ascending');
      th.append(button);
      th.className = columnClass(column) + (column.right ? ' number' : '');
      return th;
    }));
  }

  // Runs task in a task of its own, unless show() has begun another drawing
  // meanwhile.
  function later(task) {
    const run = drawing;
    qdSoon(() => { if (run === drawing) task(); });
  }

  // The button to the calls before the page shown, made here where the page
  // has none of its own.
  function earlierButton() {
    let button = $('earlier');
    if (!button) {
      button = document.createElement('button');
      button.type = 'button';
      button.id = prefix + 'earlier';
      button.textContent = 'Show earlier calls';
      $('table').closest('.table-box').before(button);
    }
    return button;
  }

  // The table from the call at start on, a page of it, built in slices.
  function showPage(start) {
    $('table').tBodies[0].replaceChildren();
    pendingRows = document.createDocumentFragment();
    pageStart = shownRows = wantedRows = start;
    earlierButton().hidden = start === 0;
    showMoreRows();
  }

  // The next page's rows after those wanted, the first slice now.
  function showMoreRows() {
    wantedRows = Math.min(shown.length, wantedRows + PageRows);
    $('more').hidden = wantedRows >= shown.length;
    if (shownRows < wantedRows && !sliceQueued)
      buildSlice();
  }

  let pendingRows = document.createDocumentFragment();
  let sliceQueued = false;   // one slice at a time is on its way
  function buildSlice() {
    sliceQueued = false;
    const end = Math.min(wantedRows, shownRows + SliceRows);
    const fragment = pendingRows;
    for (let at = shownRows; at < end; ++at) {
      const c = shown[at];
      const tr = document.createElement('tr');
      tr.dataset.index = String(c.index);
      tr.setAttribute('aria-selected', c === selected ? 'true' : 'false');
      if (c.f)
        tr.className = 'failed';
      columns.forEach((column, n) => {
        const td = document.createElement('td');
        td.textContent = column.cell(c);
        td.hidden = n === 0 && !severalFiles;
        td.className = columnClass(column) + (column.right ? ' number' : '');
        tr.append(td);
      });
      fragment.append(tr);
    }
    shownRows = end;
    // The rows wait outside the table until the last of those wanted: the
    // browser lays out the whole table again whenever rows are added.
    if (shownRows < wantedRows) {
      $('table').setAttribute('aria-busy', 'true');
      sliceQueued = true;
      later(buildSlice);
      return;
    }
    $('table').tBodies[0].append(fragment);
    $('table').removeAttribute('aria-busy');
  }

  // The row of the call shown at at, or null while it is not in the table.
  function rowOf(at) {
    const rows = $('table').tBodies[0].rows;
    return at >= pageStart && at - pageStart < rows.length ? rows[at - pageStart] : null;
  }

  // Calls, failures and the median last TX rate per day of the calls shown:
  // one bar per day, however many calls a day has.
  function drawDays() {
    const days = new Map();
    for (const c of shown) {
      if (!c.day)
        continue;
      const d = days.get(c.day) || {calls: 0, failed: 0, tx: []};
      d.calls++;
      d.failed += c.f ? 1 : 0;
      if (c.tx != null)
        d.tx.push(c.tx);
      days.set(c.day, d);
    }
    const names = [...days.keys()].sort();
    const width = 800, height = 220, left = 64, right = 84, top = 20, bottom = 40;
    const plot = width - left - right, tall = height - top - bottom;
    const most = Math.max(1, ...names.map((n) => days.get(n).calls));
    const fastest = Math.max(1, ...names.map((n) => lowerMedian(days.get(n).tx) || 0));
    const band = plot / Math.max(1, names.length);
    const svg = svgElement('svg', {viewBox: `0 0 ${width} ${height}`, role: 'img',
                                   'aria-label': 'Calls and failures per day'});
    const points = [];
    names.forEach((name, at) => {
      const d = days.get(name);
      const x = left + at * band;
      const h = (d.calls / most) * tall, hf = (d.failed / most) * tall;
      const bar = svgElement('rect', {x: x + band * 0.1, width: Math.max(1, band * 0.8), y: top + tall - h, height: h,
                                      class: 'day-calls'});
      const title = svgElement('title', {});
      title.textContent = `${name}: ${d.calls} calls, ${d.failed} FAILED`;
      bar.append(title);
      svg.append(bar, svgElement('rect', {x: x + band * 0.1, width: Math.max(1, band * 0.8), y: top + tall - hf,
                                          height: hf, class: 'day-failed'}));
      const median = lowerMedian(d.tx);
      if (median != null)
        points.push(`${(x + band / 2).toFixed(1)},${(top + tall - (median / fastest) * tall).toFixed(1)}`);
      if (names.length <= 31 || at % Math.ceil(names.length / 12) === 0) {
        const label = svgElement('text', {x: x + band / 2, y: height - 22, class: 'axis', 'text-anchor': 'middle'});
        label.textContent = name.slice(5);
        svg.append(label);
      }
    });
    if (points.length > 1)
      svg.append(svgElement('polyline', {points: points.join(' '), class: 'rate tx'}));
    const axis = svgElement('text', {x: left + plot / 2, y: height - 4, class: 'axis', 'text-anchor': 'middle'});
    axis.textContent = names.length ? `days (${names.length}); bars: calls, red: FAILED; line: median TX rate`
                                    : 'no call with a date';
    svg.append(axis);
    for (const [value, y, anchor, x] of [[most + ' calls', top + 4, 'end', left - 6],
                                         [fastest + ' bps', top + 4, 'start', width - right + 6]]) {
      const label = svgElement('text', {x, y, class: 'axis', 'text-anchor': anchor});
      label.textContent = value;
      svg.append(label);
    }
    $('days').replaceChildren(svg);
  }

  function selectCall(at) {
    const c = shown[at];
    if (!c)
      return;
    selected = c;
    // A call beyond the rows shown: the page that holds it.
    if (at < pageStart || at >= wantedRows)
      showPage(Math.floor(at / PageRows) * PageRows);
    for (const tr of $('table').tBodies[0].rows)
      tr.setAttribute('aria-selected', tr.dataset.index === String(c.index) ? 'true' : 'false');
    for (const tr of pendingRows.children)
      tr.setAttribute('aria-selected', tr.dataset.index === String(c.index) ? 'true' : 'false');
    markChart($('chart'), at);
    const pad = (label) => label + ' '.repeat(Math.max(0, meta.labelWidth - label.length));
    const lines = [c.h + (severalFiles || c.file !== '-' ? ` of ${c.file}` : '')]
        .concat(c.m, c.r.map(([row, value]) => `${pad(meta.labels[row])}: ${value}`), c.n || []);
    $('report-text').textContent = lines.join('\n') + '\n';
    $('report').hidden = false;
  }

  function download(id, text, type) {
    const link = $(id);
    if (link.href.startsWith('blob:'))
      URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(new Blob([text], {type}));
  }

  // The downloads' text is made when one is asked for, of the calls shown
  // then: a large set would otherwise be written out at each change.
  let downloadsOf = null;
  function makeDownloadsNow() {
    if (downloadsOf !== shown) {
      downloadsOf = shown;
      makeDownloads();
    }
  }

  function csvField(text) {
    text = String(text == null ? '' : text);
    if (/^[=+\-@\t\r]/.test(text))
      text = "'" + text;
    return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  function makeDownloads() {
    const fields = columns.map((column) => column.title);
    let csv = '\ufeff' + fields.map(csvField).join(',') + '\r\n';
    let json = '';
    for (const c of shown) {
      const cells = columns.map((column) => column.cell(c));
      csv += cells.map(csvField).join(',') + '\r\n';
      const object = {file: c.file, time: c.t || null, failed: !!c.f, cause: c.k || null, tx_rate: c.tx, rx_rate: c.rx};
      fields.forEach((field, at) => { object[field] = cells[at]; });
      json += JSON.stringify(object) + '\n';
    }
    download('download-csv', csv, 'text/csv');
    download('download-json', json, 'application/x-ndjson');
  }

  // The table's first slice now; the rest of it, the summary, the chart and
  // the days each in tasks of their own, so that the page answers meanwhile.
  // A result small enough for one slice is drawn whole at once. The status
  // is said last, when everything is drawn; done is called then.
  function show(done) {
    ++drawing;
    sliceQueued = false;
    shown = calls.filter(filter());
    applyOrder();
    const step = shown.length <= SliceRows ? (task) => task() : later;
    showHead();
    $('more').hidden = true;
    showPage(0);
    step(showSummary);
    step(() => drawChart($('chart'), $('causes'), shown.map((c) => ({tx: [c.tx, null], rx: [c.rx, null], retrains: null,
                                                                       report: c.c[0], termination: c.k})),
                         (at) => selectCall(at)));
    step(drawDays);
    step(() => {
      $('status').textContent = `${calls.length} calls of ${new Set(calls.map((c) => c.file)).size} logs.`;
      if (done)
        done();
    });
  }

  // Records as qd -html writes them, a line each after the first (the
  // columns): parsed a piece of lines a task, pieces of texts each of which
  // holds whole lines beginning with a comma.
  const PieceBytes = 1 << 20;
  function parsePieces(first, texts, done) {
    const records = JSON.parse('[' + first + ']');
    const pieces = [];
    for (const text of texts) {
      for (let at = 0; at < text.length;) {
        const cut = text.indexOf('\n', Math.min(text.length, at + PieceBytes));
        const end = cut < 0 ? text.length : cut + 1;
        pieces.push([text, at, end]);
        at = end;
      }
    }
    const next = (piece) => {
      if (piece === pieces.length) {
        done(records);
        return;
      }
      const [text, start, end] = pieces[piece];
      // Each line ",{...}": the first comma dropped.
      const part = text.slice(start, end).replace(/^\s*,/, '');
      if (part.trim())
        for (const record of JSON.parse('[' + part + ']'))
          records.push(record);
      later(() => next(piece + 1));
    };
    next(0);
  }

  for (const id of ['failed', 'cause', 'since', 'until', 'by'])
    $(id).addEventListener('change', () => { if (meta) show(); });
  $('search').addEventListener('input', () => { if (meta) show(); });
  $('more').addEventListener('click', showMoreRows);
  earlierButton().addEventListener('click', () => showPage(Math.max(0, pageStart - PageRows)));
  for (const id of ['download-csv', 'download-json'])
    $(id).addEventListener('click', makeDownloadsNow);
  $('table').addEventListener('click', (event) => {
    const tr = event.target.closest('tr[data-index]');
    if (tr)
      selectCall(pageStart + tr.sectionRowIndex);
  });
  return {
    // records as qd -html writes them; done is called once all is drawn.
    show(records, done) {
      ++drawing;
      load(records);
      show(done);
    },
    // The same from their text: the first record (the columns) and texts of
    // the others, a line each; parsed a piece a task. A show begun meanwhile
    // drops it.
    showText(first, texts, done) {
      const run = ++drawing;
      parsePieces(first, texts, (records) => {
        if (run !== drawing)
          return;
        load(records);
        show(done);
      });
    },
  };
}

if (document.getElementById('qd-data'))
  qdReportView('').show(JSON.parse(document.getElementById('qd-data').textContent),
                        () => { document.body.dataset.ready = 'true'; });
