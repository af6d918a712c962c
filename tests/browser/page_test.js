// The page in headless Chromium against the native program: the same runs give the same pictures,
// pixel for pixel, and the same text cells. Run by tests/e2e/browser_page_test.sh with
// GRIDLEVS_PAGE_DIR (the built page), GRIDLEVS (the native binary) and GRIDLEVS_SOURCE_DIR.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const chromium = require('./chromium.js');

const pageDir = process.env.GRIDLEVS_PAGE_DIR;
const nativeBinary = process.env.GRIDLEVS;
const sourceDir = process.env.GRIDLEVS_SOURCE_DIR;
const samples = path.join(sourceDir, 'samples');

// --- the native program ---

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function waitFor(condition, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// The RGB bytes of a PNG file.
function rgbOfPng(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
}

// Runs the native program in `dir` with --screen=none and a snapshot, answering each of
// `answers` once the program waits for it; returns the snapshot's RGB after each answer but the
// last (the picture at the prompt that follows it) and at the end.
async function nativeSnapshots(dir, answers) {
  const snapshot = path.join(dir, 'native.png');
  fs.rmSync(snapshot, { force: true });
  const child = spawn(nativeBinary, ['--screen=none', `--snapshot=${snapshot}`], {
    cwd: dir,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  let transcript = '';
  child.stdout.on('data', (data) => {
    transcript += data;
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const pictures = [];
  let inode = null;
  for (const [i, answer] of answers.entries()) {
    child.stdin.write(`${answer}\r`);
    if (i === answers.length - 1) break;
    // The snapshot is replaced (a new file) each time the program waits in plot mode.
    await waitFor(() => {
      try {
        const now = fs.statSync(snapshot).ino;
        return now !== inode ? now : null;
      } catch {
        return null;
      }
    }, `the native snapshot after ${answer}`).then((now) => {
      inode = now;
    });
    await waitFor(() => transcript.endsWith('? '), 'the native prompt');
    pictures.push(rgbOfPng(snapshot));
  }
  child.stdin.end();
  await exited;
  pictures.push(rgbOfPng(snapshot));
  return { pictures, transcript };
}

// --- the page ---

// The program on threads, built beside the one-thread program by make web.
const threaded = fs.existsSync(path.join(pageDir, 'gridlevs-mt.wasm'));
const servers = [];
let baseUrl = null;      // the page as most servers give it
let isolatedUrl = null;  // the page cross-origin isolated: the program on threads
let browser = null;

async function serve(...options) {
  return serveFolder(pageDir, ...options);
}

async function serveFolder(dir, ...options) {
  const server = spawn('python3', [path.join(__dirname, 'page_server.py'), dir, ...options], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  servers.push(server);
  let output = '';
  server.stdout.on('data', (data) => {
    output += data;
  });
  const port = await waitFor(() => (output.match(/port (\d+)/) || [])[1], 'the file server');
  return `http://127.0.0.1:${port}/`;
}

test.before(async () => {
  baseUrl = await serve();
  isolatedUrl = await serve('--isolated');
  browser = await chromium.launch();
});

test.after(async () => {
  if (browser) await browser.close();
  for (const server of servers) server.kill();
});

// `beforeLoad` runs in the page before its own scripts, on every load.
async function openPage(url = `${baseUrl}index.html`, beforeLoad = null) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.setViewport({ width: 1400, height: 1150 });
  if (beforeLoad !== null) await page.evaluateOnNewDocument(beforeLoad);
  await page.goto(url);
  await waitForKeyWait(page);
  return page;
}

// Until the program has read every key it was given and waits for the next.
async function waitForKeyWait(page) {
  try {
    await page.waitForFunction(
      () => gridlevsPage.state.phase === 'running' && gridlevsPage.state.waiting &&
            gridlevsPage.state.keysAtWait === gridlevsPage.state.keys, { timeout: 30000 });
  } catch (error) {
    const rows = [];
    for (let row = 1; row <= 6; ++row) rows.push(await textRow(page, row));
    const state = await page.evaluate(() => JSON.stringify(gridlevsPage.state));
    throw new Error(`no key wait: ${state}\n${rows.join('\n')}\n${page.errors.join('\n')}`);
  }
}

// Types the answer and Enter, and waits until the program waits for the next key.
async function answer(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
  await waitForKeyWait(page);
}

async function ended(page) {
  await page.waitForFunction(() => gridlevsPage.state.phase === 'ended', { timeout: 30000 });
}

// The RGB bytes of what the canvas holds: the screen, or the snapshot.
async function pageRgb(page, which = 'screen') {
  const base64 = await page.evaluate((w) => gridlevsPage.rgb(w), which);
  return Buffer.from(base64, 'base64');
}

// How two RGB pictures 640 pixels wide differ, in a line: the count of differing pixels and the
// first few with both colours; null when they are the same.
function pictureDifference(actual, expected) {
  if (actual.length !== expected.length) return `${actual.length} bytes, expected ${expected.length}`;
  let count = 0;
  const first = [];
  for (let i = 0; i < actual.length; i += 3) {
    if (actual[i] === expected[i] && actual[i + 1] === expected[i + 1] && actual[i + 2] === expected[i + 2]) continue;
    count += 1;
    if (first.length < 4) {
      const colour = (b) => b.subarray(i, i + 3).toString('hex');
      first.push(`(${(i / 3) % 640}, ${Math.floor(i / 3 / 640)}) ${colour(actual)} not ${colour(expected)}`);
    }
  }
  return count === 0 ? null : `${count} pixels differ, first ${first.join(', ')}`;
}

function assertSamePicture(actual, expected, what) {
  const difference = pictureDifference(actual, expected);
  if (difference !== null) assert.fail(`${what}: ${difference}`);
}

async function textRow(page, row) {
  return page.evaluate((r) => {
    let text = '';
    for (let c = 1; c <= 80; ++c) text += String.fromCharCode(gridlevsPage.cell(r, c));
    return text.replace(/ +$/, '');
  }, row);
}

function workDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlevs-page-'));
  for (const name of fs.readdirSync(samples)) fs.copyFileSync(path.join(samples, name), path.join(dir, name));
  return dir;
}

test('TEST.CSV, M and E: the screen at each prompt and the final picture are the native ones', async () => {
  const dir = workDir();
  const native = await nativeSnapshots(dir, ['TEST.CSV', 'M', 'E']);
  const page = await openPage();
  assert.equal(await textRow(page, 1), "SAMPLE DATA IS ' TEST.CSV '");
  assert.equal(await textRow(page, 2), 'ENTER FILE NAME ?');

  await answer(page, 'TEST.CSV');
  assert.equal(await page.evaluate(() => gridlevsPage.state.mode), 'plot');
  assertSamePicture(await pageRgb(page), native.pictures[0], 'the map at the prompt');
  // What the browser shows: the canvas scaled by a whole factor, each pixel a square of it.
  const factor = await page.evaluate(() => document.getElementById('screen').clientWidth / 640);
  assert.ok(Number.isInteger(factor) && factor >= 1, `scale ${factor}`);
  const shot = path.join(dir, 'shot.png');
  await (await page.$('#screen')).screenshot({ path: shot });
  const scaled = rgbOfPng(shot);
  const sampled = Buffer.alloc(640 * 480 * 3);
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      scaled.copy(sampled, (y * 640 + x) * 3, ((y * factor) * 640 * factor + x * factor) * 3,
                  ((y * factor) * 640 * factor + x * factor) * 3 + 3);
    }
  }
  assertSamePicture(sampled, native.pictures[0], 'the screenshot of the map');

  await answer(page, 'M');
  assertSamePicture(await pageRgb(page), native.pictures[1], 'the map drawn again');

  await page.keyboard.type('E');
  await page.keyboard.press('Enter');
  await ended(page);
  assertSamePicture(await pageRgb(page, 'snapshot'), native.pictures[2], 'the final picture');
  assertSamePicture(await pageRgb(page), native.pictures[2], 'the final screen');
  // The PNG the page saves.
  const saved = path.join(dir, 'saved.png');
  fs.writeFileSync(saved, Buffer.from(await page.evaluate(() => gridlevsPage.picturePng()), 'base64'));
  assert.equal(execFileSync('identify', ['-format', '%wx%h', saved], { encoding: 'utf8' }), '640x480');
  assertSamePicture(rgbOfPng(saved), native.pictures[2], 'the saved PNG');
  assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false);
  assert.deepEqual(page.errors, []);
  await page.close();
  fs.rmSync(dir, { recursive: true });
});

test('served as bytes of no known type the program starts; missing or damaged, the page says so', async () => {
  for (const options of [['--untyped'], ...(threaded ? [['--untyped', '--isolated']] : [])]) {
    const page = await openPage(`${await serveFolder(pageDir, ...options)}index.html`);
    await answer(page, 'TEST.CSV');
    assert.equal(await page.evaluate(() => gridlevsPage.state.mode), 'plot', options.join(' '));
    assert.deepEqual(page.errors, [], options.join(' '));
    await page.close();
  }
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlevs-page-'));
  for (const name of fs.readdirSync(pageDir)) fs.copyFileSync(path.join(pageDir, name), path.join(broken, name));
  const wasm = threaded ? 'gridlevs-mt.wasm' : 'gridlevs.wasm';
  for (const [what, options, change, status] of [
    ['missing', [], () => fs.rmSync(path.join(broken, 'gridlevs.wasm')), 'gridlevs.wasm is missing: serve the page or rebuild it.'],
    ['damaged', threaded ? ['--isolated'] : [], () => fs.writeFileSync(path.join(broken, wasm), '<!doctype html>'),
     `${wasm} is not the program's WebAssembly: rebuild the page.`],
  ]) {
    change();
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${await serveFolder(broken, ...options)}index.html`);
    await page.waitForFunction(() => gridlevsPage.state.phase === 'failed');
    assert.equal(await page.$eval('#status', (e) => e.textContent), `The program could not be started here: ${status}`, what);
    assert.equal(await dropFiles(page, [['A.CSV', '1']]), 'Not added: the program that checks the names could not be started here.');
    assert.deepEqual(errors, [], what);
    await page.close();
  }
  fs.rmSync(broken, { recursive: true });
});

// --- the native program in a terminal, for the text cells ---

// The native program's screen in an 80 x 25 tmux pane after `keys` (tmux key names), once the
// screen shows `until`.
async function nativeTerminalScreen(dir, steps) {
  const socket = `gridlevs-page-${process.pid}`;
  const tmux = (...args) => execFileSync('tmux', ['-L', socket, ...args], { encoding: 'utf8' });
  const screen = () => tmux('capture-pane', '-p', '-t', 'main').split('\n');
  try {
    tmux('-f', '/dev/null', 'new-session', '-d', '-s', 'main', '-x', '80', '-y', '25',
         `cd '${dir}' && exec '${nativeBinary}'`);
    const screens = [];
    for (const { keys, until } of steps) {
      for (const key of keys) {
        tmux('send-keys', '-t', 'main', ...(key.literal ? ['-l', key.literal] : [key]));
        // A lone Esc is told from the start of a key's sequence by a pause after it.
        if (key === 'Escape') await sleep(400);
      }
      screens.push(await waitFor(() => {
        const rows = screen();
        return until.test(rows.join('\n')) ? rows : null;
      }, `the terminal to show ${until}`));
    }
    return screens;
  } finally {
    try {
      tmux('kill-server');
    } catch {
      // already gone
    }
  }
}

test('opened from a file:// address the page runs as well', async () => {
  const dir = workDir();
  const native = await nativeSnapshots(dir, ['SADDLE.CSV', 'E']);
  fs.rmSync(dir, { recursive: true });
  const page = await openPage(`file://${path.resolve(pageDir)}/index.html`);
  await answer(page, 'SADDLE.CSV');
  assertSamePicture(await pageRgb(page), native.pictures[0], 'the map');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the editing keys give the text cells the native program shows in a terminal', async () => {
  // [the key as puppeteer presses it (Control+ for a chord), as tmux sends it]
  const keys = [
    ['q', { literal: 'q' }], ['Escape', 'Escape'],  // erases the whole answer
    ...[...'abcd'].map((c) => [c, { literal: c }]),
    ['Home', 'Home'], ['Insert', 'IC'], ['x', { literal: 'x' }],  // inserted: xabcd
    ['End', 'End'], ['Backspace', 'BSpace'],                      // xabc
    ['Control+ArrowLeft', 'C-Left'], ['Delete', 'DC'],             // abc
    ['ArrowRight', 'Right'], ['ArrowRight', 'Right'], ['Control+End', 'C-End'],  // ab
    ['Tab', 'Tab'], ['z', { literal: 'z' }],                       // ab, blanks to 8, z
    ['Control+ArrowLeft', 'C-Left'], ['ArrowUp', 'Up'], ['F1', 'F1'],  // Up beeps, F1 nothing
    ['ArrowLeft', 'Left'], ['.', { literal: '.' }],                // ab     .z
  ];
  const dir = workDir();
  const [nativeAnswer, nativeReport] = await nativeTerminalScreen(dir, [
    { keys: [], until: /ENTER FILE NAME \?/ },
    { keys: keys.map(([, k]) => k), until: /ab {5}\.z/ },
    { keys: ['Enter'], until: /Hit any key/ },
  ]).then((screens) => screens.slice(1));
  fs.rmSync(dir, { recursive: true });

  const page = await openPage();
  for (const [key] of keys) {
    const chord = key.split('+');
    for (const k of chord.slice(0, -1)) await page.keyboard.down(k);
    await page.keyboard.press(chord[chord.length - 1]);
    for (const k of chord.slice(0, -1).reverse()) await page.keyboard.up(k);
  }
  await waitForKeyWait(page);
  for (let row = 1; row <= 3; ++row) {
    assert.equal(await textRow(page, row), nativeAnswer[row - 1].replace(/ +$/, ''), `row ${row}`);
  }
  assert.equal(await textRow(page, 2), 'ENTER FILE NAME ? ab     .z');
  assert.equal(await page.evaluate(() => gridlevsPage.state.beeps), 1);

  await page.keyboard.press('Enter');
  await waitForKeyWait(page);
  // The report, its address included, and the key wait, as in the terminal.
  for (let row = 1; row <= 6; ++row) {
    assert.equal(await textRow(page, row), nativeReport[row - 1].replace(/ +$/, ''), `row ${row}`);
  }
  await page.keyboard.press('q');
  await ended(page);
  assert.equal(await page.evaluate(() => gridlevsPage.state.mode), 'text');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a file from the file input or dropped on the page is drawn, and stays for the next run', async () => {
  const dir = workDir();
  const saddle = (await nativeSnapshots(dir, ['SADDLE.CSV', 'E'])).pictures[0];
  const testCsv = (await nativeSnapshots(dir, ['TEST.CSV', 'E'])).pictures[0];
  const mine = path.join(dir, 'MYGRID.CSV');
  fs.copyFileSync(path.join(samples, 'SADDLE.CSV'), mine);

  const page = await openPage();
  await (await page.$('#file-input')).uploadFile(mine);
  await page.waitForFunction(() => document.getElementById('file-list').textContent.includes('MYGRID.CSV'));
  await answer(page, 'MYGRID.CSV');
  assertSamePicture(await pageRgb(page), saddle, 'the uploaded file');
  await page.keyboard.type('E');
  await page.keyboard.press('Enter');
  await ended(page);

  // Dropped while no run is going, then a new run: both files are in the program's folder.
  await page.evaluate((text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'DROPPED.CSV'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, fs.readFileSync(path.join(samples, 'TEST.CSV'), 'latin1'));
  await page.waitForFunction(() => document.getElementById('file-list').textContent.includes('DROPPED.CSV'));
  await page.click('#again');
  await waitForKeyWait(page);
  assert.equal(await textRow(page, 2), 'ENTER FILE NAME ?');
  await answer(page, 'dropped.csv');  // found whatever the case, as on the terminal
  assertSamePicture(await pageRgb(page), testCsv, 'the dropped file');
  await page.keyboard.type('E');
  await page.keyboard.press('Enter');
  await ended(page);
  await page.click('#again');
  await waitForKeyWait(page);
  await answer(page, 'MYGRID.CSV');
  assertSamePicture(await pageRgb(page), saddle, 'the uploaded file in a later run');

  // A reload loses the run, not the files; Forget my files removes them.
  await page.reload();
  await waitForKeyWait(page);
  await answer(page, 'MYGRID.CSV');
  assertSamePicture(await pageRgb(page), saddle, 'the uploaded file after a reload');
  await page.click('#forget');
  await page.reload();
  await waitForKeyWait(page);
  assert.equal(await page.evaluate(() => document.getElementById('file-list').textContent),
               'FIELD128.CSV  SADDLE.CSV  TEST.CSV');
  assert.deepEqual(page.errors, []);
  await page.close();
  fs.rmSync(dir, { recursive: true });
});

test('a file given again while the program reads it: the map is the file as it was when opened', async () => {
  // 16 x 16 values, each with 60 000 blanks after it: a read long enough to give the page its
  // thread, when the new file comes.
  const grid = (step) => {
    const lines = ['16,16,30,0,0,0'];
    for (let i = 0; i < 256; ++i) lines.push(`${(i * step) % 31}${' '.repeat(60000)}`);
    return `${lines.join('\r\n')}\r\n`;
  };
  const dir = workDir();
  fs.writeFileSync(path.join(dir, 'SLOW.CSV'), grid(1));
  const native = await nativeSnapshots(dir, ['SLOW.CSV', 'E']);
  fs.rmSync(dir, { recursive: true });
  // The new file is given at the first moment the reading program gives the page.
  const page = await openPage(undefined, () => {
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function postMessage(...args) {
      if (window.givenAgain && gridlevsPage.state.busy === 'reading') {
        window.refusal = gridlevsPage.addFile('SLOW.CSV', window.givenAgain);
        window.givenAgain = null;
      }
      return post.apply(this, args);
    };
  });
  await page.evaluate((first, second) => {
    gridlevsPage.addFile('SLOW.CSV', first);
    window.givenAgain = second;
  }, grid(1), grid(7));
  await answer(page, 'SLOW.CSV');
  assert.deepEqual(await page.evaluate(() => [window.givenAgain, window.refusal]), [null, null], 'given again while read');
  assertSamePicture(await pageRgb(page), native.pictures[0], 'the map of the file as it was opened');
  await page.close();
});

// Drops files on the page as a user does: [name, latin1 text, a size in bytes of zeros, or
// { unreadable: the error's name } for a file that is gone or changed once it is read].
async function dropFiles(page, files) {
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const [name, content] of list) {
      transfer.items.add(new File([typeof content === 'number' ? new Uint8Array(content) : typeof content === 'string' ? content : ''], name));
    }
    const dropped = [...transfer.files];
    list.forEach(([, content], i) => {
      if (content.unreadable) dropped[i].arrayBuffer = () => Promise.reject(new DOMException('the browser says so', content.unreadable));
    });
    const event = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
    // The same File objects on every look at the list, the changed ones included.
    Object.defineProperty(transfer, 'files', { value: dropped });
    document.body.dispatchEvent(event);
  }, files);
  return addedStatus(page);
}

