// The user's grid files on the page: checked (the program's own name rules, a size limit) before
// anything is kept, put into the program's folder beside the samples for every run, kept in the
// browser's storage for the next visit, and forgotten again, the samples coming back at once.
'use strict';

const gridlevsFiles = (() => {
  const folder = '/grids';
  const storageKey = 'gridlevs.files';
  const maxSize = 16 * 1024 * 1024;  // as index.html states it

  const userFiles = new Map();    // name -> bytes, in the order given
  const samples = new Map();      // name -> bytes, as the program's folder first holds them
  let stored = null;              // what the storage held, until a program checks its names
  let program = null;             // the running program's module, null between runs
  let checker = null;             // the last program's module, which checks names
  let checkerReady = null;
  const checkerArrived = new Promise((resolve) => {
    checkerReady = resolve;
  });

  // The program's ASCII-only letter case: "test.csv" is the file TEST.CSV is.
  const folded = (name) => name.replace(/[A-Z]/g, (c) => c.toLowerCase());
  const sameFile = (a, b) => folded(a) === folded(b);

  // A name as the page shows it: quoted, control characters escaped, not too long.
  function shown(name) {
    const text = JSON.stringify(name);
    return text.length > 60 ? `${text.slice(0, 57)}…"` : text;
  }

  function sizeText(bytes) {
    const mb = bytes / 1024 / 1024;
    if (bytes < 1024 * 1024) return `${Math.ceil(bytes / 1024)} KB`;
    return `${Number.isInteger(mb) ? mb : mb.toFixed(1)} MB`;
  }

  // Why the program could not open a file of this name by typing it, or null.
  function nameRefusal(module, name) {
    const size = module.lengthBytesUTF8(name) + 1;
    const at = module._malloc(size);
    try {
      module.stringToUTF8(name, at, size);
      const why = module._gridlevs_page_name_refusal(at);
      return why === 0 ? null : module.UTF8ToString(why);
    } finally {
      module._free(at);
    }
  }

  function encode(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 32768) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    }
    return btoa(binary);
  }

  // The files the storage holds, name -> base64 (what another tab of the page stored included),
  // or an empty list where it holds nothing readable.
  function storedEntries() {
    try {
      const entries = JSON.parse(localStorage.getItem(storageKey));
      if (entries !== null && typeof entries === 'object' && !Array.isArray(entries)) {
        return new Map(Object.entries(entries));
      }
    } catch (error) {
      // nothing readable: below
    }
    return new Map();
  }

  // Whether the browser kept the change for the next visit: the files named in `changed` as
  // this page has them now (gone where it has them no more), every other stored file as it was,
  // whichever tab of the page stored it.
  function store(changed) {
    try {
      const entries = storedEntries();
      for (const name of changed) {
        for (const other of [...entries.keys()]) if (sameFile(other, name)) entries.delete(other);
        if (userFiles.has(name)) entries.set(name, encode(userFiles.get(name)));
      }
      if (entries.size === 0) {
        localStorage.removeItem(storageKey);
      } else {
        localStorage.setItem(storageKey, JSON.stringify(Object.fromEntries(entries)));
      }
      return true;
    } catch (error) {
      return false;
    }
  }

  // Whether the storage holds none of the user's files now, from any tab of the page.
  function forgetStored() {
    try {
      localStorage.removeItem(storageKey);
      return true;
    } catch (error) {
      return false;
    }
  }

  // What the storage holds, read at once; checked when the first program is there.
  function load() {
    try {
      stored = localStorage.getItem(storageKey);
    } catch (error) {
      stored = null;  // storage refused here: the files last as long as the page
    }
  }

  // The stored files that pass the checks; what was dropped, in words.
  function checkStored(module) {
    const dropped = [];
    const droppedNames = [];
    if (stored === null) return dropped;
    let entries = null;
    try {
      entries = JSON.parse(stored);
    } catch (error) {
      // below
    }
    stored = null;
    if (entries === null || typeof entries !== 'object' || Array.isArray(entries)) {
      dropped.push('what the browser\'s storage held (not a list of files)');
      forgetStored();
      return dropped;
    }
    for (const [name, base64] of Object.entries(entries)) {
      let why = nameRefusal(module, name);
      let bytes = null;
      if (why === null) {
        try {
          if (typeof base64 !== 'string' || base64.length > (maxSize / 3) * 4 + 4) throw new Error();
          bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        } catch (error) {
          why = 'its bytes were damaged';
        }
      }
      if (why === null) {
        userFiles.set(name, bytes);
      } else {
        dropped.push(`${shown(name)} (${why})`);
        droppedNames.push(name);
      }
    }
    if (droppedNames.length > 0) store(droppedNames);
    return dropped;
  }

  // Puts the file into the running program's folder, in place of any of the same name: as a new
  // file, so that a run reading the one it replaces reads that to its end.
  function write(name, bytes) {
    if (program === null) return;
    for (const other of program.FS.readdir(folder)) {
      if (sameFile(other, name) && other !== '.' && other !== '..') program.FS.unlink(`${folder}/${other}`);
    }
    program.FS.writeFile(`${folder}/${name}`, bytes);
  }

  // A new run's module, before the program starts: the samples noted (the first time), the
  // stored files checked (the first time), the user's files put beside the samples. Returns
  // what could not be kept, in words.
  function attach(module) {
    program = module;
    checker = module;
    const dropped = checkStored(module);
    if (samples.size === 0) {
      for (const name of module.FS.readdir(folder)) {
        if (name !== '.' && name !== '..') samples.set(name, module.FS.readFile(`${folder}/${name}`));
      }
    }
    for (const [name, bytes] of [...userFiles]) {
      try {
        write(name, bytes);
      } catch (error) {
        userFiles.delete(name);
        dropped.push(`${shown(name)} (it could not be put into the program's folder)`);
        store([name]);
      }
    }
    module.FS.chdir(folder);
    checkerReady();
    return dropped;
  }

  function detach() {
    program = null;
  }

  // No program could be started, none checks the names: files given are refused.
  function noChecker() {
    checkerReady();
  }

  // The names a run finds in its folder.
  function names() {
    const all = [...userFiles.keys()];
    for (const name of samples.keys()) if (!all.some((other) => sameFile(other, name))) all.push(name);
    return all.sort();
  }

  // Takes the file unless the checks refuse it: the reason, or null.
  function put(name, bytes) {
    const why = nameRefusal(checker, name);
    if (why !== null) return why;
    for (const other of [...userFiles.keys()]) if (sameFile(other, name)) userFiles.delete(other);
    userFiles.set(name, bytes);
    write(name, bytes);
    return null;
  }

  // Why a file given could not be read, in the page's words (the browser's name for the error
  // says which).
  function readRefusal(error) {
    const name = error !== null && typeof error === 'object' ? error.name : '';
    if (name === 'NotFoundError') return 'it could not be read: it is no longer where it was given';
    if (name === 'NotReadableError') return 'it could not be read: it changed after it was given; give it again';
    return 'it could not be read';
  }

  // Adds the files chosen or dropped (a list taken before the caller's event ends, and those of
  // them that are folders); says what was added and what was not, and why.
  async function add(files, folders = new Set()) {
    const added = [];
    const refused = [];
    await checkerArrived;
    if (checker === null) return 'Not added: the program that checks the names could not be started here.';
    for (const file of files) {
      let why = folders.has(file) ? 'it is a folder: give the files in it instead' : nameRefusal(checker, file.name);
      if (why === null && file.size > maxSize) {
        why = `${sizeText(file.size)}: more than the ${sizeText(maxSize)} a file may have here`;
      }
      if (why === null) {
        let bytes = null;
        try {
          bytes = new Uint8Array(await file.arrayBuffer());
        } catch (error) {
          why = readRefusal(error);
        }
        if (bytes !== null) why = put(file.name, bytes);
      }
      if (why === null) {
        added.push(file.name);
      } else {
        refused.push(`${shown(file.name)} (${why})`);
      }
    }
    const kept = added.length === 0 || store(added);
    const words = [];
    if (added.length > 0) words.push(`Added ${added.map(shown).join(', ')}: type the name at the prompt.`);
    if (refused.length > 0) words.push(`Not added: ${refused.join('; ')}.`);
    if (!kept) words.push('(The browser did not keep them for the next visit.)');
    return words.join(' ');
  }

  // The user's files gone from the page, from the storage and from the running program's folder,
  // where the samples are as they were.
  function forget() {
    if (program !== null) {
      for (const name of userFiles.keys()) {
        try {
          program.FS.unlink(`${folder}/${name}`);
        } catch (error) {
          // never written: nothing to remove
        }
      }
      for (const [name, bytes] of samples) write(name, bytes);
    }
    userFiles.clear();
    stored = null;
    return forgetStored();
  }

  return { attach, detach, noChecker, names, put, add, forget, load, maxSize };
})();
