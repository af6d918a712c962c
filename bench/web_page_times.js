// Times of the browser page in headless Chromium: the page's size, load to the first prompt, and
// Enter to the map (the next key wait) for TEST.CSV and the 128 x 128 sample, served as most
// servers do (the program on one thread) and cross-origin isolated (on threads). Each figure is
// the median of several fresh loads.
//   node bench/web_page_times.js [PAGE_DIR] [RUNS]
'use strict';

const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const chromium = require('../tests/browser/chromium.js');

const pageDir = path.resolve(process.argv[2] || 'build-web/page');
const runs = Number(process.argv[3] || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  const why = chromium.unavailable();
  if (why) throw new Error(why);
  // The page as most servers give it (one thread), and cross-origin isolated (threads).
  const serve = (...options) => {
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
  };
  const servers = [];
  const ports = { 'one thread': await serve(), threads: await serve('--isolated') };
  const browser = await chromium.launch();
  const names = ['TEST.CSV', 'FIELD128.CSV'];
  const figures = {};
  let threads = 1;
  try {
    for (const [how, port] of Object.entries(ports)) {
      figures[how] = { load: [], 'TEST.CSV': [], 'FIELD128.CSV': [] };
      for (let run = 0; run < runs; ++run) {
        for (const name of names) {
          const page = await browser.newPage();
          await page.setCacheEnabled(run > 0);  // the first load fetches everything afresh
          await page.goto(`http://127.0.0.1:${port}/index.html`);
          await page.waitForFunction(() => gridlevsPage.state.waiting, { timeout: 60000 });
          if (how === 'threads') threads = await page.evaluate(() => gridlevsPage.state.threads);
          if (name === 'TEST.CSV') figures[how].load.push(await page.evaluate(() => gridlevsPage.state.firstWait));
          await page.keyboard.type(name);
          const keys = await page.evaluate(() => gridlevsPage.state.keys);
          await page.keyboard.press('Enter');
          await page.waitForFunction(
            (n) => gridlevsPage.state.waiting && gridlevsPage.state.keysAtWait === n + 1, { timeout: 120000 }, keys);
          figures[how][name].push(await page.evaluate(() => gridlevsPage.state.lastWaitTime - gridlevsPage.state.lastKeyTime));
          await page.close();
        }
      }
    }
  } finally {
    await browser.close();
    for (const server of servers) server.kill();
  }
  const size = (file) => fs.statSync(path.join(pageDir, file)).size;
  const served = ['index.html', 'page.js', 'page_files.js', 'page.css', 'gridlevs.js', 'gridlevs.wasm'];
  const threaded = ['gridlevs-mt.js', 'gridlevs-mt.worker.js', 'gridlevs-mt.wasm'];
  const total = served.reduce((sum, file) => sum + size(file), 0);
  console.log(`page: ${served.map((f) => `${f} ${size(f)}`).join(', ')}; ${total} bytes served`);
  console.log(`  (gridlevs-wasm.js ${size('gridlevs-wasm.js')} bytes, loaded only from file://; with threads in place of` +
              ` gridlevs.js and .wasm: ${threaded.map((f) => `${f} ${size(f)}`).join(', ')})`);
  for (const [how, figure] of Object.entries(figures)) {
    const label = how === 'threads' ? `cross-origin isolated, ${threads} threads` : 'one thread';
    console.log(`${label}: load to the first prompt ${median(figure.load).toFixed(0)} ms (median of ${runs})`);
    for (const name of names) {
      console.log(`  Enter to the map, ${name}: ${median(figure[name]).toFixed(0)} ms (median of ${runs}; ` +
                  `${figure[name].map((t) => t.toFixed(0)).join(' ')})`);
    }
  }
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