async function addedStatus(page) {
  await page.waitForFunction(() => !document.getElementById('status').textContent.startsWith('Adding'));
  return page.evaluate(() => document.getElementById('status').textContent);
}

// Drops real paths through the browser's own drag and drop (a folder among them).
async function dropPaths(page, paths) {
  const client = await page.createCDPSession();
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await client.send('Input.dispatchDragEvent', { type, x: 200, y: 200, data });
  }
  await page.waitForFunction(() => /^(Added|Not added)/.test(document.getElementById('status').textContent));
  await client.detach();
  return page.evaluate(() => document.getElementById('status').textContent);
}

const fileList = (page) => page.evaluate(() => document.getElementById('file-list').textContent);
const storedNames = (page) => page.evaluate(() => Object.keys(JSON.parse(localStorage.getItem('gridlevs.files') || '{}')).sort());

test('the page cannot be broken by the files given to it', async () => {
  const dir = workDir();
  const testCsv = (await nativeSnapshots(dir, ['TEST.CSV', 'E'])).pictures[0];
  const saddleText = fs.readFileSync(path.join(samples, 'SADDLE.CSV'), 'latin1');
  const page = await openPage();
  assert.equal(await page.evaluate(() => document.getElementById('forget').hidden), false, 'Forget is there');

  // Several files chosen at once: all of them added and named.
  for (const name of ['ONE.CSV', 'TWO.CSV']) fs.writeFileSync(path.join(dir, name), saddleText, 'latin1');
  await (await page.$('#file-input')).uploadFile(path.join(dir, 'ONE.CSV'), path.join(dir, 'TWO.CSV'));
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Added'));
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
               'Added "ONE.CSV", "TWO.CSV": type the name at the prompt.');
  assert.equal(await fileList(page), 'FIELD128.CSV  ONE.CSV  SADDLE.CSV  TEST.CSV  TWO.CSV');

  // Names the prompt could never open, and a file past the limit (not read): refused, said so,
  // not kept; the good one beside them is added.
  const status = await dropFiles(page, [['..', 'x'], ['', 'x'], ['a/b', 'x'], ['A,B.CSV', 'x'], ['a.b.c', 'x'], ['C:X', 'x'],
                                        ['\u20ac.CSV', 'x'], ['BIG.CSV', 17 * 1024 * 1024], ['OK.CSV', saddleText]]);
  assert.match(status, /^Added "OK.CSV": type the name at the prompt. Not added: "\.\." \(the name is a folder's\); /);
  for (const name of ['', 'a/b', 'A,B.CSV', 'a.b.c', 'C:X', '\u20ac.CSV']) assert.ok(status.includes(`"${name}" (`), `${name}: ${status}`);
  assert.ok(status.includes('"BIG.CSV" (17 MB: more than the 16 MB a file may have here)'), status);
  assert.deepEqual(await storedNames(page), ['OK.CSV', 'ONE.CSV', 'TWO.CSV']);

  // Files gone or changed after they were given, and a folder: refused in the page's own words.
  const [gone, changed] = ['NotFoundError', 'NotReadableError'].map((e) => [e, { unreadable: e }]);
  const unread = await dropFiles(page, [gone, changed, ['__proto__', saddleText]]);
  assert.equal(unread, 'Added "__proto__": type the name at the prompt. Not added: "NotFoundError" (it could not be ' +
               'read: it is no longer where it was given); "NotReadableError" (it could not be read: it changed ' +
               'after it was given; give it again).');
  fs.mkdirSync(path.join(dir, 'FOLDER'));
  fs.writeFileSync(path.join(dir, 'FOLDER', 'IN.CSV'), saddleText, 'latin1');
  assert.equal(await dropPaths(page, [path.join(dir, 'FOLDER')]),
               'Not added: "FOLDER" (it is a folder: give the files in it instead).');
  assert.deepEqual(await storedNames(page), ['OK.CSV', 'ONE.CSV', 'TWO.CSV', '__proto__']);

  // A second tab of the page adds its own file and forgets nothing of this one's.
  const other = await openPage();
  await dropFiles(other, [['OTHER.CSV', saddleText]]);
  assert.deepEqual(await storedNames(page), ['OK.CSV', 'ONE.CSV', 'OTHER.CSV', 'TWO.CSV', '__proto__']);
  await dropFiles(page, [['MORE.CSV', saddleText]]);
  assert.deepEqual(await storedNames(page), ['MORE.CSV', 'OK.CSV', 'ONE.CSV', 'OTHER.CSV', 'TWO.CSV', '__proto__']);
  await other.close();

  // A file in place of a sample, forgotten: the sample is back in the same run.
  await dropFiles(page, [['TEST.CSV', saddleText]]);
  await page.click('#forget');
  assert.equal(await fileList(page), 'FIELD128.CSV  SADDLE.CSV  TEST.CSV');
  assert.deepEqual(await storedNames(page), []);
  await answer(page, 'TEST.CSV');
  assertSamePicture(await pageRgb(page), testCsv, 'the sample TEST.CSV after Forget my files');

  // Storage from an older page with names it should never have kept: repaired on load.
  await page.evaluate((saddle) => {
    const entry = btoa(saddle);
    localStorage.setItem('gridlevs.files', JSON.stringify({ '..': entry, '.': entry, '': entry, 'a/b': entry, 'GOOD.CSV': entry, 'BAD.CSV': '%%' }));
  }, saddleText);
  await page.reload();
  await waitForKeyWait(page);
  assert.equal(await fileList(page), 'FIELD128.CSV  GOOD.CSV  SADDLE.CSV  TEST.CSV');
  assert.deepEqual(await storedNames(page), ['GOOD.CSV']);
  assert.match(await page.evaluate(() => document.getElementById('status').textContent), /^Running: type at the prompt. Dropped from your files: "\.\." \(the name is a folder's\); /);
  await page.evaluate(() => localStorage.setItem('gridlevs.files', '{not json'));
  await page.reload();
  await waitForKeyWait(page);
  assert.equal(await fileList(page), 'FIELD128.CSV  SADDLE.CSV  TEST.CSV');
  assert.equal(await page.evaluate(() => localStorage.getItem('gridlevs.files')), null);

  // Hundreds at once: every name said (the status line scrolls), and the screen stays in sight,
  // at most a few lines lower.
  const screenTop = () => page.$eval('#screen', (e) => e.getBoundingClientRect().top);
  const top = await screenTop();
  const many = await dropFiles(page, Array.from({ length: 300 }, (_, i) => [`F${i}.CSV`, saddleText]));
  assert.ok(many.includes('"F0.CSV", "F1.CSV"') && many.includes('"F299.CSV": type the name'), many);
  assert.ok(await screenTop() < top + 70, `the screen moved from ${top} to ${await screenTop()}`);
  assert.deepEqual(page.errors, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
  fs.rmSync(dir, { recursive: true });
});

test('a file that fails to load as another format gets the native hint below the screen, until the next run', async () => {
  const dir = workDir();
  const tiff = 'II*\0 not a grid';
  fs.writeFileSync(path.join(dir, 'V.TIF'), tiff, 'latin1');
  const native = execFileSync(nativeBinary, ['--screen=none'], { cwd: dir, input: 'V.TIF\n', stdio: ['pipe', 'pipe', 'pipe'] });
  assert.ok(native.toString().includes('Input past end of file'));
  // --dump reads the file as the dialogue does: its report, then the hint.
  const [nativeReport, nativeHint] = (() => {
    try {
      execFileSync(nativeBinary, ['--dump=V.TIF'], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (failure) {
      return failure.stderr.toString().trim().split('\n');
    }
    return [];
  })();
  assert.match(nativeReport, /^Input past end of file in module GRIDLEVS at address /);
  assert.match(nativeHint, /--convert=V.TIF NEW.CSV/);

  const page = await openPage();
  const hint = () => page.evaluate(() => {
    const line = document.getElementById('hint');
    return line.hidden ? null : line.textContent;
  });
  assert.equal(await hint(), null, 'no hint before a failure');
  await dropFiles(page, [['V.TIF', tiff]]);
  await answer(page, 'V.TIF');
  assert.equal(await textRow(page, 4), nativeReport);
  assert.equal(await textRow(page, 6), 'Hit any key to return to system');
  await page.keyboard.press('Enter');
  await ended(page);
  assert.equal(`gridlevs: ${await hint()}`.replace(/^gridlevs: gridlevs: /, 'gridlevs: '), nativeHint);
  await page.click('#again');
  await waitForKeyWait(page);
  assert.equal(await hint(), null, 'the hint goes with the next run');
  assert.deepEqual(page.errors, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
  fs.rmSync(dir, { recursive: true });
});

test('the Break button breaks the answer as Ctrl-Break does; Ctrl-C too', async () => {
  for (const how of ['button', 'Control+c']) {
    const page = await openPage();
    await page.keyboard.type('ab');
    if (how === 'button') {
      await page.click('#break');
    } else {
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
    }
    await waitForKeyWait(page);
    // As in a terminal: the report right after the answer, then the key wait.
    assert.equal(await textRow(page, 2), 'ENTER FILE NAME ? ab*Break*', how);
    assert.match(await textRow(page, 3), /^Hit any key to return to system$/, how);
    await page.keyboard.press('x');
    await ended(page);
    await page.close();
  }
});

// Grids whose values differ widely in size, so that the tracer and the mapping leave their
// double shortcuts for the extended evaluation: drawn in the page as on x86-64.
test('grids of widely differing values are drawn as the native program draws them', async () => {
  const dir = workDir();
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const names = [];
  for (const [n, offset] of [0, 0.001, -3e4, 1e3, 1e5, 1e6].entries()) {
    const rows = 3 + Math.floor(random() * 30);
    const cols = 3 + Math.floor(random() * 40);
    const lines = [`${rows},${cols},${offset + 40},${offset - 10},0,0`];
    for (let r = 0; r < rows; ++r) {
      const values = [];
      for (let c = 0; c < cols; ++c) {
        const v = offset + (random() * 50 - 10) * (random() < 0.2 ? 1e-4 : 1);
        values.push(v.toPrecision(2 + Math.floor(random() * 8)));
      }
      lines.push(values.join(','));
    }
    const name = `WIDE${n}.CSV`;
    fs.writeFileSync(path.join(dir, name), `${lines.join('\r\n')}\r\n`);
    names.push(name);
  }
  const page = await openPage();
  for (const name of names) {
    const native = await nativeSnapshots(dir, [name, 'E']);
    await page.evaluate((n, text) => gridlevsPage.addFile(n, text), name, fs.readFileSync(path.join(dir, name), 'latin1'));
    if ((await page.evaluate(() => gridlevsPage.state.phase)) === 'ended') {
      await page.click('#again');
      await waitForKeyWait(page);
    }
    await answer(page, name);
    await page.keyboard.type('E');
    await page.keyboard.press('Enter');
    await ended(page);
    assert.ok(!native.transcript.includes('in module'), `${name}: ${native.transcript}`);
    assertSamePicture(await pageRgb(page), native.pictures[native.pictures.length - 1], name);
  }
  await page.close();
  fs.rmSync(dir, { recursive: true });
});

test('while a long drawing goes on the page still takes keys: two breaks end it, on threads too', async () => {
  // 128 x 128 values rising steeply, 81 601 levels that each cross the grid: seconds of drawing
  // in the page on any machine, where the breaks need a twentieth of a second to be seen.
  const rows = [];
  for (let y = 127; y >= 0; --y) {
    const values = [];
    for (let x = 0; x < 128; ++x) values.push((x * 640 + y * 640 + 160 * Math.sin(x * 0.3) * Math.cos(y * 0.2)).toFixed(1));
    rows.push(values.join(','));
  }
  const text = `128,128,163200,0,0,0\r\n${rows.join('\r\n')}\r\n`;
  // The whole drawing, from the native program (the same picture, sooner).
  const dir = workDir();
  fs.writeFileSync(path.join(dir, 'STEEP.CSV'), text);
  const complete = (await nativeSnapshots(dir, ['STEEP.CSV', 'E'])).pictures[0];
  fs.rmSync(dir, { recursive: true });

  for (const url of [`${baseUrl}index.html`, ...(threaded ? [`${isolatedUrl}index.html`] : [])]) {
    const page = await openPage(url);
    await page.evaluate((t) => gridlevsPage.addFile('STEEP.CSV', t), text);
    await page.keyboard.type('STEEP.CSV');
    await page.keyboard.press('Enter');
    // Both breaks are queued while the drawing has given the page its thread (so it is under
    // way and cannot go on before they are there): it sees them the next time it looks.
    await page.evaluate(() => new Promise((resolve) => {
      const look = () => {
        if (gridlevsPage.state.busy !== 'drawing') {
          setTimeout(look, 0);
          return;
        }
        // A file refused meanwhile: its reason stays on the status line after the drawing.
        const transfer = new DataTransfer();
        transfer.items.add(new File(['1'], 'A,B.CSV'));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        document.getElementById('break').click();
        document.getElementById('break').click();
        resolve();
      };
      look();
    }));
    await waitForKeyWait(page);  // the key wait after the break report
    assert.match(await page.$eval('#status', (e) => e.textContent), /^Not added: "A,B.CSV" \(/, url);
    // The drawing stopped partway: fewer of its levels are on the screen.
    const below = (rgb) => rgb.subarray(640 * 96 * 3);
    assert.ok(pictureDifference(below(await pageRgb(page)), below(complete)) !== null,
              `${url}: the picture after two breaks is the whole drawing`);
    await page.keyboard.press('x');
    await ended(page);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('cross-origin isolated, the page traces on threads and draws the native pictures', {
  skip: !threaded && 'the page was built without its program on threads',
}, async () => {
  const dir = workDir();
  // The workers the page has started and not yet ended: each run's threads end with the run.
  const page = await openPage(`${isolatedUrl}index.html`, () => {
    const Started = window.Worker;
    window.liveWorkers = 0;
    window.Worker = function Worker(...args) {
      const worker = new Started(...args);
      window.liveWorkers += 1;
      const terminate = worker.terminate.bind(worker);
      worker.terminate = () => {
        window.liveWorkers -= 1;
        terminate();
      };
      return worker;
    };
  });
  const threads = await page.evaluate(() => gridlevsPage.state.threads);
  assert.equal(threads, Math.max(1, Math.min(os.availableParallelism ? os.availableParallelism() : os.cpus().length, 8)));
  for (const name of ['FIELD128.CSV', 'TEST.CSV']) {
    const native = await nativeSnapshots(dir, [name, 'M', 'E']);
    if ((await page.evaluate(() => gridlevsPage.state.phase)) === 'ended') {
      await page.click('#again');
      await waitForKeyWait(page);
    }
    await answer(page, name);
    assertSamePicture(await pageRgb(page), native.pictures[0], `${name} on ${threads} threads`);
    await answer(page, 'M');
    assertSamePicture(await pageRgb(page), native.pictures[1], `${name} drawn again`);
    await page.keyboard.type('E');
    await page.keyboard.press('Enter');
    await ended(page);
  }
  for (let run = 0; run < 3; ++run) {
    await page.click('#again');
    await waitForKeyWait(page);
    await page.keyboard.press('Escape');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await waitForKeyWait(page);
    await page.keyboard.press('x');
    await ended(page);
  }
  await page.waitForFunction(() => gridlevsPage.state.warmUp !== null);
  await page.waitForFunction((most) => window.liveWorkers <= most, { timeout: 5000 }, threads).catch(() => {});
  assert.ok(await page.evaluate(() => window.liveWorkers) <= threads, `${await page.evaluate(() => window.liveWorkers)} workers after 5 runs`);
  assert.deepEqual(page.errors, []);
  await page.close();
  fs.rmSync(dir, { recursive: true });
});

test('the warm-up changes nothing the user sees: the prompt stays, then the maps are the native ones', async () => {
  const dir = workDir();
  const native = await nativeSnapshots(dir, ['FIELD128.CSV', 'E']);
  for (const url of [baseUrl, ...(threaded ? [isolatedUrl] : [])]) {
    const page = await openPage(`${url}index.html`);
    const before = { screen: await pageRgb(page), status: await page.$eval('#status', (e) => e.textContent) };
    await page.waitForFunction(() => gridlevsPage.state.warmUp !== null, { timeout: 60000 });
    const state = await page.evaluate(() => ({ ...gridlevsPage.state }));
    assert.equal(state.warmUp, 'finished', url);
    assert.ok(state.warmedUp >= state.firstWait);
    assert.deepEqual([state.waits, state.keys, state.beeps, state.mode], [1, 0, 0, 'text']);
    assertSamePicture(await pageRgb(page), before.screen, 'the first prompt after the warm-up');
    assert.equal(await page.$eval('#status', (e) => e.textContent), before.status);
    assert.equal(await page.$eval('#hint', (e) => e.hidden), true);
    await answer(page, 'FIELD128.CSV');
    assertSamePicture(await pageRgb(page), native.pictures[0], `the map after the warm-up (${url})`);
    await page.keyboard.type('E');
    await page.keyboard.press('Enter');
    await ended(page);
    assertSamePicture(await pageRgb(page, 'snapshot'), native.pictures[1], 'the final picture');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
  fs.rmSync(dir, { recursive: true });
});

test('an error raised while a map is drawn is reported as the native program reports it', async () => {
  const text = '2,2,1e38,-1e38,0,0\r\n3.4e38,-3.4e38\r\n-3.4e38,3.4e38\r\n';
  const dir = workDir();
  fs.writeFileSync(path.join(dir, 'OVF.CSV'), text);
  const snapshot = path.join(dir, 'native.png');
  const transcript = execFileSync(nativeBinary, ['--screen=none', `--snapshot=${snapshot}`],
                                  { cwd: dir, input: 'OVF.CSV\r\r', encoding: 'latin1' });
  assert.match(transcript, / in module /);
  const native = rgbOfPng(snapshot);
  fs.rmSync(dir, { recursive: true });
  const page = await openPage();
  await page.evaluate((t) => gridlevsPage.addFile('OVF.CSV', t), text);
  await answer(page, 'OVF.CSV');
  // The report's row (the key wait's line below it is not in the native snapshot).
  const reportRows = (rgb) => rgb.subarray(0, 640 * 32 * 3);
  assertSamePicture(reportRows(await pageRgb(page)), reportRows(native), 'the report');
  await page.keyboard.press('x');
  await ended(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// --- the extended type's stored pictures, as grid files ---

// std::mt19937, as the stored pictures' grids are drawn with it.
function mt19937(seed) {
  const state = new Uint32Array(624);
  state[0] = seed >>> 0;
  for (let i = 1; i < 624; ++i) {
    const previous = state[i - 1] ^ (state[i - 1] >>> 30);
    state[i] = (Math.imul(1812433253, previous) + i) >>> 0;
  }
  let index = 624;
  return () => {
    if (index >= 624) {
      for (let i = 0; i < 624; ++i) {
        const y = (state[i] & 0x80000000) | (state[(i + 1) % 624] & 0x7fffffff);
        state[i] = state[(i + 397) % 624] ^ (y >>> 1) ^ (y & 1 ? 0x9908b0df : 0);
      }
      index = 0;
    }
    let y = state[index++];
    y ^= y >>> 11;
    y ^= (y << 7) & 0x9d2c5680;
    y ^= (y << 15) & 0xefc60000;
    y ^= y >>> 18;
    return y >>> 0;
  };
}

const floatBits = new DataView(new ArrayBuffer(4));
function floatOfBits(bits) {
  floatBits.setUint32(0, bits >>> 0);
  return floatBits.getFloat32(0);
}
function bitsOfFloat(value) {
  floatBits.setFloat32(0, value);
  return floatBits.getUint32(0);
}

// The grid of stored picture `index` (tests/support/extended_pictures.cpp) as a grid file, or
// null where that picture uses a layout of its own, which a file cannot give.
function extendedPictureFile(index) {
  const random = mt19937((Math.imul(index, 2654435761) + 12345) >>> 0);
  const below = (n) => random() % n;
  const between = (low, high) => low + below(high - low + 1);
  const near = (centre, spread) => {
    let exponent = centre + between(-spread, spread);
    exponent = exponent < 0 ? 0 : exponent > 254 ? 254 : exponent;
    let fraction = random() & 0x7fffff;
    if (below(3) === 0) fraction &= ~((1 << below(24)) - 1);
    return floatOfBits((((random() & 1) << 31) | (exponent << 23) | fraction) >>> 0);
  };
  const rowBound = between(1, 3);
  const columnBound = between(1, 3);
  const centre = between(1, 254);
  const spread = [2, 8, 24, 60, 127][below(5)];
  const values = [];
  for (let n = 0; n < (rowBound + 1) * (columnBound + 1); ++n) {
    const kind = below(16);
    values.push(kind === 0 ? 0 : kind === 1 ? between(-6, 6) : near(centre, spread));
  }
  const corner = values[below(values.length)];
  let low = corner;
  switch (below(4)) {
    case 0:
      low = floatOfBits(bitsOfFloat(corner) + between(-2, 2));
      break;
    case 1:
      low = near(centre, spread);
      break;
    default:
      break;
  }
  let high = low;
  for (let k = below(4); k > 0; --k) high = Math.fround(high + 2);
  if (below(4) === 0) return null;
  const text = (v) => (Object.is(v, -0) ? '-0' : v.toPrecision(9));
  const lines = [[rowBound + 1, columnBound + 1, text(high), text(low), 0, 0].join(',')];
  for (let r = rowBound; r >= 0; --r) {
    lines.push(values.slice(r * (columnBound + 1), (r + 1) * (columnBound + 1)).map(text).join(','));
  }
  return { text: `${lines.join('\r\n')}\r\n`, low };
}

test('the extended type\'s stored grids are drawn in the page as on x86-64', async () => {
  const dir = workDir();
  const page = await openPage();
  let compared = 0;
  for (let index = 0; compared < 12 && index < 200; ++index) {
    const file = extendedPictureFile(index);
    // Levels beyond 2^25 never step on (level + 2 is the level): the program draws that level
    // for ever, on every target alike.
    if (file === null || Math.fround(file.low + 2) === file.low) continue;
    const name = `X${index}.CSV`;
    fs.writeFileSync(path.join(dir, name), file.text);
    const native = await nativeSnapshots(dir, [name, 'E']);
    if (native.transcript.includes('in module')) continue;  // an error: the page waits for a key
    if ((await page.evaluate(() => gridlevsPage.state.phase)) === 'ended') {
      await page.click('#again');
      await waitForKeyWait(page);
    }
    await page.evaluate((n, t) => gridlevsPage.addFile(n, t), name, file.text);
    await answer(page, name);
    await page.keyboard.type('E');
    await page.keyboard.press('Enter');
    await ended(page);
    assertSamePicture(await pageRgb(page), native.pictures[native.pictures.length - 1], name);
    compared += 1;
  }
  assert.equal(compared, 12);
  await page.close();
  fs.rmSync(dir, { recursive: true });
});
