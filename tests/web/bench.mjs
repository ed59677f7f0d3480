// The web build's figures in headless Chromium (SwiftShader, a 540x960 page as on a phone):
// the level frame at 0, 20 and 100 animals moving and resting (bench.html), the time from the
// page's load to its first frame and what the page transfers (gzip), for a first visit.
//
//   node tests/web/bench.mjs BUILD_DIR [FRAMES]
import fs from 'node:fs';
import path from 'node:path';

import { startServer } from './serve.mjs';
import { launch, openGame, waitForLine } from './browser.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const frames = process.argv[3] || '300';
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
        await page.goto(`${url}bench.html?n=${n}&state=${state}&frames=${frames}`, { waitUntil: 'load' });
        const line = await waitForLine(page, /^bench: /, 240);
        console.log(line);
        const ms = Number(line.match(/frame_ms=([\d.]+)/)[1]);
        results.push({ name: `frame_ms_${state}_${n}`, value: ms });
        if (state === 'moving' && n === 100 && ms > GOALS.frameMs) failed = true;
        await page.close();
      }
    }
  } finally {
    await chromium.close();
  }
} finally {
  server.close();
}
fs.writeFileSync(path.join(buildDir, 'bench-web.json'), JSON.stringify(results, null, 2) + '\n');
console.log(`figures in ${path.join(buildDir, 'bench-web.json')}${failed ? '; a goal is missed' : ''}`);
