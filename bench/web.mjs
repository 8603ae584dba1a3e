// The page's speed beside the program's, side by side in one run: for the
// series and scatter files of bench/generate, in headless Chromium and in
// headless Firefox, the page's time from the file handed to it (its file
// input's change) to the graph on the canvas, as the page itself measures it
// (window.pairplotTimings), and the program's whole run with one thread
// (PAIRPLOT_THREADS=1, the in-memory display), the two taking turns. Prints
// the median and the range of each, and the page's median over the
// program's.
//
//   node bench/web.mjs [--runs N] [--sizes 1e5,1e6] [--shapes series,scatter]
//                      [--browsers chromium,firefox]
// (bench/web runs it after building what it needs.)
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { launchBrowser, openPage, handFile } = await import(path.join(root, 'tests/web/browser.mjs'));

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const runs = Number(option('runs', '7'));
const sizes = option('sizes', '1e5,1e6').split(',');
const shapes = option('shapes', 'series,scatter').split(',');
const browsers = option('browsers', 'chromium,firefox').split(',');
const program = path.join(root, 'build/default/app/pairplot');

// The data files bench/run uses, made the same way.
function dataFile(shape, size) {
  const directory = path.join(root, 'bench/data');
  fs.mkdirSync(directory, { recursive: true });
  const file = path.join(directory, `${shape}-${size}.DAT`.toUpperCase());
  if (!fs.existsSync(file)) {
    const generator = path.join(root, 'build/default/bench/generate');
    execFileSync(generator, [shape, String(Number(size)), file + '.part']);
    fs.renameSync(file + '.part', file);
  }
  return file;
}

// The program's whole run on the file, with one thread: milliseconds.
function programTime(file) {
  const environment = { ...process.env, PAIRPLOT_DISPLAY: 'none', PAIRPLOT_THREADS: '1' };
  delete environment.PAIRPLOT_SNAPSHOT;
  delete environment.PAIRPLOT_SCREEN;
  const start = process.hrtime.bigint();
  const run = spawnSync(program, [path.basename(file)], { cwd: path.dirname(file), env: environment, input: '' });
  const milliseconds = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`the program ended with ${run.status} on ${file}`);
  return milliseconds;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const summary = (times) =>
  `median ${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)})`;

console.log(`the page and the program (PAIRPLOT_THREADS=1) side by side, ${runs} runs each, taking turns; ` +
  'the page from the file handed over to the graph on the canvas');
for (const kind of browsers) {
  const browser = await launchBrowser(kind);
  try {
    const { page } = await openPage(browser, path.join(root, 'build/web/pairplot.html'));
    for (const shape of shapes) {
      for (const size of sizes) {
        const file = dataFile(shape, size);
        const pageTimes = [];
        const programTimes = [];
        for (let run = 0; run < runs; run++) {
          programTimes.push(programTime(file));
          if ((await handFile(page, file)) !== 'graph') throw new Error(`no graph for ${file}`);
          pageTimes.push(await page.evaluate(() => window.pairplotTimings.at(-1)[1]));
          await page.keyboard.press('x');
          await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
        }
        const megabytes = (fs.statSync(file).size / 1e6).toFixed(1);
        console.log(`${kind} ${await browser.version()} ${shape} ${size} (${megabytes} MB): ` +
          `page ${summary(pageTimes)}, program ${summary(programTimes)}, ` +
          `page / program ${(median(pageTimes) / median(programTimes)).toFixed(2)}`);
      }
    }
  } finally {
    await browser.close();
  }
}
