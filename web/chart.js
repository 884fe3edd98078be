// The chart of the calls: TX and RX data rates in log order as SVG, the
// initial rates as dots, the retrains as marks under the axis, and the
// termination causes counted beside it.
'use strict';

const ChartSvg = 'http://www.w3.org/2000/svg';
const ChartSize = {width: 800, height: 270, left: 56, right: 12, top: 32, bottom: 40};
// Beyond this many calls the lines are drawn through the highest rate of
// each pixel column and the dots and marks are left out.
const ChartDetailCalls = 600;

function svgElement(name, attributes) {
  const element = document.createElementNS(ChartSvg, name);
  for (const [key, value] of Object.entries(attributes))
    element.setAttribute(key, String(value));
  return element;
}

function rateOf(values, index) {
  const value = values && values[index] != null ? Number(values[index]) : NaN;
  return Number.isFinite(value) ? value : null;
}

function niceStep(top) {
  const rough = top / 4;
  const power = Math.pow(10, Math.floor(Math.log10(rough)));
  for (const factor of [1, 2, 2.5, 5, 10])
    if (factor * power >= rough)
      return factor * power;
  return 10 * power;
}

function drawChart(container, causesList, calls, onSelect) {
  const {width, height, left, right, top, bottom} = ChartSize;
  const plotWidth = width - left - right, plotHeight = height - top - bottom;
  let highest = 0;
  for (const call of calls)
    for (const values of [call.tx, call.rx])
      for (const index of [0, 1])
        highest = Math.max(highest, rateOf(values, index) || 0);
  const step = niceStep(highest || 1000);
  const ceiling = Math.ceil((highest || 1000) / step) * step;
  // Each call has a band of its own, the call's marks in the middle of it.
  const x = (index) => left + ((index + 0.5) / Math.max(1, calls.length)) * plotWidth;
  const y = (value) => top + plotHeight - (value / ceiling) * plotHeight;

  const svg = svgElement('svg', {viewBox: `0 0 ${width} ${height}`, role: 'img',
                                 'aria-label': 'Data rates of the calls'});
  for (let value = 0; value <= ceiling; value += step) {
    svg.append(svgElement('line', {x1: left, x2: width - right, y1: y(value), y2: y(value), class: 'grid'}));
    const label = svgElement('text', {x: left - 6, y: y(value) + 4, class: 'axis', 'text-anchor': 'end'});
    label.textContent = value >= 1000 ? value / 1000 + 'k' : String(value);
    svg.append(label);
  }
  const axis = svgElement('text', {x: left + plotWidth / 2, y: height - 2, class: 'axis', 'text-anchor': 'middle'});
  axis.textContent = `reports in log order (${calls.length})`;
  svg.append(axis);

  const detail = calls.length <= ChartDetailCalls;
  for (const key of ['tx', 'rx']) {
    // The last rates as a line, broken where a call has none; with many
    // calls, through the highest rate of each pixel column.
    const columns = new Map();
    calls.forEach((call, index) => {
      const value = rateOf(call[key], 0);
      const column = detail ? index : Math.round(x(index));
      const seen = columns.get(column);
      if (!seen || (value !== null && (seen.value === null || seen.value < value)))
        columns.set(column, {index, value});
    });
    let run = [];
    const flush = () => {
      if (run.length > 1)
        svg.append(svgElement('polyline', {points: run.join(' '), class: 'rate ' + key}));
      run = [];
    };
    for (const point of columns.values()) {
      if (point.value === null)
        flush();
      else
        run.push(`${x(point.index).toFixed(1)},${y(point.value).toFixed(1)}`);
    }
    flush();
    if (detail)
      calls.forEach((call, index) => {
        const last = rateOf(call[key], 0), initial = rateOf(call[key], 1);
        if (last !== null)
          svg.append(svgElement('circle', {cx: x(index), cy: y(last), r: 3.5, class: 'last ' + key}));
        if (initial !== null)
          svg.append(svgElement('circle', {cx: x(index), cy: y(initial), r: 5.5, class: 'initial ' + key}));
      });
  }
  if (detail && calls.length <= 40)
    calls.forEach((call, index) => {
      const label = svgElement('text', {x: x(index), y: top + plotHeight + 22, class: 'axis', 'text-anchor': 'middle'});
      label.textContent = String(call.report);
      svg.append(label);
    });
  if (detail)
    calls.forEach((call, index) => {
      const granted = rateOf(call.retrains, 1);
      if (granted) {
        const mark = svgElement('path', {d: `M${x(index)},${top + plotHeight + 2} l-5,9 h10 z`, class: 'retrain'});
        const title = svgElement('title', {});
        title.textContent = `report ${call.report}: ${granted} retrain${granted === 1 ? '' : 's'} granted`;
        mark.append(title);
        svg.append(mark);
      }
    });
  const cursor = svgElement('line', {x1: 0, x2: 0, y1: top, y2: top + plotHeight, class: 'cursor', visibility: 'hidden'});
  svg.append(cursor);
  const legend = svgElement('text', {x: left, y: 14, class: 'legend'});
  legend.innerHTML = '<tspan class="tx">● TX</tspan>  <tspan class="rx">● RX</tspan>  ○ initial rate  ▲ retrain';
  svg.append(legend);

  svg.addEventListener('click', (event) => {
    if (!calls.length)
      return;
    const box = svg.getBoundingClientRect();
    const at = ((event.clientX - box.left) / box.width) * width;
    const band = Math.floor(((at - left) / plotWidth) * calls.length);
    onSelect(Math.max(0, Math.min(calls.length - 1, band)), true);
  });
  container.replaceChildren(svg);
  container.chart = {cursor, x};

  const causes = new Map();
  for (const call of calls) {
    const cause = call.termination || 'no termination cause';
    causes.set(cause, (causes.get(cause) || 0) + 1);
  }
  causesList.replaceChildren(...[...causes.entries()].sort((a, b) => b[1] - a[1]).map(([cause, count]) => {
    const item = document.createElement('li');
    const bar = document.createElement('span');
    bar.className = 'bar';
    bar.style.width = `${(count / calls.length) * 100}%`;
    item.append(bar, `${cause}: ${count}`);
    return item;
  }));
}

function markChart(container, index) {
  const chart = container.chart;
  if (!chart)
    return;
  chart.cursor.setAttribute('x1', chart.x(index));
  chart.cursor.setAttribute('x2', chart.x(index));
  chart.cursor.setAttribute('visibility', 'visible');
}
