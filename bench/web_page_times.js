// Times of the browser page in headless Chromium: the page's size, load to the first prompt, and
// Enter to the map (the next key wait) for TEST.CSV and the 128 x 128 sample, served as most
// servers do (the program on one thread) and cross-origin isolated as the README says to serve it
// (on threads). Enter comes twice over: typed at once at the first prompt, as no person types,
// and once the page's warm-up has ended, as after a person has read the prompt. With the native
// binary, its whole run on FIELD128.CSV (the same answers, --screen=none, the PNG written) is
// timed in turn with the page's runs, and the ratios to its median are printed. Each figure is
// the median of several fresh loads; the page's runs and the native ones are interleaved.
//   node bench/web_page_times.js [PAGE_DIR] [RUNS] [GRIDLEVS]
// The last line, "summary ...", gives the figures for scripts/bench-peers.sh.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, spawnSync } = require('child_process');
const chromium = require('../tests/browser/chromium.js');

const pageDir = path.resolve(process.argv[2] || 'build-web/page');
const runs = Number(process.argv[3] || 5);
const native = process.argv[4] ? path.resolve(process.argv[4]) : null;
const samples = path.join(__dirname, '../samples');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// One whole native run, as a script uses the program: ms from start to exit.
function nativeRun(work) {
  const start = process.hrtime.bigint();
  const result = spawnSync(native, ['--screen=none', `--snapshot=${path.join(work, 'native.png')}`],
    { cwd: samples, input: 'FIELD128.CSV\nE\n', stdio: ['pipe', 'ignore', 'ignore'] });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`${native} ended with status ${result.status}`);
  return ms;
}

function serve(servers, ...options) {
  const server = spawn('python3', [path.join(__dirname, '../tests/browser/page_server.py'), pageDir, ...options], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  servers.push(server);
  return new Promise((resolve) => {
    let output = '';
    server.stdout.on('data', (data) => {
      output += data;
      const match = output.match(/port (\d+)/);
      if (match) resolve(match[1]);
    });
  });
}

// One fresh load of the page, the file name typed and Enter: the figures of that load.
async function pageRun(browser, port, name, { cached, warm }) {
  const page = await browser.newPage();
  try {
    await page.setCacheEnabled(cached);
    await page.goto(`http://127.0.0.1:${port}/index.html`);
    await page.waitForFunction(() => gridlevsPage.state.waiting, { timeout: 60000 });
    if (warm) await page.waitForFunction(() => gridlevsPage.state.warmUp !== null, { timeout: 60000 });
    const state = await page.evaluate(() => ({ ...gridlevsPage.state }));
    await page.keyboard.type(name);
    const keys = await page.evaluate(() => gridlevsPage.state.keys);
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      (n) => gridlevsPage.state.waiting && gridlevsPage.state.keysAtWait === n + 1, { timeout: 120000 }, keys);
    const map = await page.evaluate(() => gridlevsPage.state.lastWaitTime - gridlevsPage.state.lastKeyTime);
    return { load: state.firstWait, warmedUp: state.warmedUp, warmUp: state.warmUp, threads: state.threads, map };
  } finally {
    await page.close();
  }
}

async function main() {
  const why = chromium.unavailable();
  if (why) throw new Error(why);
  const servers = [];
  const ways = [{ how: 'one thread', port: await serve(servers) }];
  // The program on threads, where the page was built with it (make web builds both).
  if (fs.existsSync(path.join(pageDir, 'gridlevs-mt.wasm'))) ways.push({ how: 'isolated', port: await serve(servers, '--isolated') });
  else console.log(`no gridlevs-mt.wasm in ${pageDir}: the page cross-origin isolated is not timed`);
  const names = ['TEST.CSV', 'FIELD128.CSV'];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlevs-page-times-'));
  const nativeTimes = [];
  const browser = await chromium.launch();
  try {
    for (const way of ways) {
      way.load = [];
      way.warmedUp = [];
      way.outcomes = new Set();
      for (const name of names) way[name] = { cold: [], warm: [] };
    }
    for (let run = 0; run < runs; ++run) {
      for (const way of ways) {
        for (const name of names) {
          for (const timing of ['cold', 'warm']) {
            // The first load fetches everything afresh; the native run comes between the page's.
            if (native) nativeTimes.push(nativeRun(work));
            const figures = await pageRun(browser, way.port, name, { cached: run > 0, warm: timing === 'warm' });
            way[name][timing].push(figures.map);
            way.threads = figures.threads;
            if (timing === 'cold') way.load.push(figures.load);
            if (timing === 'warm') {
              way.outcomes.add(figures.warmUp);
              if (figures.warmedUp !== null) way.warmedUp.push(figures.warmedUp);
            }
          }
        }
      }
    }
  } finally {
    await browser.close();
    for (const server of servers) server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
  const size = (file) => fs.statSync(path.join(pageDir, file)).size;
  const served = ['index.html', 'page.js', 'page_files.js', 'page_screen.js', 'page.css', 'gridlevs.js', 'gridlevs.wasm'];
  const threaded = ['gridlevs-mt.js', 'gridlevs-mt.worker.js', 'gridlevs-mt.wasm'];
  const total = served.reduce((sum, file) => sum + size(file), 0);
  console.log(`page: ${served.map((f) => `${f} ${size(f)}`).join(', ')}; ${total} bytes served`);
  const withThreads = ways.length > 1 ? `; with threads in place of gridlevs.js and .wasm: ` +
    `${threaded.map((f) => `${f} ${size(f)}`).join(', ')}` : '';
  console.log(`  (the warm-up's page_warmup.js ${size('page_warmup.js')} bytes; gridlevs-wasm.js ` +
              `${size('gridlevs-wasm.js')} bytes, loaded only from file://${withThreads})`);
  const list = (values) => values.map((t) => t.toFixed(0)).join(' ');
  const nativeMedian = native ? median(nativeTimes) : null;
  if (native) {
    console.log(`native whole run, FIELD128.CSV: ${nativeMedian.toFixed(1)} ms (median of ${nativeTimes.length}; ` +
                `${list(nativeTimes)})`);
  }
  const versus = (ms) => (nativeMedian ? ` = ${(ms / nativeMedian).toFixed(2)}x native` : '');
  const summary = [];
  for (const way of ways) {
    const label = way.how === 'isolated' ? `cross-origin isolated, ${way.threads} threads` : 'one thread';
    const warmed = way.warmedUp.length > 0 ? `, to the warm-up's end ${median(way.warmedUp).toFixed(0)} ms` : '';
    console.log(`${label}: load to the first prompt ${median(way.load).toFixed(0)} ms${warmed} (medians of ${runs};` +
                ` warm-up ${[...way.outcomes].join(', ')})`);
    for (const name of names) {
      for (const timing of ['warm', 'cold']) {
        const ms = median(way[name][timing]);
        const when = timing === 'warm' ? 'after the warm-up' : 'typed at once';
        console.log(`  Enter to the map, ${name}, ${when}: ${ms.toFixed(0)} ms${versus(ms)} ` +
                    `(median of ${runs}; ${list(way[name][timing])})`);
      }
    }
    summary.push(`${way.how === 'isolated' ? 'isolated' : 'plain'}=${median(way['FIELD128.CSV'].warm).toFixed(1)}`,
                 `${way.how === 'isolated' ? 'isolated' : 'plain'}-cold=${median(way['FIELD128.CSV'].cold).toFixed(1)}`);
  }
  if (nativeMedian) summary.push(`native=${nativeMedian.toFixed(1)}`);
  console.log(`summary ${summary.join(' ')}`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
