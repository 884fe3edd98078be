// What the web tests and the benchmark share: their --name value options and
// the tally of their checks.
'use strict';

// The options given as --name value pairs over defaults; each required name
// must be given.
function readOptions(required, defaults = {}) {
  const result = {...defaults};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2)
    result[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const name of required)
    if (!result[name])
      throw new Error('missing --' + name);
  return result;
}

// check(what, problem) prints each check's outcome; failures lists the
// failed ones.
function checks() {
  const failures = [];
  function check(what, problem) {
    if (problem) {
      failures.push(`${what}: ${problem}`);
      console.log(`FAIL ${what}: ${problem}`);
    } else {
      console.log(`ok   ${what}`);
    }
  }
  return {failures, check};
}

// Runs main; any failed check, or an error, makes the exit status 1.
function run(main, failures) {
  main()
      .then(() => {
        if (failures.length) {
          console.log(`${failures.length} failed`);
          process.exit(1);
        }
      })
      .catch((error) => {
        console.error(error);
        process.exit(1);
      });
}

// A page in a new context of browser that takes downloads, with the
// addresses it asks for and the script errors it meets, console errors
// among them.
async function watchedPage(browser) {
  const context = await browser.newContext({acceptDownloads: true});
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  return {context, page, requests, errors};
}

module.exports = {readOptions, checks, run, watchedPage};
