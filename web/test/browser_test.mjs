// The browser build in headless Chromium: the page boots to the menu, a changed setting and the cash
// survive a reload (IndexedDB), Play starts a level, two fingers drive the bus (wheel and gas at once),
// a screenshot shows the level, and offline the cached copy starts. Also a second tab, a page without
// WebGL 2, storage blocked and a damaged save.
// Usage: node browser_test.mjs [--dir build-web] [--shots DIR] [--bench]
//   --bench also measures (no pass or fail): frame rate at 540x960 and memory over time, first menu
//   frame after load.
import { chromium } from 'playwright-core';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const args = { dir: 'build-web', shots: '', bench: false, benchSeconds: '300' };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === '--bench') args.bench = true;
  else if (a === '--dir' || a === '--shots' || a === '--bench-seconds') args[a === '--bench-seconds' ? 'benchSeconds' : a.slice(2)] = process.argv[++i];
  else { console.error(`browser_test: unknown option ${a}`); process.exit(2); }
}
const here = fileURLToPath(new URL('.', import.meta.url));
const shots = args.shots || mkdtempSync(join(tmpdir(), 'kerbside-shots-'));
mkdirSync(shots, { recursive: true });

// Users' browsers live in other places than Debian's: CHROMIUM names one, else chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('bash', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to a Chromium or Chrome program)');
}

const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
// Chromium refuses to start as root with its sandbox on; a user's run keeps the sandbox.
const asRoot = process.getuid?.() === 0;

async function serve() {
  const server = spawn('node', [join(here, '../../tools/web-server/serve.mjs'), '--dir', args.dir, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /on (http:\/\/\S+)/.exec(String(d));
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { url, stop: () => server.kill() };
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'}  ${what}`);
  if (!ok) failures++;
}

// What the page offers the test: the controls a press reaches and the texts on screen.
const controls = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._kb_web_controls())));
const texts = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._kb_web_texts())));
const textOf = async (page, name) => ((await texts(page)).find((t) => t.name === name) || {}).text;
const scene = (page) => page.evaluate(() => document.body.dataset.scene || '');
const waitScene = (page, test, ms = 30000) =>
  page.waitForFunction((re) => new RegExp(re).test(document.body.dataset.scene || ''), test.source, { timeout: ms });

async function find(page, name, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const found = (await controls(page)).find((c) => name.test(c.name));
    if (found || Date.now() > deadline) return found;
    await page.waitForTimeout(200);
  }
}

// Taps the control of that object name once a press reaches it; false when none came within `ms`.
async function tap(page, name, { ms = 15000, finger = false } = {}) {
  const found = await find(page, name, ms);
  if (!found) return false;
  if (finger) await touchTap(page, found.x, found.y);
  else await page.mouse.click(found.x, found.y);
  await page.waitForTimeout(400);
  return true;
}
async function mustTap(page, name, options) {
  if (!(await tap(page, name, options))) {
    const there = (await controls(page)).map((c) => c.name).join(', ');
    throw new Error(`no control ${name} to tap (there are: ${there})`);
  }
}

const sessions = new WeakMap();
async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  await sessions.get(page).send('Input.dispatchTouchEvent', { type, touchPoints: points });
}
async function touchTap(page, x, y) {
  await touch(page, 'touchStart', [{ x, y, id: 7 }]);
  await page.waitForTimeout(80);
  await touch(page, 'touchEnd', []);
}

// How many distinct colours the middle of the page shows: a drawn scene many, a blank canvas one.
async function colours(page, path) {
  const shot = await page.screenshot({ path });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, Math.floor(img.height * 0.3), img.width, Math.floor(img.height * 0.4)).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 16) seen.add(((d[i] >> 3) << 10) | ((d[i + 1] >> 3) << 5) | (d[i + 2] >> 3));
    return seen.size;
  }, shot.toString('base64'));
}

// Closes the welcome panel of the first menu when it shows.
const pastWelcome = (page) => tap(page, /^btnOverlayPlay$/, { ms: 2500 });

async function openGame(page, url) {
  const began = Date.now();
  await page.goto(url);
  await waitScene(page, /^Menu$/);
  const shownMs = await page.evaluate(() => performance.getEntriesByName('kerbside-scene-Menu')[0]?.startTime ?? -1);
  await page.waitForTimeout(600);
  return { shownMs, waitedMs: Date.now() - began };
}

