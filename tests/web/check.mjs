// The page against the Linux build: every example and the generated cases
// (cases.mjs) run by build/default/app/pairplot on the in-memory display and
// by the page in headless Chromium and in headless Firefox, each opening it
// from disk. For each: the graph's pixels on the
// canvas equal the snapshot's, the page's text screen equals the screen
// file, the exit status shown equals the program's, and the lines after the
// run equal the "pairplot:" lines on its standard error, the hint in the
// page's own words (checkPageWords). Then the page by
// keyboard alone and Save PNG (in Chromium, whose downloads the check can
// watch), a Cancel during a long file, a small window; and no request from
// the page but for its own file and its worker, and no error in its
// console, in either browser.
//
//   node check.mjs ROOT    (ROOT: the source tree, with build/default and build/web)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { browserKinds, canvasPixels, handFile, launchBrowser, openPage, pixelLetters, shownOutcome } from './browser.mjs';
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

// The program on the in-memory display, in the case's directory; each case
// run once, for every browser.
const programRuns = new Map();
function runLinux(directory, name, lineEnds = 'dos') {
  const key = JSON.stringify([directory, name, lineEnds]);
  if (!programRuns.has(key)) programRuns.set(key, runProgram(directory, name, lineEnds));
  return programRuns.get(key);
}

function runProgram(directory, name, lineEnds) {
  const environment = { ...process.env, PAIRPLOT_DISPLAY: 'none', PAIRPLOT_THREADS: '1' };
  environment.PAIRPLOT_LINE_ENDS = lineEnds;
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

async function checkCase(page, label, directory, file, name, lineEnds = 'dos') {
  const expected = runLinux(directory, name, lineEnds);
  await page.evaluate((any) => {
    document.getElementById('any-line-ends').checked = any;
  }, lineEnds === 'any');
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
  // Once the run has ended, the text screen is what is shown: the graph of
  // this run or of an earlier one is gone from the page.
  const graphShown = await page.evaluate(
    () => getComputedStyle(document.getElementById('graph')).display !== 'none');
  if (graphShown) fail(label, 'the graph is still shown after the run ended');
  const shown = await shownOutcome(page);
  if (shown.screen !== expected.screen) fail(label, `screen\n${JSON.stringify(shown.screen)}\nnot\n${JSON.stringify(expected.screen)}`);
  if (shown.status !== expected.status) fail(label, `exit status ${shown.status}, the program's ${expected.status}`);
  const programNotes = await page.evaluate(() => window.pairplotProgramNotes());
  if (programNotes !== expected.notes) fail(label, `lines after the run as the program words them\n${JSON.stringify(programNotes)}\nnot\n${JSON.stringify(expected.notes)}`);
  const ownWords = checkPageWords(label, name, shown.notes, expected.notes);
  return { outcome: shown.outcome, screen: shown.screen, status: shown.status, notes: shown.notes, lineEnds, ownWords };
}

// What a page has not got: a setting, a command line, a shell, or the
// commands the program's hints name.
const notOnAPage = ['PAIRPLOT_', '=', 'shell', 'command', '|', 'pairplot -', 'unix2dos', 'dos2unix',
  'sed ', 'tail ', 'iconv', 'set ', 'run it', 'package', 'terminal', 'standard input'];

// The page's lines after a run are the program's, but for the hint, the
// last line, which the page words as its own where the program's names what
// a page has not got.
function checkPageWords(label, name, shown, programs) {
  const pageLines = shown.split('\n');
  const programLines = programs.split('\n');
  if (pageLines.length !== programLines.length) {
    fail(label, `the page shows ${pageLines.length - 1} lines after the run, the program ${programLines.length - 1}`);
    return;
  }
  const last = pageLines.length - 2; // the lines end with a line feed
  pageLines.forEach((line, i) => {
    if (line === programLines[i]) return;
    if (i !== last) {
      fail(label, `line ${i + 1}: ${line}\nnot\n${programLines[i]}`);
      return;
    }
    const words = line.replace('pairplot: ' + name.trimStart() + ': ', '').replace(/"[^"]*"/g, '');
    const foreign = notOnAPage.find((word) => words.includes(word));
    if (foreign) fail(label, `the page's hint names "${foreign}": ${line}`);
  });
  return pageLines[last] !== programLines[last];
}

// What the cases reached, so that a change to them cannot quietly drop an
// outcome: each outcome, "Error in data", each error report's number, and
// the line after a run whose scaling overflowed.
function coverage(results) {
  const seen = new Set();
  for (const result of results) {
    seen.add(result.outcome);
    if (result.screen.includes('Error in data')) seen.add('error in data');
    const report = /^Error (\d+)/m.exec(result.screen);
    if (result.outcome === 'error-report' && report) seen.add('error ' + report[1]);
    if (result.lineEnds === 'any' && result.outcome === 'complete') seen.add('any line ends');
    if (result.notes.includes('scaling it to the screen overflowed')) seen.add('overflow note');
    if (result.ownWords) seen.add('hint in the page\'s words');
  }
  return seen;
}

const required = ['complete', 'error in data', 'format', 'not-found', 'usage', 'error-report',
  'error 15', 'error 54', 'error 244', 'any line ends', 'overflow note', 'hint in the page\'s words'];

// The graph reduced to width x height as the rule for small spaces has it:
// each shown pixel the highest colour index of the pixels under it.
function reducedLetters(letters, width, height) {
  const shown = new Array(width * height).fill('0');
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const at = Math.floor((y * height) / 480) * width + Math.floor((x * width) / 640);
      if (letters[y * 640 + x] > shown[at]) shown[at] = letters[y * 640 + x];
    }
  }
  return shown.join('');
}

