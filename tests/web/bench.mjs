// The web build's figures in headless Chromium (SwiftShader, a 540x960 page as on a phone):
// the level frame at 0, 20 and 100 animals moving and resting (bench.html): the game's own time
// per frame, and the intervals between the browser's frame callbacks (what a player sees, the
// browser's drawing included), whose p95 at 100 moving animals is the goal; the time from the
// page's load to its first frame and what the page transfers (gzip), for a first visit.
//
//   node tests/web/bench.mjs BUILD_DIR [FRAMES] [--throttle N]
//
// --throttle N slows Chromium's CPU N times (a slower phone); run under `taskset -c 0,1` for two
// cores.
import fs from 'node:fs';
import path from 'node:path';

import { startServer } from './serve.mjs';
import { launch, openGame, waitForLine } from './browser.mjs';

const flags = process.argv.slice(2);
const throttleAt = flags.indexOf('--throttle');
const throttle = throttleAt >= 0 ? Number(flags.splice(throttleAt, 2)[1]) : 1;
const buildDir = path.resolve(flags[0] || 'build-web');
const frames = flags[1] || '300';
if (!fs.existsSync(path.join(buildDir, 'barnfling-bench.wasm'))) {
  console.error(`no benchmark in ${buildDir}: run make bench-web`);
  process.exit(2);
}
const GOALS = { frameMs: 16.7, firstFrameMs: 3000, transferredMb: 4 };
const { server, url } = await startServer([buildDir]);
const results = [];
let failed = false;
try {
  // A first visit: a fresh profile, nothing cached.
  {
    const chromium = await launch();
    try {
      const page = await chromium.browser.newPage();
      page.lines = [];
      page.on('console', (m) => page.lines.push(m.text()));
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
      await openGame(chromium.browser, url, [], { page });
      await waitForLine(page, 'Scene loaded', 60);
      const first = await page.evaluate(async () => {
        for (let i = 0; i < 200 && !window.barnfling.firstFrameMs; ++i) await new Promise((r) => setTimeout(r, 50));
        return window.barnfling.firstFrameMs;
      });
      const mb = bytes / 1e6;
      console.log(`first frame ${first.toFixed(0)} ms after the page's start (goal ${GOALS.firstFrameMs} ms)`);
      console.log(`transferred ${mb.toFixed(2)} MB (gzip, the page's own loads; goal ${GOALS.transferredMb} MB)`);
      results.push({ name: 'first_frame_ms', value: first }, { name: 'transferred_mb', value: mb });
      failed ||= first > GOALS.firstFrameMs || mb > GOALS.transferredMb;
    } finally {
      await chromium.close();
    }
  }
  const chromium = await launch();
  try {
    for (const state of ['moving', 'resting']) {
      for (const n of [0, 20, 100]) {
        const page = await chromium.browser.newPage();
        page.lines = [];
        page.on('console', (m) => page.lines.push(m.text()));
        if (throttle > 1) {
          const cdp = await page.createCDPSession();
          await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        }
        await page.goto(`${url}bench.html?n=${n}&state=${state}&frames=${frames}`, { waitUntil: 'load' });
        const line = await waitForLine(page, /^bench: /, 600);
        const raf = await waitForLine(page, /^raf: /, 30);
        console.log(line + (throttle > 1 ? ` (CPU /${throttle})` : ''));
        console.log('  ' + raf);
        const ms = Number(line.match(/frame_ms=([\d.]+)/)[1]);
        const p95 = Number(raf.match(/p95_ms=([\d.]+)/)[1]);
        results.push({ name: `frame_ms_${state}_${n}`, value: ms }, { name: `raf_p95_ms_${state}_${n}`, value: p95 });
        if (state === 'moving' && n === 100 && p95 > GOALS.frameMs) failed = true;
        await page.close();
      }
    }
  } finally {
    await chromium.close();
  }
} finally {
  server.close();
}
fs.writeFileSync(path.join(buildDir, throttle > 1 ? `bench-web-throttle${throttle}.json` : 'bench-web.json'), JSON.stringify(results, null, 2) + '\n');
console.log(`figures in ${path.join(buildDir, 'bench-web.json')}${failed ? '; a goal is missed' : ''}`);
