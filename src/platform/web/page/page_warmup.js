// The warm-up: a run of the program of its own, in a worker, out of sight, started once the page
// shows its first prompt. It draws the 128 x 128 sample a few times, so that the browser has
// compiled (and optimized) what drawing a map calls before the user's first Enter; the compiled
// code belongs to the module, which the page's own run shares. It shows nothing, writes nothing
// the page keeps, and ends by itself; a warm-up that fails changes nothing but the time.
'use strict';

// The keys of the run, as the page hands them over: key and code of each.
function keysOf(text) {
  const keys = [];
  for (const c of text) {
    if (c === '\n') keys.push(['Enter', 'Enter']);
    else if (c === '.') keys.push(['.', 'Period']);
    else if (c >= '0' && c <= '9') keys.push([c, `Digit${c}`]);
    else keys.push([c, `Key${c.toUpperCase()}`]);
  }
  return keys;
}

self.onmessage = (event) => {
  const { script, module, threads, answers } = event.data;
  const keys = keysOf(answers);
  let program = null;
  let next = 0;
  const done = (outcome) => self.postMessage(outcome);
  const config = {
    page: {
      showPicture() {},
      beep() {},
      showHint() {},
      finished: () => done('finished'),
      busy: () => Promise.resolve(),
      // The next answer, once the program has given its thread back (it waits for keys).
      keysArrived: () => new Promise((resolve) => {
        setTimeout(() => {
          if (next >= keys.length) {
            // Out of answers: the run would never end; the page ends the worker.
            done('stuck');
            return;
          }
          const texts = program._gridlevs_page_key_texts();
          // One line's keys at a time: the program reads them all before it waits again.
          do {
            const [key, code] = keys[next++];
            program.stringToUTF8(key, texts, 64);
            program.stringToUTF8(code, texts + 64, 64);
            program._gridlevs_page_key(0);
          } while (next < keys.length && keys[next - 1][0] !== 'Enter');
          resolve();
        }, 0);
      }),
      threads,
    },
    noExitRuntime: false,
    // The threads' workers load the program from here (a worker has no script element to tell).
    mainScriptUrlOrBlob: new URL(script, self.location.href).href,
    print() {},
    printErr() {},
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module),
                                                    () => done('failed'));
      return {};
    },
    onRuntimeInitialized() {
      program = config;
      config.FS.chdir('/grids');
    },
  };
  try {
    importScripts(script);
    createGridlevs(config).catch(() => done('failed'));
  } catch (error) {
    done('failed');
  }
};