async function until(condition, what, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const value = await condition();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('waited in vain for ' + what);
}

// The whole way by keyboard: Tab to the file input, Enter opens the file
// chooser, any key ends the graph, Enter on Save PNG (focused then) saves
// the picture, which must be the snapshot's pixel for pixel.
async function checkKeyboardAndSave(browser, sine, named) {
  const label = named('keyboard and Save PNG');
  const { page } = await openPage(browser, pagePath);
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  for (let tab = 0; tab < 6; tab++) {
    if (await page.evaluate(() => document.activeElement?.id === 'choose')) break;
    await page.keyboard.press('Tab');
  }
  if (!(await page.evaluate(() => document.activeElement?.id === 'choose'))) {
    fail(label, 'Tab does not reach the button that chooses a file');
    return;
  }
  // The chooser is watched for before the key is pressed: puppeteer turns
  // the watch on with a message of its own, which the key must not overtake.
  const chooserOpened = page.waitForFileChooser();
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.keyboard.press('Enter');
  const chooser = await chooserOpened;
  await chooser.accept([sine.file]);
  await page.waitForFunction(() => document.body.dataset.state === 'graph', { polling: 'mutation' });
  if (!(await page.evaluate(() => document.activeElement?.id === 'graph'))) fail(label, 'the graph is not focused');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
  if (!(await page.evaluate(() => document.activeElement?.id === 'save'))) fail(label, 'Save PNG is not focused after the graph');
  await page.keyboard.press('Enter');
  const saved = await until(() => fs.readdirSync(downloads).find((n) => n.endsWith('.png')), 'the saved PNG');
  const picture = decodePng(fs.readFileSync(path.join(downloads, saved)));
  const want = pixelLetters(runLinux(sine.directory, sine.name).snapshot.rgba);
  if (saved !== 'sine.png') fail(label, `saved as ${saved}`);
  if (picture.width !== 640 || picture.height !== 480 || pixelLetters(picture.rgba) !== want) {
    fail(label, 'the saved PNG is not the snapshot');
  }
  await page.close();
}

