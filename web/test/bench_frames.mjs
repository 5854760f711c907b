// Frame figures of the browser build in headless Chromium with software WebGL (figures only; nothing
// passes or fails). For each scene: the frame rate the page gets (mean, and median and 10th
// percentile of the animation frames: a frame that waits on the GPU is followed by quick ones), how long the game's frame takes on the page's main thread (the wasm and its GL
// calls), and the CPU time per frame of the renderer and of the GPU process, where the software
// rasteriser draws. scripts/bench-web runs it on two cores.
// The browser draws WebGL with its software rasteriser either way; --compositing says how it puts the
// page together: 'gpu' through that rasteriser too, 'software' on the CPU, as the browser does by itself
// on a machine whose graphics it cannot use. --query adds to the page's address (the game's command
// line), e.g. --query render-scale=0.75.
// Usage: node bench_frames.mjs [--dir build-web] [--size 540x960] [--frames 300] [--scenes gameplay,Night]
//   [--level 11] [--compositing gpu|software] [--query key=value&...]
import { chromium } from 'playwright-core';
import { findChromium, sandboxFlags, serve, softwareWebGL } from './harness.mjs';

const args = {
  dir: 'build-web', size: '540x960', frames: '300', scenes: 'gameplay,Night,Snow,Autumn', level: '11',
  compositing: 'gpu', query: '',
};
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in args) || process.argv[i + 1] === undefined) {
    console.error(`bench_frames: unknown option ${process.argv[i]}`);
    process.exit(2);
  }
  args[key] = process.argv[i + 1];
}
const [width, height] = args.size.split('x').map(Number);
const frames = Number(args.frames);

const server = await serve(args.dir);
const { url } = server;
const browser = await chromium.launch({
  executablePath: findChromium(), headless: true,
  args: [...softwareWebGL, ...(args.compositing === 'software' ? ['--disable-gpu-compositing'] : []), ...sandboxFlags],
});
const cdp = await browser.newBrowserCDPSession();
const cpu = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const by = {};
  for (const p of processInfo) by[p.type] = (by[p.type] || 0) + p.cpuTime;
  return by;
};
const sorted = (a) => a.slice().sort((x, y) => x - y);
const at = (a, q) => sorted(a)[Math.min(a.length - 1, Math.floor(a.length * q))];

console.log(`frames at ${args.size}, layout ${args.level} under the autopilot, ${frames} frames each, ` +
  `${args.compositing} compositing${args.query ? `, ${args.query}` : ''}` +
  (process.env.LD_PRELOAD ? ' (software rasteriser sized to this process\'s cores)' : ''));
try {
  for (const scene of args.scenes.split(',')) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    // The game's frame is the callback the engine hands the browser; the others are the page's own.
    await page.addInitScript(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.kbFrameMs = [];
      window.requestAnimationFrame = (cb) => raf((t) => {
        if (cb.kbOwn) return cb(t);
        const began = performance.now();
        cb(t);
        window.kbFrameMs.push(performance.now() - began);
      });
    });
    await page.goto(`${url}?scene=${scene}&level=${args.level}&autopilot=${args.query ? `&${args.query}` : ''}`);
    await page.waitForFunction((s) => document.body.dataset.scene === s, scene, { timeout: 60000 });
    await page.waitForTimeout(4000);
    const before = await cpu();
    const r = await page.evaluate((n) => new Promise((resolve) => {
      const times = [];
      window.kbFrameMs.length = 0;
      const step = (t) => {
        times.push(t);
        if (times.length <= n) requestAnimationFrame(step);
        else resolve({ times, work: window.kbFrameMs.slice() });
      };
      step.kbOwn = true;
      requestAnimationFrame(step);
    }), frames);
    const after = await cpu();
    const scale = await page.evaluate(() => Module._kb_web_world_scale());
    const fps = r.times.slice(1).map((t, i) => 1000 / (t - r.times[i]));
    const perFrame = (type) => (((after[type] || 0) - (before[type] || 0)) * 1000 / frames).toFixed(1);
    const mean = frames * 1000 / (r.times[frames] - r.times[0]);
    console.log(`${scene.padEnd(8)} ${mean.toFixed(1).padStart(5)} fps mean, ${at(fps, 0.5).toFixed(1).padStart(5)} median, ` +
      `${at(fps, 0.1).toFixed(1).padStart(5)} ` +
      `10th percentile; game frame ${at(r.work, 0.5).toFixed(2)} ms median (${at(r.work, 0.9).toFixed(2)} at the 90th); ` +
      `CPU per frame: renderer ${perFrame('renderer')} ms, GPU process ${perFrame('GPU')} ms; world drawn at ${scale}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}
