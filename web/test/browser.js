// Starts Debian's Chromium headless with a private profile, connects
// Playwright to it, and stops it by its process id.
'use strict';

const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');

const StartSeconds = 30;

function chromiumPath() {
  if (process.env.QD_CHROMIUM)
    return process.env.QD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not on PATH under this name
    }
  }
  throw new Error('chromium is not installed (scripts/install-deps web)');
}

// The flags keep a closed network quiet: no background connections, no
// component updates, no sync. A root user needs --no-sandbox.
function chromiumArgs(profile) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-default-apps', '--no-default-browser-check', '--remote-debugging-port=0',
                `--user-data-dir=${profile}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0)
    args.unshift('--no-sandbox');
  return args;
}

async function startBrowser(workDir) {
  const profile = path.join(workDir, 'chromium-profile');
  fs.rmSync(profile, {recursive: true, force: true});
  fs.mkdirSync(profile, {recursive: true});
  const child = spawn(chromiumPath(), chromiumArgs(profile), {stdio: ['ignore', 'ignore', 'pipe'], detached: true});
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start within ' + StartSeconds + ' s:\n' + text)),
                             StartSeconds * 1000);
    child.stderr.on('data', (data) => {
      text += data;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error('chromium ended with ' + code + ':\n' + text));
    });
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint, {timeout: StartSeconds * 1000});
  return {
    browser,
    pid: child.pid,   // leads the process group of the browser and its helpers
    async stop() {
      await browser.close().catch(() => {});
      // The browser leads a process group of its own: its helpers go with it.
      const signal = (name) => {
        try {
          process.kill(-child.pid, name);
        } catch {
          // already gone
        }
      };
      if (child.exitCode === null) {
        signal('SIGTERM');
        const deadline = Date.now() + 10000;
        while (child.exitCode === null && Date.now() < deadline)
          await new Promise((resolve) => setTimeout(resolve, 100));
        if (child.exitCode === null)
          signal('SIGKILL');
      }
    },
  };
}

// Puts files into a file input by their paths, as the file dialog does: the
// browser runs on this machine and reads them itself, at any size.
async function chooseFiles(page, selector, files) {
  const session = await page.context().newCDPSession(page);
  try {
    const {root} = await session.send('DOM.getDocument');
    const {nodeId} = await session.send('DOM.querySelector', {nodeId: root.nodeId, selector});
    await session.send('DOM.setFileInputFiles', {nodeId, files: [].concat(files).map((file) => path.resolve(file))});
  } finally {
    await session.detach();
  }
}

module.exports = {startBrowser, chooseFiles};
