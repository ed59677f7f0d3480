// bench.html?n=100&state=moving&frames=300 (bench/web/level_frame_web.cpp). Besides the game's own
// timing of each frame, the page times what a player sees: the intervals between the browser's
// frame callbacks over the run, which hold the browser's own drawing and compositing too.
/* exported Module */
'use strict';
const q = new URLSearchParams(location.search);
const frames = Number(q.get('frames') || '300');
const stamps = [];
let recording = false;
function onDisplayFrame(t) {
  if (recording) stamps.push(t);
  requestAnimationFrame(onDisplayFrame);
}
requestAnimationFrame(onDisplayFrame);
function report() {
  recording = false;
  // The last `frames` intervals: the run's own frames, after its warm-up.
  const intervals = [];
  for (let i = Math.max(2, stamps.length - frames + 1); i < stamps.length; ++i) intervals.push(stamps[i] - stamps[i - 1]);
  intervals.sort((a, b) => a - b);
  const at = (p) => intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * p))] || 0;
  const mean = intervals.reduce((a, b) => a + b, 0) / Math.max(1, intervals.length);
  console.log(`raf: intervals=${intervals.length} mean_ms=${mean.toFixed(2)} p50_ms=${at(0.5).toFixed(2)} ` +
    `p95_ms=${at(0.95).toFixed(2)} max_ms=${at(1).toFixed(2)}`);
}
var Module = {
  canvas: document.getElementById('canvas'),
  arguments: [q.get('n') || '0', q.get('state') || 'moving', String(frames)],
  print(line) {
    console.log(line);
    if (line.startsWith('bench: ')) report();
  },
  printErr(line) {
    console.error(line);
  },
  preRun: [() => {
    ENV.SDL_VIDEODRIVER = 'emscripten';
  }],
  // The warm-up runs before the frame loop starts: the intervals count from the loop's start.
  onRuntimeInitialized() {
    recording = true;
  },
};
