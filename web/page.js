// The page around the game: the loader, what the page says when the game cannot run here, the
// first touch's sound and full screen, the offline copy. Kept out of index.html, whose security
// policy lets no inline script run.
/* exported Module */
'use strict';

// Replaces the page with a message in words, for a player who cannot do anything in the game.
function showPageMessage(title, lines) {
  const loader = document.getElementById('loader');
  if (loader) loader.remove();
  const box = document.createElement('div');
  box.className = 'page-message';
  box.id = 'page-message';
  const h = document.createElement('h1');
  h.textContent = title;
  box.appendChild(h);
  for (const line of lines) {
    const p = document.createElement('p');
    p.textContent = line;
    box.appendChild(p);
  }
  const p = document.createElement('p');
  const a = document.createElement('a');
  a.href = 'licenses.html';
  a.textContent = 'Licences';
  p.appendChild(a);
  box.appendChild(p);
  document.body.appendChild(box);
}

// A notice over the game that it goes on without something (the player can close it).
function showNotice(text) {
  const notice = document.getElementById('notice');
  if (!notice || notice.dataset.shown) return;
  notice.dataset.shown = '1';
  notice.querySelector('span').textContent = text;
  notice.querySelector('button').addEventListener('click', () => {
    notice.style.display = 'none';
  });
  notice.style.display = 'block';
}

// The game draws with WebGL 2; without it there would be a blank page.
function canDraw() {
  try {
    const probe = document.createElement('canvas');
    return !!(window.WebAssembly && probe.getContext('webgl2'));
  } catch (e) {
    return false;
  }
}

var Module = {
  canvas: document.getElementById('canvas'),
  // Emscripten's loader says "Downloading data... (done/total)" while the resources come.
  setStatus(text) {
    const status = document.getElementById('status');
    const bar = document.getElementById('progress');
    if (!status) return;
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && bar) {
      bar.value = Number(m[1]) / Math.max(1, Number(m[2]));
      status.textContent = 'Loading… ' + Math.round(bar.value * 100) + ' %';
    } else if (text) {
      status.textContent = 'Loading…';
    }
  },
  onRuntimeInitialized() {
    const loader = document.getElementById('loader');
    if (loader) loader.remove();
  },
  // The game could not start in this browser at all (it says why on the console too).
  onAbort(what) {
    showPageMessage('Barnfling stopped', [
      'The game could not go on in this browser (' + String(what || 'an error') + ').',
      'Load the page again; if it stops again, try another browser or update this one.',
    ]);
  },
};
window.barnfling = window.barnfling || {};
window.barnfling.showNotice = showNotice;
window.barnfling.showPageMessage = showPageMessage;

if (!canDraw()) {
  showPageMessage('This browser cannot draw the game', [
    'Barnfling draws its farm with WebGL 2, and this browser does not offer it here.',
    'Try an up-to-date Chrome, Firefox, Edge or Safari; turn on hardware acceleration (graphics ' +
      'acceleration) in the browser\'s settings; or update the device\'s graphics drivers.',
  ]);
} else {
  const script = document.createElement('script');
  script.src = 'barnfling.js';
  script.async = true;
  script.addEventListener('error', () => {
    showPageMessage('Barnfling could not be loaded', [
      'The game\'s files did not arrive. Check the connection and load the page again.',
    ]);
  });
  document.body.appendChild(script);
}

// Sound may only start after a touch or a click: the first one wakes the audio up. The page does
// not take the full screen by itself: in Chromium a page made full screen by a touch went on
// getting touches but none of their moves, so no swipe turned the launcher (the installed app is
// full screen from its manifest).
(function () {
  function firstTouch() {
    window.removeEventListener('pointerdown', firstTouch, true);
    window.removeEventListener('keydown', firstTouch, true);
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended') audio.resume();
    if (typeof AL !== 'undefined' && AL.contexts) {
      for (const id in AL.contexts) {
        const c = AL.contexts[id];
        if (c && c.audioCtx && c.audioCtx.state === 'suspended') c.audioCtx.resume();
      }
    }
  }
  window.addEventListener('pointerdown', firstTouch, true);
  window.addEventListener('keydown', firstTouch, true);
})();

// The canvas has no menu of its own to offer.
document.getElementById('canvas').addEventListener('contextmenu', (e) => e.preventDefault());

if ('serviceWorker' in navigator) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.error('[error] no offline copy of the game: ' + e.message);
    });
  });
}