// A long file: the page answers while it is read, Cancel ends the run at
// once (no result comes after), and the next file is drawn as ever; a file
// handed over while a long one is read takes its place.
// A file long enough to take the page a while: 3 million lines, 40 MB.
function longFile() {
  const long = path.join(work, 'long.dat');
  if (!fs.existsSync(long)) {
    const lines = [];
    for (let i = 0; i < 3000000; i++) lines.push(`${i},${(i * 7919) % 1000}`);
    fs.writeFileSync(long, lines.join('\r\n'));
  }
  return long;
}

// Three times the long file, so that each pass outlasts the progress bar's
// delay.
function longerFile() {
  const longer = path.join(work, 'longer.dat');
  if (!fs.existsSync(longer)) {
    const long = fs.readFileSync(longFile());
    fs.writeFileSync(longer, Buffer.concat([long, Buffer.from('\r\n'), long, Buffer.from('\r\n'), long]));
  }
  return longer;
}

async function checkCancel(browser, sine, named) {
  const label = named('Cancel');
  const { page } = await openPage(browser, pagePath);
  const long = longFile();
  const input = await page.$('#pick');
  await input.uploadFile(long);
  await page.waitForFunction(() => document.body.dataset.state === 'running', { polling: 'mutation' });
  const answered = Date.now();
  const visible = await page.evaluate(() => !document.getElementById('cancel').hidden);
  if (!visible) fail(label, 'no Cancel button while the file is read');
  await page.click('#cancel');
  const state = await page.evaluate(() => document.body.dataset.state);
  if (state !== 'cancelled') fail(label, `state ${state} after Cancel`);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const after = await page.evaluate(() => [document.body.dataset.state, Number(document.body.dataset.runs || 0)]);
  if (after[0] !== 'cancelled' || after[1] !== 0) fail(label, `after Cancel: state ${after[0]}, ${after[1]} runs ended`);
  if (Date.now() - answered > 10000) fail(label, 'the page did not answer while the file was read');
  if ((await handFile(page, sine.file)) !== 'graph') fail(label, 'no graph for the file after a Cancel');
  await page.keyboard.press('x');
  await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
  // A file handed over while another is read replaces it: the graph shown
  // is the second file's.
  await input.uploadFile(long);
  await page.waitForFunction(() => document.body.dataset.state === 'running', { polling: 'mutation' });
  if ((await handFile(page, sine.file)) !== 'graph') fail(label, 'no graph for a file handed over during another');
  const want = pixelLetters(runLinux(sine.directory, sine.name).snapshot.rgba);
  if ((await canvasPixels(page)).letters !== want) fail(label, 'the graph is not that of the file handed over last');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  if ((await page.evaluate(() => document.body.dataset.state)) !== 'graph') fail(label, 'the first file\'s run came back');
  await page.close();
}

