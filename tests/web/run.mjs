// The web build in Debian's Chromium, headless: what a player on a phone does, by real touches
// (the browser's own touch events at the buttons' places), and what the page keeps.
//
//   node tests/web/run.mjs BUILD_DIR
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from './serve.mjs';
import { launch, openGame, waitForLine } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build-web'));
// A level-0 kick straight on wins (two eggs make the hatchling the goal asks for).
const fixtures = path.join(here, 'fixtures');

let server;
let baseUrl;

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, 'barnfling.wasm')), `no web build in ${buildDir}: run make web`);
  ({ server, url: baseUrl } = await startServer([buildDir, fixtures]));
});

after(() => server?.close());

// The save key the build was made with (a CMake cache variable).
function saveKey() {
  const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  const m = cache.match(/^BARNFLING_SAVE_KEY:STRING=(.*)$/m);
  assert.ok(m, 'BARNFLING_SAVE_KEY is not in the build cache');
  return m[1];
}

// The game state in a save file's text, as the desktop's save tool reads it.
function decryptSave(text) {
  const decipher = crypto.createDecipheriv('aes-256-cbc', Buffer.from(saveKey(), 'utf8'), Buffer.alloc(16));
  const plain = Buffer.concat([decipher.update(Buffer.from(text.trim(), 'base64')), decipher.final()]);
  return JSON.parse(plain.toString('utf8').replace(/^\uFEFF/, ''));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits for a page-side answer that is not null (at most `seconds`).
async function poll(page, fn, arg, what, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) {
      throw new Error(`${what} within ${seconds} s; the last lines:\n  ` + page.lines.slice(-12).join('\n  '));
    }
    await sleep(100);
  }
}

const buttonAt = (page, name) =>
  poll(page, (n) => window.barnfling?.buttonAt?.(n) ?? null, name, `no button ${name} to touch`);

// A finger down and up where the button is, a few frames apart, as a person taps.
async function tap(page, { x, y }) {
  await page.touchscreen.touchStart(x, y);
  await sleep(80);
  await page.touchscreen.touchEnd();
  await sleep(80);
}

async function tapButton(page, name) {
  await tap(page, await buttonAt(page, name));
}

// Taps the button until the line comes, as a person taps again when a window was still sliding
// in at the first touch (at most three taps).
async function tapUntil(page, name, line) {
  const from = page.lines.length;
  for (let attempt = 1; ; ++attempt) {
    if (attempt === 1) {
      await tapButton(page, name);
    } else {
      // Gone: the last tap took, and what it started is still on its way.
      const at = await page.evaluate((n) => window.barnfling.buttonAt(n), name);
      if (!at) return waitForLine(page, line, 30, from);
      await tap(page, at);
    }
    try {
      return await waitForLine(page, line, attempt < 3 ? 8 : 30, from);
    } catch (e) {
      if (attempt >= 3) throw e;
    }
  }
}

async function readSave(page) {
  return page.evaluate(() => {
    const file = window.barnfling.dataDir + '/stats.dat';
    return window.barnfling.fs.analyzePath(file).exists ? window.barnfling.fs.readFile(file, { encoding: 'utf8' }) : null;
  });
}

// Distinct colours in a screenshot and its share of near-black pixels, counted by the browser
// itself from the PNG.
async function colourCount(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    let dark = 0;
    for (let i = 0; i < d.length; i += 4) {
      seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      if (d[i] + d[i + 1] + d[i + 2] < 60) dark += 1;
    }
    return { colours: seen.size, darkShare: dark / (d.length / 4) };
  }, Buffer.from(png).toString('base64'));
}

