// Pictures of the page for the README: examples/calls.log decoded, with its
// chart, at a desktop width and at a phone's.
//   node screenshot.js --page DIR --log FILE --out DIR --work DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');
const {startBrowser, chooseFiles} = require('./browser');

const Shots = [
  ['web-page.png', {width: 1200, height: 1400}],
  ['web-phone.png', {width: 390, height: 1600}],
];

async function main() {
  const argv = process.argv.slice(2);
  const opts = {};
  for (let i = 0; i < argv.length; i += 2)
    opts[argv[i].replace(/^--/, '')] = argv[i + 1];
  fs.mkdirSync(opts.out, {recursive: true});
  fs.mkdirSync(opts.work, {recursive: true});
  const {browser, stop} = await startBrowser(opts.work);
  try {
    const page = await (await browser.newContext()).newPage();
    for (const [name, viewport] of Shots) {
      await page.setViewportSize(viewport);
      await page.goto(pathToFileURL(path.join(path.resolve(opts.page), 'index.html')).href);
      await chooseFiles(page, '#file', opts.log);
      await page.waitForFunction(() => document.getElementById('progress-box').hidden &&
                                 document.getElementById('report-text').dataset.view !== undefined,
                                 null, {timeout: 60000});
      await page.click('#table tbody tr:first-child td');
      await page.screenshot({path: path.join(opts.out, name), fullPage: true});
      console.log(path.join(opts.out, name));
    }
  } finally {
    await stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
