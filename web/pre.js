// The page's side of the game, run before main(): the command line from the query string, the
// player's files in IndexedDB, the files that flags name, the log on the console.
/* global Module, FS, IDBFS, ENV, HEAPF32, addRunDependency, removeRunDependency */

(function () {
  'use strict';
  // The save and the settings live below this folder, in IndexedDB.
  const PERSIST = '/persist';
  const DATA_HOME = PERSIST + '/data';
  const CONFIG_HOME = PERSIST + '/config';
  // Flags whose value is a file the game reads: fetched from the page's origin first.
  const FILE_FLAGS = ['--script', '--replay'];

  const params = new URLSearchParams(window.location.search);
  const args = params.getAll('arg');
  Module.arguments = args;
  // One console line per log line, as the desktop prints them.
  Module.print = (line) => console.log(line);
  Module.printErr = (line) => console.error(line);

  const page = (window.barnfling = window.barnfling || {});
  page.dataDir = DATA_HOME + '/barnfling';
  page.configDir = CONFIG_HOME + '/barnfling';
  page.finished = null; // the exit code once a run has ended
  page.syncs = 0; // completed writes to IndexedDB

  // Writes the folder to IndexedDB; a write asked for while one runs follows it.
  let syncing = false;
  let again = false;
  const waiters = [];
  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.error('[error] cannot store the save in the browser: ' + err);
      } else {
        page.syncs += 1;
      }
      if (again) {
        again = false;
        persist();
      } else {
        waiters.splice(0).forEach((w) => w());
      }
    });
  }
  // Resolves once everything written so far is in IndexedDB.
  page.flushed = () =>
    new Promise((resolve) => {
      if (!syncing && !again) resolve();
      else waiters.push(resolve);
    });

  // Where a finger would touch the named button, in the page's CSS pixels from the top left (the
  // game counts device pixels from the bottom left); null when no such button is there.
  page.buttonAt = (name) => toPage(Module.ccall('barnfling_button_centre', 'number', ['string'], [name]));
  page.textFieldAt = () => toPage(Module.ccall('barnfling_text_field_centre', 'number', [], []));
  function toPage(pointer) {
    const at = pointer >> 2;
    const x = HEAPF32[at];
    const y = HEAPF32[at + 1];
    if (x < 0) return null;
    const canvas = Module.canvas;
    const rect = canvas.getBoundingClientRect();
    const sx = rect.width / canvas.width;
    const sy = rect.height / canvas.height;
    return { x: rect.left + x * sx, y: rect.top + (canvas.height - y) * sy };
  }

  function fetchInto(path) {
    addRunDependency('fetch ' + path);
    const url = new URL(path.replace(/^\/+/, ''), window.location.href);
    fetch(url)
      .then((r) => {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      })
      .then((buffer) => {
        const parts = path.split('/').slice(0, -1);
        let dir = '';
        for (const part of parts) {
          dir += (dir || path.startsWith('/') ? '/' : '') + part;
          if (part && !FS.analyzePath(dir).exists) FS.mkdir(dir);
        }
        FS.writeFile(path, new Uint8Array(buffer));
      })
      .catch((e) => {
        // The game then says what it says of a missing file.
        console.error('[error] cannot fetch ' + url + ': ' + e.message);
      })
      .finally(() => removeRunDependency('fetch ' + path));
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    ENV.XDG_DATA_HOME = DATA_HOME;
    ENV.XDG_CONFIG_HOME = CONFIG_HOME;
    // SDL draws into the page's canvas; the window checks for a display server otherwise.
    ENV.SDL_VIDEODRIVER = 'emscripten';
    page.fs = FS;
    FS.mkdir(PERSIST);
    FS.mount(IDBFS, {}, PERSIST);
    addRunDependency('persist');
    FS.syncfs(true, (err) => {
      if (err) console.error('[error] cannot read the stored save: ' + err);
      for (const dir of [DATA_HOME, CONFIG_HOME]) {
        if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
      }
      removeRunDependency('persist');
    });
    // Every whole-file write ends in a rename over the target: that is when the file is stored.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(PERSIST + '/')) persist();
      return result;
    };
    for (let i = 0; i + 1 < args.length; ++i) {
      if (FILE_FLAGS.includes(args[i])) fetchInto(args[i + 1]);
    }
  });
  Module.onRunFinished = (code) => {
    page.finished = code;
    persist();
  };
  Module.onExit = (code) => {
    page.finished = code;
  };
  // A tab that is hidden or closed may not come back: what is written is stored now.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && page.fs) persist();
  });
})();