// A long file shows a bar with an accessible name for each pass, from what
// the engine has read, with Cancel beside it; a short one shows none; the
// bar is gone when the graph shows.
async function checkProgress(browser, sine, named) {
  const label = named('progress');
  const { page } = await openPage(browser, pagePath);
  const longer = longerFile();
  // Every name the bar is given, shown or not yet.
  await page.evaluate(() => {
    window.barNames = [];
    const bar = document.getElementById('progress-bar');
    new MutationObserver(() => window.barNames.push(bar.getAttribute('aria-label')))
      .observe(bar, { attributes: true, attributeFilter: ['aria-label'] });
  });
  const input = await page.$('#pick');
  await input.uploadFile(longer);
  const seen = new Set();
  let shownAt = 0;
  let last = 0;
  for (;;) {
    const now = await page.evaluate(() => {
      const bar = document.getElementById('progress-bar');
      return { state: document.body.dataset.state, shown: !bar.hidden, value: bar.value,
        name: bar.getAttribute('aria-label'), cancel: !document.getElementById('cancel').hidden };
    });
    if (now.state !== 'running') {
      if (now.shown) fail(label, 'the bar is still shown with the graph');
      break;
    }
    if (now.shown) {
      if (now.value < last) fail(label, `the bar went back from ${last} to ${now.value}`);
      last = now.value;
      shownAt = shownAt || Date.now();
      if (!/^Pass [12] of 2, .*: longer\.dat$/.test(now.name)) fail(label, `the bar is named ${now.name}`);
      if (!now.cancel) fail(label, 'no Cancel beside the bar');
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  if (!shownAt) fail(label, 'no bar for a long file');
  for (const name of await page.evaluate(() => window.barNames)) {
    const pass = /^Pass ([12]) of 2/.exec(name);
    if (pass) seen.add(pass[1]);
  }
  if (!seen.has('1') || !seen.has('2')) fail(label, `the bar named the passes ${[...seen].join(', ') || 'never'}`);
  if (last <= 0.5) fail(label, `the bar reached ${last} at most`);
  await page.keyboard.press('x');
  await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
  // A file drawn at once shows no bar.
  await handFile(page, sine.file);
  if (await page.evaluate(() => !document.getElementById('progress-bar').hidden)) fail(label, 'a bar for a short file');
  await page.close();
}

// A file changed on disk after it was chosen: a browser that refuses to read
// it (Chromium) gets the page's own words and a cleared screen before the
// run, or, once the run has read some of it, the program's ending after a
// read fault with the page's line saying what happened; one that reads the
// file as it now is (Firefox) draws what the program draws of it now.
async function checkChangedFile(browser, sine, named) {
  const label = named('a file that changes');
  const { page } = await openPage(browser, pagePath);
  await handFile(page, sine.file);
  await page.keyboard.press('x');
  await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
  // Chosen, then changed, then handed to the page (dropped on it).
  const directory = fs.mkdtempSync(path.join(work, 'changing-'));
  const changing = path.join(directory, 'changing.dat');
  fs.writeFileSync(changing, '1,2\r\n3,4\r\n5,1\r\n');
  const chosenSize = fs.statSync(changing).size;
  const chromium = (await browser.version()).startsWith('Chrome');
  await page.evaluate(() => {
    const aside = document.createElement('input');
    aside.type = 'file';
    aside.id = 'aside';
    aside.hidden = true;
    document.body.append(aside);
  });
  await (await page.$('#aside')).uploadFile(changing);
  // A change as a person makes it, a while after the choice: a browser that
  // watches for changes tells them by the file's time.
  const later = () => Date.now() / 1000 + 60;
  fs.writeFileSync(changing, '9,9\r\n8,8\r\n7,1\r\n6,4\r\n');
  fs.utimesSync(changing, later(), later());
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(document.getElementById('aside').files[0]);
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => document.body.dataset.state !== 'running', { polling: 'mutation', timeout: 30000 });
  const before = await page.evaluate(() => ({
    state: document.body.dataset.state, outcome: document.body.dataset.outcome,
    line: document.getElementById('progress').textContent, screen: document.getElementById('screen').textContent,
    notes: document.getElementById('notes').textContent, shown: !document.getElementById('outcome').hidden,
  }));
  if (before.outcome === 'failure') {
    if (!/^The browser would not read changing\.dat \(/.test(before.line) || before.line.includes('PAIRPLOT_')) fail(label, `said: ${before.line}`);
    if (before.screen !== '' || before.notes !== '' || before.shown) fail(label, 'the last run\'s screen is still shown');
  } else if (before.state === 'graph') {
    // The browser's file keeps the size it had when chosen: what is read is
    // the file as it now is, up to that size.
    const now = path.join(directory, 'now');
    fs.mkdirSync(now);
    fs.writeFileSync(path.join(now, 'changing.dat'), fs.readFileSync(changing).subarray(0, chosenSize));
    const want = pixelLetters(runLinux(now, 'changing.dat').snapshot.rgba);
    if ((await canvasPixels(page)).letters !== want) fail(label, 'the graph is not the program\'s of the file as it is now');
    await page.keyboard.press('x');
  } else {
    fail(label, `state ${before.state}, outcome ${before.outcome}`);
  }
  if (chromium && before.outcome !== 'failure') fail(label, 'Chromium read a changed file');
  // Changed while the run reads it, in its first pass.
  const long = path.join(directory, 'long.dat');
  fs.copyFileSync(longerFile(), long);
  await (await page.$('#pick')).uploadFile(long);
  await page.waitForFunction(() => document.body.dataset.state === 'running', { polling: 'mutation' });
  await new Promise((resolve) => setTimeout(resolve, 150));
  fs.writeFileSync(long, '1,2\r\n');
  fs.utimesSync(long, later(), later());
  await page.waitForFunction(() => ['graph', 'done'].includes(document.body.dataset.state), { polling: 'mutation', timeout: 60000 });
  const during = await page.evaluate(() => ({ outcome: document.body.dataset.outcome, state: document.body.dataset.state,
    notes: document.getElementById('notes').textContent }));
  const refusedLine = /pairplot: long\.dat: the browser would not read the file from byte \d+ on, .*choose it again/;
  if (refusedLine.test(during.notes) && !['format', 'error-report', 'not-found'].includes(during.outcome)) {
    fail(label, `a refused read ended in ${during.outcome}`);
  }
  if (chromium && !refusedLine.test(during.notes)) {
    fail(label, `no line for the read refused: ${during.state} ${during.outcome} ${during.notes}`);
  }
  await page.close();
}

// The clipboard's PNG, read back in the page and decoded here.
async function clipboardPicture(page) {
  const base64 = await page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    const item = items.find((i) => i.types.includes('image/png'));
    if (!item) return null;
    const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  });
  return base64 ? decodePng(Buffer.from(base64, 'base64')) : null;
}

