// The page's memory while it draws one file, however large: the resident
// memory of the browser's whole process tree (every process it started),
// sampled every 100 ms, before the file is handed over and at its highest
// until the graph shows; and the graph against the program's snapshot of
// the same file, pixel for pixel.
//
//   node bench/web-memory.mjs FILE [--browsers chromium,firefox]
// (make the file with build/default/bench/generate, say
//  `generate series 130000000 build/big.dat` for 2.5 GB, and remove it after)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { launchBrowser, openPage, handFile, canvasPixels, pixelLetters } = await import(path.join(root, 'tests/web/browser.mjs'));
const { decodePng } = await import(path.join(root, 'tests/web/png.mjs'));

const file = path.resolve(process.argv[2]);
const at = process.argv.indexOf('--browsers');
const browsers = (at > 0 ? process.argv[at + 1] : 'chromium,firefox').split(',');

// The resident kilobytes of a process and every process under it.
function treeKilobytes(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const pending = [pid];
  while (pending.length > 0) {
    const next = pending.pop();
    try {
      const status = fs.readFileSync(`/proc/${next}/status`, 'utf8');
      total += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    } catch {
      // gone meanwhile
    }
    pending.push(...(children.get(next) ?? []));
  }
  return total;
}

function snapshotLetters() {
  const snapshot = path.join(os.tmpdir(), `pairplot-memory-${process.pid}.png`);
  const environment = { ...process.env, PAIRPLOT_DISPLAY: 'none', PAIRPLOT_SNAPSHOT: snapshot };
  const started = Date.now();
  spawnSync(path.join(root, 'build/default/app/pairplot'), [path.basename(file)], { cwd: path.dirname(file), env: environment, input: '' });
  const seconds = (Date.now() - started) / 1000;
  const letters = pixelLetters(decodePng(fs.readFileSync(snapshot)).rgba);
  fs.rmSync(snapshot);
  return { letters, seconds };
}

const program = snapshotLetters();
const gigabytes = (fs.statSync(file).size / 2 ** 30).toFixed(2);
console.log(`${path.basename(file)}: ${gigabytes} GiB; the program drew it in ${program.seconds.toFixed(1)} s`);
for (const kind of browsers) {
  const browser = await launchBrowser(kind);
  try {
    const { page } = await openPage(browser, path.join(root, 'build/web/pairplot.html'));
    const pid = browser.process().pid;
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const before = treeKilobytes(pid);
    let highest = before;
    const sampler = setInterval(() => {
      highest = Math.max(highest, treeKilobytes(pid));
    }, 100);
    const started = Date.now();
    const state = await handFile(page, file);
    clearInterval(sampler);
    const seconds = (Date.now() - started) / 1000;
    const same = state === 'graph' && (await canvasPixels(page)).letters === program.letters;
    console.log(`${kind} ${await browser.version()}: ${state}, ${same ? 'the program\'s picture' : 'NOT the program\'s picture'}, ` +
      `${seconds.toFixed(1)} s; the browser's processes ${(before / 1024).toFixed(0)} MB before, ` +
      `${(highest / 1024).toFixed(0)} MB at most, ${((highest - before) / 1024).toFixed(0)} MB more`);
  } finally {
    await browser.close();
  }
}
