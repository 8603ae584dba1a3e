// Debian's Chromium or Firefox ESR, headless, driven by puppeteer-core (the
// Chrome DevTools protocol for Chromium, WebDriver BiDi for Firefox), and the
// page opened from disk in it. No browser is ever downloaded: the ones on
// this machine are used (PAIRPLOT_CHROMIUM, or chromium on the path;
// PAIRPLOT_FIREFOX, or firefox-esr on the path).
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

function browserPath(kind) {
  const variable = kind === 'firefox' ? 'PAIRPLOT_FIREFOX' : 'PAIRPLOT_CHROMIUM';
  if (process.env[variable]) return process.env[variable];
  const names = kind === 'firefox' ? ['firefox-esr', 'firefox'] : ['chromium', 'chromium-browser', 'google-chrome'];
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$0"', name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`no ${kind} found: install Debian's ${names[0]}, or set ${variable}`);
}

// The browsers the page is checked in, by the names launchBrowser takes.
export const browserKinds = ['chromium', 'firefox'];

// The browsers read the names of the files handed to them in the locale's
// character set: in the C locale (a fresh root, a container, env -i)
// Chromium cannot take "données.dat" and the page is never given it. The
// check does not lean on the caller's locale: the browsers run in UTF-8.
const browserEnvironment = { ...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8' };

export async function launchBrowser(kind = 'chromium') {
  if (kind === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: browserPath(kind),
      env: browserEnvironment,
      headless: true,
      // No update checks, telemetry or first-run pages: the page's own
      // requests are all that is seen.
      extraPrefsFirefox: {
        'app.update.enabled': false,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'toolkit.telemetry.enabled': false,
      },
    });
  }
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: browserPath(kind), env: browserEnvironment, headless: true, args });
}

// The page, opened from its file, with every request it makes recorded.
export async function openPage(browser, pagePath, viewport = { width: 1400, height: 1100 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // What the browser logs as an error: a blocked load, a broken policy.
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push('console: ' + message.text());
  });
  await page.goto('file://' + pagePath);
  await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 30000 });
  return { page, requests, errors };
}

// Hands a file to the page through its file input, as a person picking it
// does, and waits until the run shows its graph or its screen.
export async function handFile(page, path) {
  const before = await page.evaluate(() => Number(document.body.dataset.runs || 0));
  const input = await page.$('#pick');
  await input.uploadFile(path);
  await page.waitForFunction(
    (runs) => document.body.dataset.state === 'graph' || Number(document.body.dataset.runs || 0) > runs,
    { timeout: 60000, polling: 'mutation' },
    before,
  );
  return page.evaluate(() => document.body.dataset.state);
}

// The standard 16 colours of the VGA, as the snapshot writes them.
export const palette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xaa], [0x00, 0xaa, 0x00], [0x00, 0xaa, 0xaa],
  [0xaa, 0x00, 0x00], [0xaa, 0x00, 0xaa], [0xaa, 0x55, 0x00], [0xaa, 0xaa, 0xaa],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xff], [0x55, 0xff, 0x55], [0x55, 0xff, 0xff],
  [0xff, 0x55, 0x55], [0xff, 0x55, 0xff], [0xff, 0xff, 0x55], [0xff, 0xff, 0xff],
];

// RGBA pixels as one letter a pixel: its colour's index in the palette as a
// hex digit, or "?" for a colour outside it (or not opaque).
export function pixelLetters(rgba) {
  const key = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i.toString(16)]));
  let letters = '';
  for (let i = 0; i < rgba.length; i += 4) {
    letters += rgba[i + 3] === 255 ? key.get((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]) ?? '?' : '?';
  }
  return letters;
}

// The canvas's pixels in those letters, with its size.
export async function canvasPixels(page) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('graph');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
  });
  return { width: shown.width, height: shown.height, letters: pixelLetters(Buffer.from(shown.rgba, 'base64')) };
}

// What the page shows once the run is over.
export function shownOutcome(page) {
  return page.evaluate(() => ({
    screen: document.getElementById('screen').textContent,
    status: document.getElementById('exit-status').textContent,
    notes: document.getElementById('notes').textContent,
    outcome: document.body.dataset.outcome,
  }));
}
