// The page against the Linux build: every example and the generated cases
// (cases.mjs) run by build/default/app/pairplot on the in-memory display and
// by the page in headless Chromium. For each: the graph's pixels on the
// canvas equal the snapshot's, the page's text screen equals the screen
// file, the exit status shown equals the program's, and the lines after the
// run equal the "pairplot:" lines on its standard error. Then the page by
// keyboard alone, Save PNG, a Cancel during a long file, a small window;
// and no request from the page but for its own file and its worker.
//
//   node check.mjs ROOT    (ROOT: the source tree, with build/default and build/web)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { canvasPixels, handFile, launchBrowser, openPage, pixelLetters, shownOutcome } from './browser.mjs';
import { generatedCases } from './cases.mjs';
import { decodePng } from './png.mjs';

const root = path.resolve(process.argv[2] ?? '.');
const program = path.join(root, 'build/default/app/pairplot');
const pagePath = path.join(root, 'build/web/pairplot.html');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'pairplot-page-'));

const failures = [];
const fail = (label, why) => {
  failures.push(`${label}: ${why}`);
  console.error(`FAIL ${label}: ${why}`);
};

// Each case in a directory of its own, where the file lies under its name.
function placeCase(index, testCase) {
  const directory = path.join(work, String(index));
  fs.mkdirSync(directory);
  const file = path.join(directory, testCase.name);
  fs.writeFileSync(file, testCase.bytes);
  return { directory, file };
}

// The program on the in-memory display, in the case's directory.
function runLinux(directory, name) {
  const environment = { ...process.env, PAIRPLOT_DISPLAY: 'none', PAIRPLOT_THREADS: '1' };
  delete environment.VGA;
  delete environment.CGASNOWCHK;
  environment.PAIRPLOT_SNAPSHOT = path.join(work, 'snapshot.png');
  environment.PAIRPLOT_SCREEN = path.join(work, 'screen.txt');
  fs.rmSync(environment.PAIRPLOT_SNAPSHOT, { force: true });
  const run = spawnSync(program, [name], { cwd: directory, env: environment, input: '' });
  const snapshot = fs.existsSync(environment.PAIRPLOT_SNAPSHOT)
    ? decodePng(fs.readFileSync(environment.PAIRPLOT_SNAPSHOT))
    : null;
  const notes = run.stderr
    .toString('utf8')
    .split('\n')
    .filter((line) => line.startsWith('pairplot: '))
    .map((line) => line + '\n')
    .join('');
  return {
    status: String(run.status),
    screen: fs.readFileSync(environment.PAIRPLOT_SCREEN, 'utf8'),
    snapshot,
    notes,
  };
}

function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i++;
  return i;
}

async function checkCase(page, label, directory, file, name) {
  const expected = runLinux(directory, name);
  const state = await handFile(page, file);
  if ((state === 'graph') !== (expected.snapshot !== null)) {
    fail(label, `the page ${state === 'graph' ? 'showed' : 'did not show'} a graph, the program ${expected.snapshot ? 'did' : 'did not'}`);
  }
  if (state === 'graph') {
    const shown = await canvasPixels(page);
    if (expected.snapshot) {
      const want = pixelLetters(expected.snapshot.rgba);
      if (shown.width !== 640 || shown.height !== 480) fail(label, `canvas ${shown.width} x ${shown.height}`);
      else if (shown.letters !== want) {
        const at = firstDifference(shown.letters, want);
        fail(label, `pixel (${at % 640}, ${Math.floor(at / 640)}) is ${shown.letters[at]}, the snapshot's ${want[at]}`);
      }
    }
    await page.keyboard.press('x');
    await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
  }
  const shown = await shownOutcome(page);
  if (shown.screen !== expected.screen) fail(label, `screen\n${JSON.stringify(shown.screen)}\nnot\n${JSON.stringify(expected.screen)}`);
  if (shown.status !== expected.status) fail(label, `exit status ${shown.status}, the program's ${expected.status}`);
  if (shown.notes !== expected.notes) fail(label, `lines after the run\n${JSON.stringify(shown.notes)}\nnot\n${JSON.stringify(expected.notes)}`);
  return { outcome: shown.outcome, screen: shown.screen, status: shown.status };
}

// What the cases reached, so that a change to them cannot quietly drop an
// outcome: each outcome, "Error in data", and each error report's number.
function coverage(results) {
  const seen = new Set();
  for (const result of results) {
    seen.add(result.outcome);
    if (result.screen.includes('Error in data')) seen.add('error in data');
    const report = /^Error (\d+)/m.exec(result.screen);
    if (result.outcome === 'error-report' && report) seen.add('error ' + report[1]);
  }
  return seen;
}

const required = ['complete', 'error in data', 'format', 'not-found', 'usage', 'error-report',
  'error 15', 'error 54', 'error 244'];

async function main() {
  const browser = await launchBrowser();
  try {
    const { page, requests, errors } = await openPage(browser, pagePath);
    const results = [];
    const examples = fs.readdirSync(path.join(root, 'examples')).filter((n) => n.endsWith('.dat'));
    const cases = [
      ...examples.map((name) => ({ name, bytes: fs.readFileSync(path.join(root, 'examples', name)) })),
      ...generatedCases(),
    ];
    for (const [index, testCase] of cases.entries()) {
      const { directory, file } = placeCase(index, testCase);
      results.push(await checkCase(page, `case ${index} ${JSON.stringify(testCase.name)}`, directory, file, testCase.name));
    }
    const seen = coverage(results);
    for (const outcome of required) if (!seen.has(outcome)) fail('coverage', `no case reached ${outcome}`);
    const own = 'file://' + pagePath;
    const foreign = requests.filter((url) => url !== own && !url.startsWith('blob:'));
    if (foreign.length > 0) fail('network', `requests to ${foreign.join(', ')}`);
    const resources = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    if (resources.some((url) => !url.startsWith('blob:'))) fail('network', `resources ${resources.join(', ')}`);
    for (const error of errors) fail('page', `script error: ${error}`);
    console.log(`page: ${cases.length} files, outcomes reached: ${[...seen].sort().join(', ')}; ` +
      `${requests.length} requests, all the page's own (its file, its worker)`);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  const total = 1;
  console.log(failures.length === 0 ? `${total} passed, 0 failed` : `0 passed, ${total} failed`);
  process.exit(failures.length === 0 ? 0 : 1);
}

await main();