async function main() {
  const server = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'kerbside-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: [...flags, ...(asRoot ? ['--no-sandbox'] : [])],
    viewport: { width: 540, height: 960 }, hasTouch: true,
  });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const boot = await openGame(page, server.url);
    console.log(`      first menu frame ${Math.round(boot.shownMs)} ms after the page load began`);
    check((await colours(page, join(shots, 'menu.png'))) > 20, 'the page boots to the menu and draws it');

    const second = await context.newPage();
    await second.goto(server.url);
    check(await second.waitForFunction(() => document.body.dataset.scene === 'already-open', null, { timeout: 10000 })
      .then(() => true, () => false), 'a second tab says the game is already open');
    await second.close();

    // Earn cash with the rewarded video, and turn the music off.
    await pastWelcome(page);
    const cashBefore = await textOf(page, 'cash_text');
    await mustTap(page, /^btnFreeCash$/);
    await mustTap(page, /^btnViewAdd$/);
    let cash = cashBefore;
    for (let i = 0; i < 120 && cash === cashBefore; i++) {
      await page.waitForTimeout(500);  // the whole video: a skipped one pays nothing
      cash = await textOf(page, 'cash_text');
    }
    check(Number(cash) > Number(cashBefore), `the rewarded video pays: cash ${cashBefore} -> ${cash}`);
    await tap(page, /^btnClosePopup$/, { ms: 3000 });
    await mustTap(page, /^btnSetting$/);
    const musicBefore = ((await find(page, /^musicOnOff$/, 5000)) || {}).text;
    await mustTap(page, /^musicOnOff$/);
    const music = ((await find(page, /^musicOnOff$/, 5000)) || {}).text;
    check(music !== musicBefore, `the music setting changes from ${musicBefore} to ${music}`);
    const stored = await page.evaluate(() => Number(document.body.dataset.stored || 0));
    // The store writes within a second of a change and the page hands the file to IndexedDB.
    await page.waitForFunction((n) => Number(document.body.dataset.stored || 0) > n, stored, { timeout: 10000 })
      .catch(() => {});
    await mustTap(page, /^btnSettingDone$/);

    await page.reload();
    await waitScene(page, /^Menu$/);
    await page.waitForTimeout(600);
    await pastWelcome(page);
    const cashAfter = await textOf(page, 'cash_text');
    check(cashAfter === cash, `after a reload the cash reads ${cashAfter} (was ${cash})`);
    await mustTap(page, /^btnSetting$/);
    const musicAfter = ((await find(page, /^musicOnOff$/, 5000)) || {}).text;
    check(musicAfter === music, `after a reload the music setting reads ${musicAfter} (was ${music})`);
    await page.screenshot({ path: join(shots, 'settings-after-reload.png') });
    await mustTap(page, /^btnSettingDone$/);

    // Play starts a level; two fingers at once turn the wheel and hold the gas.
    await mustTap(page, /^btnPlay$/);
    await tap(page, /^Close$/, { ms: 6000 });  // the full-screen promotion, when it shows
    await waitScene(page, /^(gameplay|Day|Night|Autumn|Snow)$/);
    check(true, `Play starts a level (${await scene(page)})`);
    await tap(page, /^GoalsOk$/, { ms: 8000, finger: true });
    const wheel = await find(page, /^SteeringWheel$/, 20000);
    const gas = await find(page, /^AcceleratorPedal$/, 1000);
    check(!!wheel && !!gas, 'the level shows the wheel and the gas pedal');
    await page.screenshot({ path: join(shots, 'level-start.png') });
    let fastest = 0;
    if (wheel && gas) {
      const rim = { x: wheel.x, y: wheel.y - wheel.h * 0.35, id: 1 };
      const turned = { x: wheel.x + wheel.w * 0.3, y: wheel.y - wheel.h * 0.25, id: 1 };
      await touch(page, 'touchStart', [rim]);
      await touch(page, 'touchMove', [turned]);
      await touch(page, 'touchStart', [turned, { x: gas.x, y: gas.y, id: 2 }]);
      for (let i = 0; i < 12; i++) {
        await page.waitForTimeout(250);
        fastest = Math.max(fastest, Number(await textOf(page, 'Speed')) || 0);
      }
      await page.screenshot({ path: join(shots, 'level-driving.png') });
      await touch(page, 'touchEnd', []);
    }
    check(fastest > 0, `the touch drive moves the bus (up to ${fastest} km/h)`);
    check((await colours(page, join(shots, 'level.png'))) > 40, 'a screenshot of the level shows the level, not a blank canvas');
    if (args.bench) await bench(page);

    // Without a network the service worker's copy starts the game.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    check(await waitScene(page, /^Menu$/).then(() => true, () => false), 'offline, the page starts from its cached copy');
    await context.setOffline(false);
    check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await context.close();
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
  await badInput();
  console.log(`browser test: ${failures ? failures + ' failed' : 'all passed'}; screenshots in ${shots}`);
  process.exit(failures ? 1 : 0);
}

