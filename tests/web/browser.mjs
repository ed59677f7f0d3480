// Debian's Chromium, headless, for the web tests and the benchmark: started with a fresh profile
// of its own (removed at close), no network beyond this machine's, and the game's console kept.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH: run scripts/setup.sh --web');
}

export async function launch({ width = 540, height = 960, profile } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'barnfling-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--autoplay-policy=user-gesture-required',
    `--user-data-dir=${userDataDir}`,
    `--window-size=${width},${height}`,
  ];
  // Chromium's sandbox cannot start for root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    defaultViewport: { width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: true },
    protocolTimeout: 120000,
  });
  return {
    browser,
    userDataDir,
    async close({ keepProfile = false } = {}) {
      await browser.close().catch(() => {});
      if (!keepProfile) fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Opens the game with its flags in the query string; `lines` collects its console lines.
// `viewport`: the device to emulate (puppeteer's viewport: width, height, deviceScaleFactor,
// isMobile, hasTouch); `beforeLoad(page)` runs before the page's first script (to take a feature away).
export async function openGame(browser, baseUrl, args = [], { page: given, viewport, beforeLoad } = {}) {
  const page = given || (await browser.newPage());
  if (viewport) await page.setViewport(viewport);
  if (beforeLoad) await beforeLoad(page);
  const lines = [];
  if (!given) {
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push('[pageerror] ' + e.message));
    page.lines = lines;
  }
  const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  await page.goto(baseUrl + (query ? '?' + query : ''), { waitUntil: 'load', timeout: 60000 });
  return page;
}

// Waits (at most `seconds`) for a console line that matches; fails naming what was seen.
export async function waitForLine(page, pattern, seconds = 60, from = 0) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const lines = page.lines.slice(from);
    const hit = lines.find((l) => (pattern instanceof RegExp ? pattern.test(l) : l.includes(pattern)));
    if (hit) return hit;
    if (Date.now() > deadline) {
      throw new Error(`no console line ${pattern} within ${seconds} s; the last lines:\n  ` +
        page.lines.slice(-15).join('\n  '));
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}