test('first start by touches, a level won by a swipe, the progress kept over a reload, offline', async () => {
  const chromium = await launch();
  try {
    const page = await openGame(chromium.browser, baseUrl, ['--seed', '7']);
    // A fresh install asks for the terms first.
    await waitForLine(page, 'Scene loaded: Consent');
    await tapUntil(page, 'AcceptButton', 'Scene loaded: Scenes/Farm');
    // Then for the farm's name: the field is touched and typed into as on a phone.
    const field = await poll(page, () => window.barnfling.textFieldAt(), null, 'no name field');
    await tap(page, field);
    await page.keyboard.type('Anna');
    await tapButton(page, 'SubmitButton');
    await tapUntil(page, 'PlayButton', 'Scene loaded: Scenes/Level');
    await waitForLine(page, '[Event triggered]: Level is loaded!');
    await sleep(1200); // the launcher's first animal is in place

    // What the player sees is a picture, not a blank page.
    const shot = await page.screenshot({ type: 'png' });
    fs.mkdirSync(path.join(buildDir, 'test-web'), { recursive: true });
    fs.writeFileSync(path.join(buildDir, 'test-web', 'level.png'), shot);
    const { colours, darkShare } = await colourCount(page, shot);
    assert.ok(colours > 200, `the level's screenshot has only ${colours} colours`);
    // The field fills the screen: a 3D scene that is not drawn leaves it black behind the UI.
    assert.ok(darkShare < 0.2, `${Math.round(darkShare * 100)} % of the level's screenshot is black`);

    // Swipe from the launcher to the right and back, then let go: a kick straight on.
    const vw = 540;
    const launcher = { x: vw / 2, y: 800 };
    await page.touchscreen.touchStart(launcher.x, launcher.y);
    for (const dx of [10, 25, 40, 25, 10, 0]) {
      await sleep(40);
      await page.touchscreen.touchMove(launcher.x + dx, launcher.y - 2);
    }
    await sleep(60);
    await page.touchscreen.touchEnd();
    await waitForLine(page, '[Event triggered]: Level win!', 40);
    await tapUntil(page, 'ContinueButton', 'Scene loaded: Scenes/Farm');
    await waitForLine(page, /Saved game progress stats to/);
    // Stored in IndexedDB a moment after the save: then the tab goes.
    const stored = await Promise.race([page.evaluate(() => window.barnfling.flushed().then(() => true)), sleep(5000)]);
    assert.equal(stored, true, 'the save did not reach IndexedDB within 5 s');

    page.lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitForLine(page, 'Scene loaded: Scenes/Farm', 60);
    const save = await readSave(page);
    assert.ok(save, 'no save file after the reload');
    const state = decryptSave(save);
    assert.equal(state.availableLevel, 1, `the kept save is at level ${state.availableLevel}`);
    assert.ok(!page.lines.some((l) => l.includes('Save game state not found')), 'the reload started afresh');
    // Online, the way to the level starts the ads.
    await tapUntil(page, 'PlayButton', 'Scene loaded: Scenes/Level');
    await waitForLine(page, 'Loading the rewarded ad.', 20);

    // The network goes: the page comes from its offline copy, and the game knows it is offline
    // (no ad is loaded, the farm works all the same).
    await page.evaluate(() => window.barnfling.flushed());
    await page.setOfflineMode(true);
    page.lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitForLine(page, 'Scene loaded: Scenes/Farm', 60);
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    await tapUntil(page, 'PlayButton', '[Event triggered]: Level is loaded!');
    assert.ok(!page.lines.some((l) => l.includes('Loading the rewarded ad.')), 'an ad was loaded offline');
    assert.ok(!page.lines.some((l) => l.startsWith('[pageerror]')), page.lines.join('\n'));
    await page.setOfflineMode(false);
  } finally {
    await chromium.close();
  }
});

