// The page around the program: it hands the browser's keys to the program, shows the pictures
// the program draws on the canvas, puts the user's grid files into the program's folder, saves
// the picture as a PNG, and starts the program again after a run has ended.
'use strict';

const gridlevsPage = (() => {
  const screen = gridlevsScreen;
  const canvas = screen.canvas;
  const status = document.getElementById('status');
  const againButton = document.getElementById('again');
  const fileList = document.getElementById('file-list');

  let createModule = null;
  let program = null;           // the running program's module, null between runs
  let wakeProgram = null;       // resolves the program's wait for keys
  let audio = null;

  // What the tests and the timings read.
  const state = {
    phase: 'loading',  // loading, running, ended, failed
    waiting: false,    // the program waits for a key
    waits: 0,          // how many times it began to wait
    keys: 0,           // keys handed to the program
    keysAtWait: 0,     // keys handed over when it last began to wait: all of them read
    beeps: 0,
    mode: 'text',      // what the canvas shows: text (640 x 400) or plot (640 x 480)
    exitStatus: null,
    firstWait: null,   // ms from the start of the page's loading to the first key wait
    lastKeyTime: null,
    lastWaitTime: null,
    busy: null,        // while the program is busy: reading (a file) or drawing (in plot mode)
    busyYields: 0,     // how many times the busy program gave the page its thread
    threads: 1,        // the tracer's threads
    warmedUp: null,    // ms from the start of the page's loading to the warm-up's end
    warmUp: null,      // how the warm-up ended: finished, failed, stuck, or none (no workers here)
  };

  // The program's pictures on the screen (page_screen.js), which says what the canvas shows.
  function showPicture(target, pixels, height, first, last) {
    screen.showPicture(target, pixels, height, first, last);
    state.mode = screen.mode();
  }

  function showFinalScreen() {
    screen.showFinalScreen();
    state.mode = screen.mode();
  }

  function beep() {
    state.beeps += 1;
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.frequency.value = 800;
      gain.gain.value = 0.1;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // No sound here; the beep is counted all the same.
    }
  }

  // A moment for the page's events while the program is busy: a message to itself comes back
  // at once once the events waiting are handled (a timer would wait at least 4 ms).
  const yieldChannel = new MessageChannel();
  const yieldQueue = [];
  yieldChannel.port1.onmessage = () => yieldQueue.shift()();

  const drawingText = 'Drawing: press Break twice to end it.';
  function busy(drawing) {
    if (drawing && state.busy !== 'drawing') status.textContent = drawingText;
    state.busy = drawing ? 'drawing' : 'reading';
    state.busyYields += 1;
    return new Promise((resolve) => {
      yieldQueue.push(resolve);
      yieldChannel.port2.postMessage(null);
    });
  }

  // What the page said meanwhile (of the files given) stays.
  function notBusy() {
    if (state.busy === 'drawing' && status.textContent === drawingText) {
      status.textContent = 'Running: type at the prompt.';
    }
    state.busy = null;
  }

  function keysArrived() {
    notBusy();
    const now = performance.now();
    if (state.firstWait === null) {
      state.firstWait = now;
      // Once the prompt is on the screen.
      requestAnimationFrame(() => setTimeout(() => {
        warmUp();
        screen.prepare(program);
      }, 0));
    }
    state.lastWaitTime = now;
    state.waits += 1;
    state.keysAtWait = state.keys;
    state.waiting = true;
    return new Promise((resolve) => {
      wakeProgram = resolve;
    });
  }

  function wake() {
    if (wakeProgram === null) return;
    const resolve = wakeProgram;
    wakeProgram = null;
    state.waiting = false;
    resolve();
  }

  function finished(exitStatus) {
    notBusy();
    state.exitStatus = exitStatus;
    state.phase = 'ended';
    state.waiting = false;
    wakeProgram = null;
    // The run's threads end with it (the runtime is kept for the names' checks), once the
    // program has returned: each run starts its own.
    const threads = program.PThread;
    if (threads) setTimeout(() => threads.terminateAllThreads(), 0);
    program = null;
    gridlevsFiles.detach();
    showFinalScreen();
    status.textContent = !screen.hasSnapshot() ? 'The run has ended.' : 'The run has ended: save the picture, or run again.';
    againButton.hidden = false;
    againButton.focus();
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  }

  function onKey(event) {
    if (program === null || event.isComposing || event.metaKey) return;
    if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) {
      if (event.target !== canvas) canvas.focus();
    }
    state.lastKeyTime = performance.now();
    // Exports are called directly: ccall takes a call made while the program waits for one
    // that waits itself.
    const texts = program._gridlevs_page_key_texts();
    program.stringToUTF8(event.key, texts, 64);
    program.stringToUTF8(event.code, texts + 64, 64);
    const taken = program._gridlevs_page_key(modifiers(event));
    if (taken) {
      state.keys += 1;
      event.preventDefault();
      wake();
    }
  }

  function sendBreak() {
    if (program === null) return;
    program._gridlevs_page_break();
    state.keys += 1;
    wake();
    canvas.focus();
  }

  function listFiles() {
    fileList.textContent = gridlevsFiles.names().join('  ');
  }

  function forgetFiles() {
    const kept = gridlevsFiles.forget();
    listFiles();
    status.textContent = kept ? 'Your files are gone from the page and from the browser\'s storage.'
      : 'Your files are gone from the page; the browser\'s storage could not be cleared here.';
    canvas.focus();
  }

  // Takes the list at once: the caller may empty it when its event ends. `items` (a drop's) tell
  // the folders among the files.
  async function addFiles(fileList, items = []) {
    const files = [...fileList];
    if (files.length === 0) return;
    const entries = [...items].filter((item) => item.kind === 'file');
    const folders = new Set();
    if (entries.length === files.length) {
      entries.forEach((item, i) => {
        const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
        if (entry && entry.isDirectory) folders.add(files[i]);
      });
    }
    status.textContent = 'Adding…';
    status.textContent = await gridlevsFiles.add(files, folders);
    listFiles();
    canvas.focus();
  }

  // The picture as a PNG file: the snapshot once plot mode has shown one, else the screen as it
  // stands.
  function pictureBlob() {
    return new Promise((resolve) => screen.pictureCanvas().toBlob(resolve, 'image/png'));
  }

  async function savePicture() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(await pictureBlob());
    link.download = 'gridlevs.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The PNG file that Save picture gives, in base64 (tests).
  async function picturePng() {
    const bytes = new Uint8Array(await (await pictureBlob()).arrayBuffer());
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary);
  }

  // A line of advice from the program (what to do with a file that failed to load), below the
  // screen until the next run.
  function showHint(text) {
    const hint = document.getElementById('hint');
    hint.textContent = text;
    hint.hidden = text === '';
  }

  // Why the program could not be started, in the page's words.
  class StartFailure extends Error {}

  // The program's WebAssembly, compiled once for all runs as its bytes arrive (from the script
  // that carries them where the page is a file), and cached by the browser with the file.
  let compiled = null;
  function compiledProgram() {
    if (compiled === null) {
      if (window.gridlevsWasmBinary) {
        compiled = WebAssembly.compile(window.gridlevsWasmBinary).catch(() => {
          throw new StartFailure('gridlevs-wasm.js is damaged: rebuild the page.');
        });
      } else {
        const response = fetch(programFile.wasm, { credentials: 'same-origin' }).then((r) => {
          if (!r.ok) throw new StartFailure(`${programFile.wasm} is missing: serve the page or rebuild it.`);
          return r;
        }, () => {
          throw new StartFailure(`${programFile.wasm} could not be fetched: serve the page or rebuild it.`);
        });
        // A server that does not say application/wasm gets the bytes compiled whole (from a copy
        // of the answer: the streaming compiler takes the body it was given).
        compiled = WebAssembly.compileStreaming(response.then((r) => r.clone()))
          .catch(() => response.then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
          .catch((error) => {
            if (error instanceof StartFailure) throw error;
            throw new StartFailure(`${programFile.wasm} is not the program's WebAssembly: rebuild the page.`);
          });
      }
      // Awaited when a run starts (and by the warm-up): a failure is told there.
      compiled.catch(() => {});
    }
    return compiled;
  }

  // The run cannot start: said in the page's words, and the files given meanwhile refused.
  function startFailed(error) {
    state.phase = 'failed';
    const why = error instanceof StartFailure ? error.message : 'the browser could not run its WebAssembly.';
    status.textContent = `The program could not be started here: ${why}`;
    gridlevsFiles.detach();
    gridlevsFiles.noChecker();
  }

  // While the user reads the first prompt, a run of the program in a worker draws a map out of
  // sight (page_warmup.js), so that the browser has compiled what drawing calls before the first
  // Enter. Browsers start no workers from file:// pages; there, and where anything fails, the
  // page goes on without.
  let warmer = null;
  function warmUp() {
    if (warmer !== null || location.protocol === 'file:' || typeof Worker !== 'function') {
      if (warmer === null) state.warmUp = 'none';
      return;
    }
    const end = (outcome) => {
      if (warmer === null || state.warmUp !== null) return;
      state.warmUp = outcome;
      state.warmedUp = performance.now();
      warmer.terminate();
    };
    try {
      warmer = new Worker('page_warmup.js');
    } catch (error) {
      state.warmUp = 'none';
      return;
    }
    warmer.onmessage = (event) => end(event.data);
    warmer.onerror = (event) => {
      event.preventDefault();
      end('failed');
    };
    compiledProgram().then((module) => warmer.postMessage({
      script: programFile.wasm.replace(/\.wasm$/, '.js'),
      module,
      // Two threads take the threads' path as more do, and start fewer workers meanwhile.
      threads: Math.min(programFile.threads, 2),
      answers: 'FIELD128.CSV\nM\nM\nE\n',
    }), () => end('failed'));
  }

  async function run() {
    showHint('');
    state.phase = 'loading';
    state.waiting = false;
    state.exitStatus = null;
    againButton.hidden = true;
    status.textContent = 'Loading…';
    screen.reset();
    const config = {
      page: { showPicture, beep, keysArrived, busy, finished, showHint, threads: programFile.threads },
      noExitRuntime: false,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    };
    // Every run instantiates the one module compiled for the page.
    config.instantiateWasm = (imports, receive) => {
      compiledProgram()
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(startFailed);
      return {};
    };
    // The module is the config object itself; the program starts right after this and draws
    // before its first wait, so everything it calls must be ready here.
    config.onRuntimeInitialized = () => {
      program = config;
      const dropped = gridlevsFiles.attach(config);
      screen.takePalette(config);
      state.phase = 'running';
      status.textContent = 'Running: type at the prompt.' +
        (dropped.length > 0 ? ` Dropped from your files: ${dropped.join('; ')}.` : '');
      listFiles();
    };
    try {
      await createModule(config);
    } catch (error) {
      program = null;
      startFailed(error);
    }
  }

  // Which build of the program the page runs: its .wasm file and the tracer's threads.
  let programFile = { wasm: 'gridlevs.wasm', threads: 1 };

  // Says which build the page runs, and fetches and compiles it meanwhile where it is served.
  function prepare(program) {
    programFile = program;
    state.threads = program.threads;
    if (location.protocol !== 'file:') compiledProgram();
  }

  function start(create) {
    createModule = create;
    window.addEventListener('resize', screen.fit);
    document.addEventListener('keydown', onKey);
    document.getElementById('break').addEventListener('click', sendBreak);
    document.getElementById('save').addEventListener('click', savePicture);
    document.getElementById('forget').addEventListener('click', forgetFiles);
    gridlevsFiles.load();
    againButton.addEventListener('click', () => {
      run();
      canvas.focus();
    });
    const input = document.getElementById('file-input');
    input.addEventListener('change', () => {
      addFiles(input.files);
      input.value = '';
    });
    const zone = document.body;
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.getElementById('drop-zone').classList.add('dropping');
    });
    zone.addEventListener('dragleave', () => document.getElementById('drop-zone').classList.remove('dropping'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      document.getElementById('drop-zone').classList.remove('dropping');
      if (event.dataTransfer && event.dataTransfer.files.length > 0) {
        addFiles(event.dataTransfer.files, event.dataTransfer.items || []);
      }
    });
    screen.fit();
    canvas.focus();
    return run();
  }

  // The code page 437 byte of a text cell while the program runs (tests).
  function cell(row, column) {
    return program === null ? 0 : program._gridlevs_page_cell(row, column);
  }

  // The RGB bytes of the screen's canvas or of the snapshot, in base64 (tests).
  function rgb(which) {
    const source = which === 'snapshot' ? screen.snapshotCanvas() : canvas;
    const data = source.getContext('2d').getImageData(0, 0, source.width, source.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 4) {
      binary += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(binary);
  }

  // A file put into the program's folder as the file input does it (tests): the refusal, or null.
  function addFile(name, latin1) {
    const why = gridlevsFiles.put(name, Uint8Array.from(latin1, (c) => c.charCodeAt(0)));
    listFiles();
    return why;
  }

  return { prepare, start, state, cell, rgb, picturePng, addFile, run };
})();
