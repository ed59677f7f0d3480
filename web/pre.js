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
    if (page.noStore) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.error('[error] cannot store the save in the browser: ' + err);
        storageRefused();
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
  // The launcher's yaw in degrees (NaN outside a level), and a level opened with eggs to kick.
  page.launcherAngle = () => Module.ccall('barnfling_launcher_angle', 'number', [], []);
  page.playLevel = (level) => Module.ccall('barnfling_play_level', null, ['number'], [level]);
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

  // The game's text field, backed by a real text box of the page laid over it: a phone opens its
  // keyboard only for a box the finger touched, and its keyboard types by `input` and composition
  // events, never by keys. The box is invisible; the game draws the field from what the box holds.
  let box = null;
  let composing = false;
  let shownText = '';
  // Characters (code points), as the game counts them, before the box's caret.
  const caretOf = (input) => Array.from(input.value.slice(0, input.selectionStart ?? input.value.length)).length;
  function tell(kind, text, caret) {
    if (page.finished === null && typeof Module.ccall === 'function') {
      Module.ccall('barnfling_page_text_field', null, ['number', 'string', 'number'], [kind, text, caret]);
    }
  }
  function makeBox() {
    const form = document.createElement('form');
    form.id = 'text-field';
    form.setAttribute('autocomplete', 'off');
    form.noValidate = true;
    const input = document.createElement('input');
    input.type = 'text';
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('autocapitalize', 'words');
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('aria-label', 'Name');
    input.spellcheck = false;
    form.appendChild(input);
    document.body.appendChild(form);
    input.addEventListener('focus', () => tell(0, '', 0));
    input.addEventListener('compositionstart', () => {
      composing = true;
    });
    input.addEventListener('compositionend', () => {
      composing = false;
      tell(1, input.value, caretOf(input));
    });
    input.addEventListener('input', () => tell(1, input.value, caretOf(input)));
    // A caret moved by a tap or the arrows is the game's caret too.
    input.addEventListener('select', () => tell(1, input.value, caretOf(input)));
    // The box edits by itself; the game must not take the same keys a second time as a desk's keys
    // (Escape and the function keys still reach it).
    for (const type of ['keydown', 'keypress', 'keyup']) {
      input.addEventListener(type, (e) => {
        if (e.key.length === 1 || e.key === 'Unidentified' || e.key === 'Process' ||
            ['Backspace', 'Delete', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Enter', 'Tab'].includes(e.key)) {
          e.stopPropagation();
        }
      });
    }
    // The keyboard's own Enter ("Done") submits the form.
    form.addEventListener('submit', (e) => {
      e.preventDefault();
      tell(2, '', 0);
    });
    return { form, input };
  }
  // Called by the game whenever the field it shows changes: where it is (pixels from the bottom
  // left), whether it has the focus, what it holds.
  page.showTextField = (visible, x, y, w, h, focused, text, caret, limit) => {
    if (!visible) {
      if (box) {
        box.form.style.display = 'none';
        // The field is gone (the prompt closed): the phone's keyboard goes with it.
        if (document.activeElement === box.input) box.input.blur();
      }
      return;
    }
    if (!box) box = makeBox();
    const canvas = Module.canvas;
    const rect = canvas.getBoundingClientRect();
    const sx = rect.width / canvas.width;
    const sy = rect.height / canvas.height;
    const style = box.form.style;
    style.display = 'block';
    style.left = rect.left + x * sx + 'px';
    style.top = rect.top + (canvas.height - y - h) * sy + 'px';
    style.width = w * sx + 'px';
    style.height = h * sy + 'px';
    const input = box.input;
    if (limit > 0) input.maxLength = limit;
    else input.removeAttribute('maxlength');
    // What the game made of an edit (a character it does not take, the limit) goes back into the
    // box, except in the middle of a word the keyboard is still composing.
    if (!composing && (text !== shownText || input.value !== text)) {
      if (input.value !== text) {
        input.value = text;
        const at = Array.from(text).slice(0, caret).join('').length;
        if (document.activeElement === input) input.setSelectionRange(at, at);
      }
    }
    shownText = text;
    if (focused && document.activeElement !== input) {
      // A desk's keyboard types into the box at once; a phone shows its keyboard at the tap.
      input.focus({ preventScroll: true });
    } else if (!focused && document.activeElement === input) {
      input.blur();
    }
  };

  // Private windows and a full disk refuse the page its storage: the game is played all the same,
  // and the player is told once that this visit's progress goes when the tab does.
  function storageRefused() {
    page.storageRefused = true;
    if (page.showNotice) {
      page.showNotice('This browser does not let the game store anything here (a private window, or no ' +
        'space left), so your progress will not be kept after this visit.');
    }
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
    let store = null;
    try {
      store = window.indexedDB || null;
    } catch (e) {
      store = null; // a browser that forbids it may throw on the mere look
    }
    const made = () => {
      for (const dir of [DATA_HOME, CONFIG_HOME]) {
        if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
      }
    };
    if (!store) {
      // Played in memory: the save goes with the tab.
      console.error('[error] cannot store the save in the browser: no IndexedDB here');
      page.noStore = true;
      made();
      storageRefused();
    } else {
      FS.mount(IDBFS, {}, PERSIST);
      addRunDependency('persist');
      FS.syncfs(true, (err) => {
        if (err) {
          console.error('[error] cannot read the stored save: ' + err);
          storageRefused();
        }
        made();
        removeRunDependency('persist');
      });
    }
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
    if (code !== 0 && !page.firstFrameMs && page.showPageMessage && !params.has('arg')) {
      // A player's start that ended before its first picture: the console has the reason.
      page.showPageMessage('Barnfling could not start', [
        'The game stopped before it could show anything in this browser.',
        'Load the page again; if it stops again, try another browser or update this one.',
      ]);
    }
  };
  Module.onExit = (code) => {
    page.finished = code;
  };
  // A tab that is hidden or closed may not come back: what is written is stored now.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && page.fs) persist();
  });
})();