// Frame rate and memory of a running level (figures only; they pass or fail nothing).
async function bench(page) {
  const seconds = Number(args.benchSeconds);
  const sample = () => page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => {
      times.push(t);
      if (times.length < 121) requestAnimationFrame(step);
      else resolve({ fps: times.slice(1).map((x, i) => 1000 / (x - times[i])), heap: Module.HEAPU8.length,
                     js: performance.memory ? performance.memory.usedJSHeapSize : 0 });
    };
    requestAnimationFrame(step);
  }));
  const rates = [];
  const memory = [];
  const began = Date.now();
  while (Date.now() - began < seconds * 1000) {
    const s = await sample();
    rates.push(...s.fps);
    memory.push({ at: Math.round((Date.now() - began) / 1000), wasm: s.heap, js: s.js });
    await page.waitForTimeout(Math.min(10000, seconds * 100));
  }
  rates.sort((a, b) => a - b);
  const median = rates[Math.floor(rates.length / 2)];
  console.log(`bench: frames per second at 540x960: median ${median.toFixed(1)}, 10th percentile ${rates[Math.floor(rates.length / 10)].toFixed(1)}`);
  console.log(`bench: memory over ${seconds} s (wasm heap, JS heap, MB): ` +
    memory.map((m) => `${m.at}s ${(m.wasm / 1048576).toFixed(0)}/${(m.js / 1048576).toFixed(1)}`).join(', '));
}

// A browser without WebGL 2, one whose storage is blocked, and a damaged save in IndexedDB.
async function badInput() {
  const server = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'kerbside-profile-'));
  const launch = (extra = []) => chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: [...flags, ...extra, ...(asRoot ? ['--no-sandbox'] : [])],
    viewport: { width: 540, height: 960 },
  });
  try {
    let context = await launch(['--disable-webgl2']);
    let page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await page.waitForTimeout(1500);
    const status = await page.textContent('#status');
    check(/WebGL 2/.test(status), `without WebGL 2 the page says so: "${status.trim()}"`);
    await context.close();

    // Storage blocked: IndexedDB refuses to open. The game plays and says progress is not kept.
    context = await launch();
    page = context.pages()[0] || (await context.newPage());
    await page.addInitScript(() => {
      const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
      Object.defineProperty(window, 'indexedDB', { get: refuse });
    });
    await page.goto(server.url);
    await waitScene(page, /^Menu$/);
    const blocked = await page.textContent('#notice');
    check(/cannot be kept/.test(blocked), `with storage blocked the game plays and says: "${blocked.trim()}"`);
    await context.close();

    // A damaged save: with the game closed, its file in IndexedDB is replaced with junk (from another
    // page of the same site). The game says so, keeps the damaged file aside and plays on.
    context = await launch();
    page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await waitScene(page, /^Menu$/);
    await page.waitForTimeout(2500);
    await page.goto(server.url + 'manifest.webmanifest');
    const replaced = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const tx = db.transaction(['FILE_DATA'], 'readwrite');
        const files = tx.objectStore('FILE_DATA');
        const junk = new TextEncoder().encode('this is not a database '.repeat(200));
        const names = [];
        files.openCursor().onsuccess = (e) => {
          const cursor = e.target.result;
          if (!cursor) return;
          const key = String(cursor.key);
          names.push(key);
          if (key === '/data/prefs.sqlite3') cursor.update({ ...cursor.value, contents: junk, timestamp: new Date() });
          else if (key.startsWith('/data/prefs.sqlite3-')) cursor.delete();
          cursor.continue();
        };
        tx.oncomplete = () => resolve(names);
        tx.onerror = () => reject(tx.error);
      };
    }));
    check(replaced.includes('/data/prefs.sqlite3'), `the save is in IndexedDB (${replaced.join(', ')})`);
    await page.goto(server.url);
    await waitScene(page, /^Menu$/);
    await page.waitForTimeout(2500);
    const damaged = await page.textContent('#notice');
    const files = await page.evaluate(() => FS.readdir('/data').filter((f) => !f.startsWith('.')));
    check(/Saved progress/.test(damaged) && files.some((f) => /damaged|broken|aside|\.bad|corrupt/.test(f)),
      `a damaged save is reported ("${damaged.trim()}") and kept aside (${files.join(', ')})`);
    await page.screenshot({ path: join(shots, 'damaged-save.png') });
    await context.close();
  } finally {
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('browser test failed:', e);
  process.exit(1);
});