// Pasted text runs as PASTED.DAT, by Ctrl+V and by the Paste data button;
// Copy picture and Save PNG work by pointer while the graph is shown,
// leaving it shown, and by keyboard after it; the clipboard's picture and
// the saved one are the snapshot's, pixel for pixel.
async function checkPasteAndCopy(browser, sine, named) {
  const label = named('paste and copy');
  const { page } = await openPage(browser, pagePath);
  await browser.defaultBrowserContext().overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const want = pixelLetters(runLinux(sine.directory, sine.name).snapshot.rgba);
  const text = fs.readFileSync(sine.file, 'latin1');
  const samePicture = (picture) => picture && picture.width === 640 && picture.height === 480 && pixelLetters(picture.rgba) === want;
  // Ctrl+V: the paste the browser delivers, with the text on it.
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.setData('text/plain', data);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true }));
  }, text);
  await page.waitForFunction(() => document.body.dataset.state === 'graph', { polling: 'mutation', timeout: 30000 });
  if (!(await page.evaluate(() => document.getElementById('graph').getAttribute('aria-label').includes('PASTED.DAT')))) {
    fail(label, 'the pasted text is not named PASTED.DAT');
  }
  if ((await canvasPixels(page)).letters !== want) fail(label, 'the pasted text\'s graph is not the file\'s');
  await page.click('#copy');
  const copied = await until(() => clipboardPicture(page), 'the picture on the clipboard');
  if (!samePicture(copied)) fail(label, 'the copied picture is not the snapshot');
  await page.click('#save');
  const saved = await until(() => fs.readdirSync(downloads).find((n) => n.endsWith('.png')), 'the saved PNG');
  if (saved !== 'PASTED.png') fail(label, `saved as ${saved}`);
  if (!samePicture(decodePng(fs.readFileSync(path.join(downloads, saved))))) fail(label, 'the saved picture is not the snapshot');
  if ((await page.evaluate(() => document.body.dataset.state)) !== 'graph') fail(label, 'Copy or Save ended the graph');
  await page.keyboard.press('x');
  await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
  // After the graph, from the keyboard.
  await page.evaluate(() => navigator.clipboard.writeText('nothing'));
  await page.focus('#copy');
  await page.keyboard.press('Enter');
  if (!samePicture(await until(() => clipboardPicture(page), 'the picture copied by keyboard'))) {
    fail(label, 'the picture copied by keyboard is not the snapshot');
  }
  // The Paste data button reads the clipboard's text.
  await page.evaluate((data) => navigator.clipboard.writeText(data), text);
  const before = await page.evaluate(() => Number(document.body.dataset.runs || 0));
  await page.click('#paste');
  await page.waitForFunction((runs) => document.body.dataset.state === 'graph' || Number(document.body.dataset.runs || 0) > runs,
    { polling: 'mutation', timeout: 30000 }, before);
  if ((await canvasPixels(page)).letters !== want) fail(label, 'the Paste data button\'s graph is not the file\'s');
  await page.close();
}

