// How long the browser build takes from the page load to its first menu frame (figures only; nothing
// passes or fails): each step's time since the navigation began, the median of several runs, for a
// first visit (a fresh profile: everything over the network) and a return visit (the service worker's
// copy). The steps: the page, the game's JS, the wasm fetched, compiled and instantiated, the packed
// assets fetched, main() called and returned, the first frame, the boot scene's wait, the first menu
// frame.
// Usage: node boot_timeline.mjs [--dir build-web] [--runs 5] [--size 540x960]
import { chromium } from 'playwright-core';
import { findChromium, sandboxFlags, serve, softwareWebGL } from './harness.mjs';

const args = { dir: 'build-web', runs: '5', size: '540x960' };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in args) || process.argv[i + 1] === undefined) {
    console.error(`boot_timeline: unknown option ${process.argv[i]}`);
    process.exit(2);
  }
  args[key] = process.argv[i + 1];
}
const [width, height] = args.size.split('x').map(Number);

const server = await serve(args.dir);
const { url } = server;
const browser = await chromium.launch({
  executablePath: findChromium(), headless: true,
  args: [...softwareWebGL, ...sandboxFlags],
});

// Marks the steps the page itself does not: the wasm's compile and instantiation apart (the same work
// the streaming instantiation does in one), the first frame and the first frame that draws the menu
// (the game's frame callback has run, drawing included, with the menu the active scene).
function instrument() {
  const mark = (name) => { if (!performance.getEntriesByName(name).length) performance.mark(name); };
  const wa = WebAssembly;
  const compileStreaming = wa.compileStreaming.bind(wa);
  const instantiate = wa.instantiate.bind(wa);
  wa.compileStreaming = (source) => compileStreaming(source).then((module) => {
    mark('boot-wasm-compiled');
    return module;
  });
  wa.instantiate = (what, imports) => instantiate(what, imports).then((made) => {
    if (!(what instanceof wa.Module)) mark('boot-wasm-compiled');
    mark('boot-wasm-instantiated');
    return made;
  });
  wa.instantiateStreaming = (source, imports) => wa.compileStreaming(source).then((module) =>
    wa.instantiate(module, imports).then((instance) => ({ module, instance })));
  const raf = window.requestAnimationFrame.bind(window);
  // The game names its scene to the page after each of its frames, so a frame callback that leaves a
  // scene named is the game's (or one after the game's first).
  window.kbBootFrames = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const began = performance.now();
    cb(t);
    if (!document.body.dataset.scene) return;
    mark('boot-first-frame');
    if (window.kbBootFrames.length < 1000) window.kbBootFrames.push([began, performance.now() - began, document.body.dataset.scene]);
    if (document.body.dataset.scene === 'Menu') mark('boot-menu-frame');
  });
}

async function oneRun(page) {
  await page.waitForFunction(() => performance.getEntriesByName('boot-menu-frame').length > 0, null, { timeout: 60000 });
  return page.evaluate(() => {
    const at = {};
    const mark = (name) => performance.getEntriesByName(name)[0]?.startTime;
    const resource = (file) => performance.getEntriesByType('resource').find((r) => new URL(r.name).pathname.endsWith('/' + file));
    const nav = performance.getEntriesByType('navigation')[0];
    at['page fetched'] = nav?.responseEnd;
    at['game JS requested'] = resource('kerbside.js')?.startTime;
    at['game JS fetched'] = resource('kerbside.js')?.responseEnd;
    at['wasm requested'] = resource('kerbside.wasm')?.startTime;
    at['wasm fetched'] = resource('kerbside.wasm')?.responseEnd;
    at['wasm compiled'] = mark('boot-wasm-compiled');
    at['wasm instantiated'] = mark('boot-wasm-instantiated');
    at['assets requested'] = resource('kerbside.data')?.startTime;
    at['assets fetched'] = resource('kerbside.data')?.responseEnd;
    at['main() called'] = mark('kerbside-main');
    at['main() returned'] = mark('kerbside-main-returned');
    at['first frame'] = mark('boot-first-frame');
    at['menu scene active'] = performance.getEntriesByName('kerbside-scene-Menu')[0]?.startTime;
    at['first menu frame'] = mark('boot-menu-frame');
    const frames = window.kbBootFrames;
    const menu = frames.findIndex((f) => f[2] === 'Menu');
    return {
      at,
      took: {
        'the first frame': frames[0]?.[1],
        'the longest boot frame after it': Math.max(0, ...frames.slice(1, menu).map((f) => f[1])),
        'the first menu frame': frames[menu]?.[1],
      },
    };
  });
}

const median = (a) => {
  const s = a.filter((v) => v !== undefined).sort((x, y) => x - y);
  if (!s.length) return undefined;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const show = (v) => (v === undefined ? '    -' : Math.round(v).toString().padStart(5));

const runs = Number(args.runs);
const first = [];
const again = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width, height } });
    await context.addInitScript(instrument);
    const page = await context.newPage();
    await page.goto(url);
    first.push(await oneRun(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    again.push(await oneRun(page));
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}

console.log(`first menu frame after the page load at ${args.size}, ms since the navigation began, median of ${runs} runs`);
console.log(`${''.padEnd(32)} first visit  return visit (service worker)`);
const row = (name, of) => console.log(`${name.padEnd(32)} ${show(median(first.map(of)))}        ${show(median(again.map(of)))}`);
for (const step of Object.keys(first[0].at)) row(step, (r) => r.at[step]);
console.log('from the first frame to the first menu frame (the boot scene\'s wait and the menu\'s build):');
row('', (r) => r.at['first menu frame'] - r.at['first frame']);
console.log(`the game's frame callback took (ms; the first frame's is in "first frame" above):`);
for (const what of Object.keys(first[0].took)) row(what, (r) => r.took[what]);
