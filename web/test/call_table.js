// The one-log call table as the tests read it back.
'use strict';

// The table's lines as qd -calls lays them out: each cell padded to its
// column's width on the side the column's alignment says, one blank between
// columns, no blanks at the end; the column "Why", when there is one, apart
// with its title and cells, whole (the console's table cuts them).
async function tableLines(page) {
  return page.evaluate(() => {
    const table = document.getElementById('table');
    const columns = Array.from(table.tHead.rows[0].cells, (th) => ({title: th.textContent,
                                                                   width: Number(th.dataset.width), right: th.dataset.align === 'right'}));
    const why = columns.findIndex((column) => column.title === 'Why');
    const line = (cells) => cells.map((text, i) => (columns[i].right ? text.padStart(columns[i].width) : text.padEnd(columns[i].width)))
        .filter((text, i) => i !== why).join(' ').replace(/ +$/, '');
    const lines = [columns.map((column) => column.title), ...Array.from(table.tBodies[0].rows, (row) => Array.from(row.cells, (cell) => cell.textContent))];
    return lines.map((cells) => ({line: line(cells), why: why < 0 ? null : cells[why]}));
  });
}

module.exports = {tableLines};
