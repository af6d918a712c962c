// gridlevs in a real terminal emulator: xterm.js with its image addon (the terminal of VS Code,
// TERM_PROGRAM=vscode) in headless Chromium. The program runs on a pseudo-terminal as large in
// pixels as the page's terminal (tests/e2e/lib/pty_run.py); its output goes into xterm.js, and
// xterm.js's answers and the typed answers (TEST.CSV, then E) go back. A screenshot of the
// terminal at the first wait in plot mode is written to WORK_DIR/xtermjs.png, the snapshot of
// that moment to WORK_DIR/shown.png, the pseudo-terminal's size (columns, rows, width, height)
// to WORK_DIR/pty-size. Used by the inline-image test and the README's pictures.
//
// node run_in_xtermjs.js GRIDLEVS SAMPLES_DIR WORK_DIR COLUMNS ROWS [PROGRAM ARGUMENTS...]
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const chromium = require('./chromium.js');

const [gridlevs, samples, work, columnsText, rowsText, ...programArguments] =
  process.argv.slice(2);
const columns = Number(columnsText);
const rows = Number(rowsText);

function fail(message) {
  console.error(`FAIL: ${message}`);
  process.exit(1);
}

async function main() {
  const browser = await chromium.launch();
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000, deviceScaleFactor: 1 });
  await page.setContent(
    '<html><body style="margin:0;background:#000"><div id="terminal"></div></body></html>');
  await page.addStyleTag({ path: chromium.packageFile('@xterm/xterm', 'css/xterm.css') });
  await page.addScriptTag({ path: chromium.packageFile('@xterm/xterm', 'lib/xterm.js') });
  await page.addScriptTag({ path: chromium.packageFile('@xterm/addon-image', 'lib/addon-image.js') });
  const cell = await page.evaluate((columns, rows) => {
    const term = new window.Terminal({ cols: columns, rows: rows, fontSize: 15,
                                       fontFamily: 'DejaVu Sans Mono', allowProposedApi: true });
    term.loadAddon(new window.ImageAddon.ImageAddon());
    term.open(document.getElementById('terminal'));
    window.term = term;
    window.answers = [];
    term.onData((data) => window.answers.push(data));
    const dimensions = term._core._renderService.dimensions.css.cell;
    return { width: dimensions.width, height: dimensions.height };
  }, columns, rows);
  const width = Math.round(cell.width * columns);
  const height = Math.round(cell.height * rows);

  fs.writeFileSync(path.join(work, 'pty-size'), `${columns} ${rows} ${width} ${height}\n`);

  const snapshot = path.join(work, 'snap.png');
  const env = Object.assign({}, process.env, { TERM: 'xterm-256color', TERM_PROGRAM: 'vscode',
                                               COLORTERM: 'truecolor' });
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  delete env.TMUX;
  const program = spawn('python3', [path.join(__dirname, '../e2e/lib/pty_run.py'),
                                    String(columns), String(rows), String(width), String(height),
                                    gridlevs, `--snapshot=${snapshot}`, ...programArguments],
                        { cwd: samples, env, stdio: ['pipe', 'pipe', 'inherit'] });
  let shown = '';
  let exitCode = null;
  program.on('exit', (code) => { exitCode = code; });
  program.stdout.on('data', (data) => {
    shown += data.toString('latin1');
    page.evaluate((b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      window.term.write(bytes);
    }, data.toString('base64')).catch(() => {});
  });
  const relay = setInterval(async () => {
    const answers = await page.evaluate(() => window.answers.splice(0)).catch(() => []);
    for (const answer of answers) program.stdin.write(answer);
  }, 20);
  const until = async (test, what, seconds = 15) => {
    for (let i = 0; i < seconds * 20; i++) {
      if (test()) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    fail(`${what} never happened`);
  };

  await until(() => shown.includes('ENTER FILE NAME'), 'the file-name prompt');
  program.stdin.write('TEST.CSV\r');
  await until(() => fs.existsSync(snapshot), 'the snapshot');
  const seen = shown.length;
  await until(() => shown.length > seen || shown.includes('\x1b[?1049h'), 'the picture');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const box = await page.evaluate(() => {
    const r = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  await page.screenshot({ path: path.join(work, 'xtermjs.png'), clip: box });
  fs.copyFileSync(snapshot, path.join(work, 'shown.png'));  // the end writes the snapshot again
  program.stdin.write('E\r');
  await until(() => exitCode !== null, 'the end of the program');
  clearInterval(relay);
  await browser.close();
  if (exitCode !== 0) fail(`exit status ${exitCode}`);
  console.log(`xterm.js ${columns} x ${rows} cells of ${cell.width} x ${cell.height}: shot taken`);
}

main().catch((error) => fail(error.stack || String(error)));
