// The page's speed in headless Chromium: from the file handed to the page
// (its file input's change) to the graph on the canvas, for the series and
// scatter files of bench/generate, as the page itself measures it
// (window.pairplotTimings). Prints the median and the range of the runs.
//
//   node bench/web.mjs [--runs N] [--sizes 1e5,1e6] [--shapes series,scatter]
// (bench/web runs it after building what it needs.)
import { execFileSync } from 'node:child_process';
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

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, path.join(root, 'build/web/pairplot.html'));
  console.log(`the page in headless Chromium, ${runs} runs a file: milliseconds from the file handed over to the graph on the canvas`);
  for (const shape of shapes) {
    for (const size of sizes) {
      const file = dataFile(shape, size);
      const times = [];
      for (let run = 0; run < runs; run++) {
        if ((await handFile(page, file)) !== 'graph') throw new Error(`no graph for ${file}`);
        times.push(await page.evaluate(() => window.pairplotTimings.at(-1)[1]));
        await page.keyboard.press('x');
        await page.waitForFunction(() => document.body.dataset.state === 'done', { polling: 'mutation' });
      }
      const megabytes = (fs.statSync(file).size / 1e6).toFixed(1);
      console.log(`${shape} ${size} (${megabytes} MB): median ${median(times).toFixed(0)} ms, ` +
        `${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}`);
    }
  }
} finally {
  await browser.close();
}
