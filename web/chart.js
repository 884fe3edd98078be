// The chart of the calls: TX and RX data rates in log order as SVG, the
// initial rates as dots, the retrains as marks under the axis, and the
// termination causes counted beside it.
'use strict';

const ChartSvg = 'http://www.w3.org/2000/svg';
const ChartSize = {width: 800, height: 260, left: 56, right: 12, top: 14, bottom: 34};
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
  const x = (index) => left + (calls.length < 2 ? plotWidth / 2 : (index / (calls.length - 1)) * plotWidth);
  const y = (value) => top + plotHeight - (value / ceiling) * plotHeight;

  const svg = svgElement('svg', {viewBox: `0 0 ${width} ${height}`, role: 'img',
                                 'aria-label': 'Data rates of the calls'});
  for (let value = 0; value <= ceiling; value += step) {
    svg.append(svgElement('line', {x1: left, x2: width - right, y1: y(value), y2: y(value), class: 'grid'}));
    const label = svgElement('text', {x: left - 6, y: y(value) + 4, class: 'axis', 'text-anchor': 'end'});
    label.textContent = value >= 1000 ? value / 1000 + 'k' : String(value);
    svg.append(label);
  }
  const axis = svgElement('text', {x: left + plotWidth / 2, y: height - 4, class: 'axis', 'text-anchor': 'middle'});
  axis.textContent = `calls in log order (1 to ${calls.length})`;
  svg.append(axis);

  const detail = calls.length <= ChartDetailCalls;
  for (const [name, key] of [['tx', 'tx'], ['rx', 'rx']]) {
    const columns = new Map();
    calls.forEach((call, index) => {
      const value = rateOf(call[key], 0);
      if (value === null)
        return;
      const column = detail ? index : Math.round(x(index));
      const seen = columns.get(column);
      if (!seen || seen.value < value)
        columns.set(column, {index, value});
    });
    const points = [...columns.values()].map((p) => `${x(p.index).toFixed(1)},${y(p.value).toFixed(1)}`);
    svg.append(svgElement('polyline', {points: points.join(' '), class: 'rate ' + name}));
    if (detail)
      calls.forEach((call, index) => {
        const initial = rateOf(call[key], 1);
        if (initial !== null)
          svg.append(svgElement('circle', {cx: x(index), cy: y(initial), r: 3.5, class: 'initial ' + name}));
      });
  }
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
  const legend = svgElement('text', {x: left + 8, y: top + 12, class: 'legend'});
  legend.innerHTML = '<tspan class="tx">— TX</tspan>  <tspan class="rx">— RX</tspan>  ● initial  ▲ retrain';
  svg.append(legend);

  svg.addEventListener('click', (event) => {
    if (!calls.length)
      return;
    const box = svg.getBoundingClientRect();
    const at = ((event.clientX - box.left) / box.width) * width;
    const fraction = calls.length < 2 ? 0 : (at - left) / plotWidth;
    onSelect(Math.max(0, Math.min(calls.length - 1, Math.round(fraction * (calls.length - 1)))), true);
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