// The phones the game is tried on: a large Android phone and a small one.
const PHONES = [
  { name: '393x851', viewport: { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true } },
  { name: '360x640', viewport: { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
];

async function shoot(page, name) {
  const dir = path.join(buildDir, 'test-web');
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, name + '.png');
  fs.writeFileSync(file, await page.screenshot({ type: 'png' }));
  return file;
}

// A phone's keyboard sends no key events: it composes a word and commits it (CDP's IME calls and
// Input.insertText are what Chromium's Android keyboard does). The first start, as a phone player
// makes it by touch alone, with a picture of every step.
test('a phone names its farm with its on-screen keyboard and opens level 1 by touch alone', async () => {
  for (const phone of PHONES) {
    // A fresh profile each: a first start.
    const chromium = await launch();
    try {
      const page = await openGame(chromium.browser, baseUrl, [], { viewport: phone.viewport });
      await page.evaluate(() => {
        window.keysSeen = 0;
        for (const t of ['keydown', 'keypress', 'keyup']) window.addEventListener(t, () => (window.keysSeen += 1), true);
      });
      await waitForLine(page, 'Scene loaded: Consent');
      await sleep(600);
      await shoot(page, `phone-${phone.name}-1-terms`);
      await tapUntil(page, 'AcceptButton', 'Scene loaded: Scenes/Farm');
      await poll(page, () => window.barnfling.textFieldAt(), null, 'no name field');
      await sleep(600); // the prompt has slid in
      await shoot(page, `phone-${phone.name}-2-name-prompt`);

      // The tap lands on the page's own text box, which takes the focus (the keyboard opens).
      await tap(page, await page.evaluate(() => window.barnfling.textFieldAt()));
      const focused = await page.evaluate(() => document.activeElement?.tagName === 'INPUT' &&
        document.activeElement.getAttribute('enterkeyhint'));
      assert.equal(focused, 'done', 'the tap on the name field focused no text box with an Enter hint');
      const cdp = await page.createCDPSession();
      await cdp.send('Input.imeSetComposition', { text: 'Ann', selectionStart: 3, selectionEnd: 3 });
      await cdp.send('Input.insertText', { text: 'Anna' });
      await cdp.send('Input.insertText', { text: ' <Farm>' }); // markup the name does not take
      assert.equal(await page.evaluate(() => window.keysSeen), 0, 'the keyboard was played with key events');
      // The game shows what the box holds, cut by the name's rules, and the box follows the game.
      await poll(page, () => document.activeElement.value === 'Anna Farm' || null, null,
        'the box does not hold the name as the game took it', 10);
      await sleep(300);
      await shoot(page, `phone-${phone.name}-3-name-typed`);
      await tapButton(page, 'SubmitButton');
      const state = await poll(page, async () => {
        const file = window.barnfling.dataDir + '/stats.dat';
        return window.barnfling.fs.analyzePath(file).exists ? window.barnfling.fs.readFile(file, { encoding: 'utf8' }) : null;
      }, null, 'no save after naming').then(decryptSave);
      assert.equal(state.farmConfig.farmName, 'Anna Farm', JSON.stringify(state));
      // The keyboard closes with the prompt.
      await poll(page, () => document.activeElement?.tagName !== 'INPUT' || null, null, 'the keyboard stayed open', 10);
      await sleep(1500);
      await shoot(page, `phone-${phone.name}-4-farm`);
      await tapUntil(page, 'PlayButton', 'Scene loaded: Scenes/Level');
      await waitForLine(page, '[Event triggered]: Level is loaded!');
      await sleep(1200);
      await shoot(page, `phone-${phone.name}-5-level-1`);
      assert.ok(!page.lines.some((l) => l.startsWith('[pageerror]') || /Content.Security.Policy/i.test(l)),
        page.lines.join('\n'));
    } finally {
      await chromium.close();
    }
  }
});

// One finger's swipe by CDP's touch events, `dx` CSS pixels sideways from `at`. A flick sends its
// moves and the lift at once, so that at a low frame rate they come in one frame (where a swipe
// used to turn the launcher not at all); a slow swipe waits a little between moves.
async function cdpSwipe(cdp, at, dx, { flick }) {
  const point = (x) => [{ x, y: at.y }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(at.x) });
  const steps = 13;
  const sends = [];
  for (let i = 1; i <= steps; ++i) {
    const move = cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at.x + (dx * i) / steps) });
    if (flick) sends.push(move);
    else {
      await move;
      await sleep(25);
    }
  }
  sends.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
  await Promise.all(sends);
}