// A window smaller than the graph: the canvas is the largest fit of the
// same shape, and no lit pixel vanishes.
async function checkSmallWindow(browser, sine, named) {
  const label = named('small window');
  const { page } = await openPage(browser, pagePath, { width: 520, height: 460 });
  if ((await handFile(page, sine.file)) !== 'graph') {
    fail(label, 'no graph');
    return;
  }
  const shown = await canvasPixels(page);
  const space = await page.evaluate(() => {
    const top = document.getElementById('display').getBoundingClientRect().top;
    return { width: document.documentElement.clientWidth - 32, height: window.innerHeight - top - 40 };
  });
  const units = Math.min(Math.floor(space.width / 4), Math.floor(space.height / 3));
  const want = pixelLetters(runLinux(sine.directory, sine.name).snapshot.rgba);
  if (shown.width !== 4 * units || shown.height !== 3 * units) {
    fail(label, `canvas ${shown.width} x ${shown.height} in a space of ${space.width} x ${space.height}`);
  } else if (shown.letters !== reducedLetters(want, shown.width, shown.height)) {
    fail(label, 'the reduced picture is not the snapshot reduced');
  }
  const box = await page.evaluate(() => {
    const r = document.getElementById('graph').getBoundingClientRect();
    return { bottom: r.bottom, right: r.right, width: r.width };
  });
  if (box.bottom > 460 || box.right > 520 || box.width !== shown.width) fail(label, `the graph is not all in view: ${JSON.stringify(box)}`);
  await page.close();
}

// Every case, the keyboard, Cancel and the small window in one browser.
async function checkBrowser(kind, cases, sine) {
  const browser = await launchBrowser(kind);
  const label = (what) => `${kind}: ${what}`;
  try {
    const { page, requests, errors } = await openPage(browser, pagePath);
    const results = [];
    for (const [index, testCase] of cases.entries()) {
      const caseLabel = label(`case ${index} ${JSON.stringify(testCase.name)}${testCase.lineEnds ? ' (' + testCase.lineEnds + ')' : ''}`);
      results.push(await checkCase(page, caseLabel, testCase.directory, testCase.file, testCase.name, testCase.lineEnds));
    }
    const seen = coverage(results);
    for (const outcome of required) if (!seen.has(outcome)) fail(label('coverage'), `no case reached ${outcome}`);
    const own = 'file://' + pagePath;
    const foreign = requests.filter((url) => url !== own && !url.startsWith('blob:'));
    if (foreign.length > 0) fail(label('network'), `requests to ${foreign.join(', ')}`);
    const resources = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    if (resources.some((url) => !url.startsWith('blob:'))) fail(label('network'), `resources ${resources.join(', ')}`);
    for (const error of errors) fail(label('page'), `script error: ${error}`);
    const checks = [['Cancel', checkCancel], ['progress', checkProgress], ['a file that changes', checkChangedFile],
      ['small window', checkSmallWindow], ['small screens', checkSmallScreens]];
    // The downloads and the clipboard's permissions are set through the
    // DevTools protocol, Chromium's.
    if (kind === 'chromium') {
      checks.unshift(['keyboard and Save PNG', checkKeyboardAndSave], ['paste and copy', checkPasteAndCopy]);
    }
    for (const [what, check] of checks) {
      try {
        await check(browser, sine, label);
      } catch (error) {
        fail(label(what), error.stack);
      }
    }
    console.log(`${kind} ${await browser.version()}: ${cases.length} files, outcomes reached: ${[...seen].sort().join(', ')}; ` +
      `${requests.length} requests, all the page's own (its file, its workers)`);
  } finally {
    await browser.close();
  }
}