// The turn of a swipe is the swipe's length as the player sees it: the same at every pixel ratio,
// at full and at a throttled frame rate, in every level, slow or flicked. Each pixel ratio plays a
// third of the first nine levels at each frame rate, so that every level is played at both.
test('a swipe turns the launcher by its length at every pixel ratio, frame rate and level', async () => {
  const dx = 40; // CSS pixels: a tenth of a phone's width
  const turns = [];
  for (const [k, ratio] of [1, 2, 2.75].entries()) {
    const chromium = await launch();
    try {
      const page = await openGame(chromium.browser, baseUrl, ['--scene', 'Scenes/Level', '--seed', '5'], {
        viewport: { width: 393, height: 851, deviceScaleFactor: ratio, isMobile: true, hasTouch: true },
      });
      await waitForLine(page, 'Scene loaded: Scenes/Level');
      const cdp = await page.createCDPSession();
      for (const throttle of [1, 4]) {
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        for (const level of [k, k + 3, k + 6]) {
          const from = page.lines.length;
          await page.evaluate((l) => window.barnfling.playLevel(l), level);
          await waitForLine(page, '[Event triggered]: Level is loaded!', 60, from);
          await sleep(400 * throttle);
          const fps = await page.evaluate(() => new Promise((resolve) => {
            let n = 0;
            const t0 = performance.now();
            const tick = () => (++n === 10 ? resolve((10000 / (performance.now() - t0)).toFixed(0)) : requestAnimationFrame(tick));
            requestAnimationFrame(tick);
          }));
          const at = { x: 393 / 2, y: 851 * 0.78 };
          for (const [flick, sign] of [[true, 1], [false, -1]]) {
            const before = await page.evaluate(() => window.barnfling.launcherAngle());
            await cdpSwipe(cdp, at, sign * dx, { flick });
            await sleep(250 * throttle);
            const after = await page.evaluate(() => window.barnfling.launcherAngle());
            turns.push({ ratio, throttle, level: level + 1, fps, flick, turn: sign * (after - before) });
          }
        }
      }
    } finally {
      await chromium.close();
    }
  }
  // The reference: the slow swipe at a pixel ratio of 1 and the full frame rate.
  const reference = turns[1].turn;
  console.log('# turns of a 40 px swipe: ' + turns.map((t) =>
    `x${t.ratio}${t.throttle > 1 ? ' /' + t.throttle : ''} L${t.level} ${t.fps} fps ${t.flick ? 'flick' : 'slow'} ${t.turn.toFixed(2)}°`).join('; '));
  assert.ok(reference > 5, `a ${dx} px swipe turned the launcher ${reference.toFixed(1)}°`);
  const off = turns.filter((t) => Math.abs(t.turn - reference) > 0.1 * reference);
  assert.deepEqual(off, [], `turns off by more than 10 % from ${reference.toFixed(2)}°:\n` +
    off.map((t) => JSON.stringify(t)).join('\n'));
});

// What the page says when the game cannot run as it should, in words a player reads on the page
// itself: no WebGL 2, no JavaScript, no storage.
test('without WebGL 2, JavaScript or storage the page says so in words', async () => {
  const chromium = await launch();
  try {
    const noGl = await openGame(chromium.browser, baseUrl, [], {
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
        };
      }),
    });
    const said = await poll(noGl, () => document.getElementById('page-message')?.innerText ?? null, null,
      'no message without WebGL 2', 10);
    assert.match(said, /cannot draw the game/);
    assert.match(said, /Try an up-to-date/);
    await shoot(noGl, 'no-webgl2');
    assert.equal(await noGl.evaluate(() => typeof Module.calledRun), 'undefined', 'the game was started all the same');

    const noJs = await chromium.browser.newPage();
    await noJs.setJavaScriptEnabled(false);
    await noJs.goto(baseUrl, { waitUntil: 'load' });
    assert.match(await noJs.evaluate(() => document.body.innerText), /needs JavaScript[\s\S]*Turn JavaScript on/);

    // A private window's IndexedDB refused: the game starts all the same, and says what is lost.
    const noStore = await openGame(chromium.browser, baseUrl, [], {
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
      }),
    });
    await waitForLine(noStore, 'Scene loaded: Consent');
    const notice = await poll(noStore, () => {
      const n = document.getElementById('notice');
      return n && getComputedStyle(n).display !== 'none' ? n.innerText : null;
    }, null, 'no notice that progress will not be kept', 10);
    assert.match(notice, /progress will not be kept/);
    await sleep(500);
    await shoot(noStore, 'no-storage');
  } finally {
    await chromium.close();
  }
});

test('flags in the query string: a script fetched from the page, the log on the console, the end of a run', async () => {
  const chromium = await launch();
  try {
    const page = await openGame(chromium.browser, baseUrl, [
      '--scene', 'Scenes/Level', '--seed', '7', '--script', 'kick.json', '--seconds', '3', '--size', '1080x1920',
    ]);
    const end = await waitForLine(page, /^Run finished: \d+ frames$/, 60);
    assert.equal(end, 'Run finished: 180 frames');
    // The desktop's lines, one console line each, in the desktop's order.
    const expected = ['Scene loaded: Scenes/Level', '[Event triggered]: Level is loaded!',
      '[Event triggered]: Object merged!', '[Event triggered]: Level goals complete!'];
    let at = -1;
    for (const line of expected) {
      const next = page.lines.findIndex((l, i) => i > at && l === line);
      assert.ok(next > at, `"${line}" missing or out of order in:\n  ${page.lines.join('\n  ')}`);
      at = next;
    }
    assert.ok(page.lines.every((l) => !l.includes('\n')), 'a console line holds several log lines');
    assert.equal(await page.evaluate(() => window.barnfling.finished), 0);

    // A flag naming a file that is not there: the game's own message, as on the desktop.
    const bad = await openGame(chromium.browser, baseUrl, ['--script', 'missing.json']);
    await waitForLine(bad, /--script: .*missing\.json/, 30);
  } finally {
    await chromium.close();
  }
});

test('a damaged stored save gets the choice to start afresh, and the damaged file is kept', async () => {
  const chromium = await launch();
  try {
    const page = await openGame(chromium.browser, baseUrl, ['--scene', 'Scenes/Level']);
    await waitForLine(page, 'Scene loaded: Scenes/Level');
    await page.evaluate(async () => {
      window.barnfling.fs.writeFile(window.barnfling.dataDir + '/stats.dat', 'not a save');
      window.barnfling.fs.syncfs(false, () => {});
      await new Promise((r) => window.barnfling.fs.syncfs(false, r));
    });
    const dialogs = [];
    page.on('dialog', async (d) => {
      dialogs.push(d.message());
      await d.accept();
    });
    page.lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await waitForLine(page, 'Scene loaded: Scenes/Level', 30);
    assert.equal(dialogs.length, 1, 'no dialog asked what to do about the damaged save');
    assert.match(dialogs[0], /Barnfling cannot start/);
    assert.match(dialogs[0], /OK: Start a new game/);
    const aside = await page.evaluate(() => {
      const fs = window.barnfling.fs;
      const name = fs.readdir(window.barnfling.dataDir).find((n) => n.startsWith('stats.dat.unreadable-'));
      return name ? fs.readFile(window.barnfling.dataDir + '/' + name, { encoding: 'utf8' }) : null;
    });
    assert.equal(aside, 'not a save', 'the damaged save was not kept aside');
  } finally {
    await chromium.close();
  }
});