// The graph enlarged to width x height by any factor: each shown pixel the
// pixel under it, so that every pixel of the picture is shown.
function enlargedLetters(letters, width, height) {
  const shown = new Array(width * height);
  for (let y = 0; y < height; y++) {
    const row = Math.floor((y * 480) / height) * 640;
    for (let x = 0; x < width; x++) shown[y * width + x] = letters[row + Math.floor((x * 640) / width)];
  }
  return shown.join('');
}

// A phone and a tablet: the graph across the page's width in the display's
// own pixels, every pixel of the snapshot shown, and the page no wider than
// the screen.
async function checkSmallScreens(browser, sine, named) {
  const want = pixelLetters(runLinux(sine.directory, sine.name).snapshot.rgba);
  for (const screen of [
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, least: 0.85 },
    { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true, least: 0.8 },
  ]) {
    const label = named(`${screen.width} x ${screen.height} x ${screen.deviceScaleFactor}`);
    const { least, ...viewport } = screen;
    const { page } = await openPage(browser, pagePath, viewport);
    if ((await handFile(page, sine.file)) !== 'graph') {
      fail(label, 'no graph');
      await page.close();
      continue;
    }
    const shown = await canvasPixels(page);
    const layout = await page.evaluate(() => {
      const r = document.getElementById('graph').getBoundingClientRect();
      return { width: r.width, height: r.height, page: document.documentElement.clientWidth,
        scroll: document.documentElement.scrollWidth, ratio: window.devicePixelRatio };
    });
    if (layout.width < least * layout.page) fail(label, `the graph is ${layout.width} of the page's ${layout.page} CSS pixels`);
    if (layout.scroll > layout.page) fail(label, `the page scrolls sideways: ${layout.scroll} in ${layout.page}`);
    // Drawn in the display's pixels: by a whole factor the canvas holds the
    // picture and is shown in square blocks; otherwise it holds the pixels shown.
    const devicePixels = Math.round(layout.width * layout.ratio);
    const whole = devicePixels % 640 === 0;
    const expected = whole ? want : enlargedLetters(want, shown.width, shown.height);
    if (whole ? shown.width !== 640 : Math.abs(shown.width - layout.width * layout.ratio) > 0.5) {
      fail(label, `canvas ${shown.width} x ${shown.height} shown ${layout.width} CSS pixels wide`);
    } else if (shown.letters !== expected) {
      fail(label, 'not every pixel of the snapshot is shown as it is');
    }
    await page.close();
  }
}

async function main() {
  const examples = fs.readdirSync(path.join(root, 'examples')).filter((n) => n.endsWith('.dat'));
  const cases = [
    ...examples.map((name) => ({ name, bytes: fs.readFileSync(path.join(root, 'examples', name)) })),
    ...generatedCases(),
  ].map((testCase, index) => ({ ...testCase, ...placeCase(index, testCase) }));
  const sine = { name: 'sine.dat', ...placeCase('sine', { name: 'sine.dat', bytes: fs.readFileSync(path.join(root, 'examples/sine.dat')) }) };
  try {
    for (const kind of browserKinds) {
      try {
        await checkBrowser(kind, cases, sine);
      } catch (error) {
        fail(kind, error.stack);
      }
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
  const total = 7 * browserKinds.length + 2;
  const failed = new Set(failures.map((f) => f.split(':').slice(0, 2).join(':'))).size;
  console.log(failures.length === 0 ? `${total} passed, 0 failed` : `${Math.max(0, total - failed)} passed, ${failed} failed`);
  process.exit(failures.length === 0 ? 0 : 1);
}

await main();
