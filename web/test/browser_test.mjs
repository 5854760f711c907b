// The browser build in headless Chromium: the page boots to the menu, a changed setting and the cash
// survive a reload (IndexedDB), Play starts a level, two fingers drive the bus (wheel and gas at once),
// a screenshot shows the level, and offline the cached copy starts. Also a second tab, a page without
// WebGL 2, storage blocked, full or damaged; the keyboard and a gamepad in a level; a phone's safe
// area; the remote configuration from the project's configuration server, with broken downloads.
// Usage: node browser_test.mjs [--dir build-web] [--desktop build] [--shots DIR] [--bench]
//   --bench also measures (no pass or fail): frame rate at 540x960 and memory over time, first menu
//   frame after load.
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium, sandboxFlags, serve, softwareWebGL } from './harness.mjs';

const args = { dir: 'build-web', desktop: 'build', shots: '', bench: false, benchSeconds: '300' };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === '--bench') args.bench = true;
  else if (a === '--dir' || a === '--desktop' || a === '--shots' || a === '--bench-seconds') args[a === '--bench-seconds' ? 'benchSeconds' : a.slice(2)] = process.argv[++i];
  else { console.error(`browser_test: unknown option ${a}`); process.exit(2); }
}
const here = fileURLToPath(new URL('.', import.meta.url));
const shots = args.shots || mkdtempSync(join(tmpdir(), 'kerbside-shots-'));
mkdirSync(shots, { recursive: true });

const flags = [...softwareWebGL, '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic'];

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
  const server = await serve(args.dir);
  const profile = mkdtempSync(join(tmpdir(), 'kerbside-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: [...flags, ...sandboxFlags],
    viewport: { width: 540, height: 960 }, hasTouch: true,
  });
  // Calls that make the page wait until the GPU has drawn everything queued, counted: the game's frame
  // must make none (the street's shadows once read theirs back, 44 ms a frame here).
  await context.addInitScript(() => {
    window.kbGpuWaits = 0;
    for (const name of ['readPixels', 'getBufferSubData', 'clientWaitSync', 'finish']) {
      const own = WebGL2RenderingContext.prototype[name];
      WebGL2RenderingContext.prototype[name] = function (...a) {
        window.kbGpuWaits++;
        return own.apply(this, a);
      };
    }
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
    const waitsBefore = await page.evaluate(() => window.kbGpuWaits);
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
    const waits = (await page.evaluate(() => window.kbGpuWaits)) - waitsBefore;
    check(waits === 0, `driving, the level's frames never wait on the GPU (${waits} reads back)`);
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
  await storageFull();
  await devices();
  await remoteConfiguration();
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

// A browser without WebGL 2, an unknown option in the address, storage blocked, and a damaged save in
// IndexedDB.
async function badInput() {
  const server = await serve(args.dir);
  const profile = mkdtempSync(join(tmpdir(), 'kerbside-profile-'));
  const launch = (extra = []) => chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: [...flags, ...extra, ...sandboxFlags],
    viewport: { width: 540, height: 960 },
  });
  try {
    let context = await launch(['--disable-webgl2']);
    let page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    // The page finds out when the game cannot make its context, after the game has loaded.
    await page.waitForFunction(() => /WebGL 2/.test(document.getElementById('status').textContent), null, { timeout: 20000 })
      .catch(() => {});
    const status = await page.textContent('#status');
    check(/WebGL 2/.test(status), `without WebGL 2 the page says so: "${status.trim()}"`);
    await context.close();

    // An address with an option the game does not know: the game stops before its first frame, and
    // the page keeps saying why (the line must outlast the start-up's own clearing of it).
    context = await launch();
    page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url + '?no-such-option=1');
    await page.waitForFunction(() => performance.getEntriesByName('kerbside-main-returned').length > 0, null, { timeout: 20000 })
      .catch(() => {});
    await page.waitForTimeout(500);
    const unknown = await page.textContent('#status');
    check(/stopped.*option/.test(unknown), `an unknown option in the address stops the game with a reason: "${unknown.trim()}"`);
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

// A fresh profile with its own server; `body` gets the context and its first page.
async function withGame(options, body) {
  const server = await serve(args.dir);
  const profile = mkdtempSync(join(tmpdir(), 'kerbside-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: [...flags, ...sandboxFlags],
    viewport: { width: 540, height: 960 }, ...options,
  });
  try {
    await body(context, context.pages()[0] || (await context.newPage()), server.url);
  } finally {
    await context.close();
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
}

const noticeText = (page) => page.textContent('#notice').then((t) => t.trim());

// The music switch of the settings panel: its label now, after an optional press.
async function musicSetting(page, press) {
  await mustTap(page, /^btnSetting$/);
  if (press) await mustTap(page, /^musicOnOff$/);
  const label = ((await find(page, /^musicOnOff$/, 5000)) || {}).text;
  await mustTap(page, /^btnSettingDone$/);
  return label;
}
const storedCount = (page) => page.evaluate(() => Number(document.body.dataset.stored || 0));
const waitStored = (page, after) => page.waitForFunction((n) => Number(document.body.dataset.stored || 0) > n, after,
  { timeout: 10000 }).then(() => true, () => false);

// Storage full: IndexedDB refuses every write (as a browser over its quota does). The page says so, the
// game plays on, and the stored copy stays the last whole one: after a reload the setting saved before
// the refusal reads as it was, neither the unsaved change nor the default.
async function storageFull() {
  await withGame({}, async (context, page, url) => {
    await context.addInitScript(() => {
      window.kbTestStorageFull = false;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...a) {
        if (window.kbTestStorageFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return put.apply(this, a);
      };
    });
    await page.goto(url);
    await waitScene(page, /^Menu$/);
    await page.waitForTimeout(600);
    await pastWelcome(page);
    let n = await storedCount(page);
    const saved = await musicSetting(page, true);
    check(await waitStored(page, n), `the music setting (${saved}) is written to IndexedDB`);
    await page.evaluate(() => { window.kbTestStorageFull = true; });
    n = await storedCount(page);
    const unsaved = await musicSetting(page, true);
    const full = await page.waitForFunction(() => /storage is full/.test(document.getElementById('notice').textContent),
      null, { timeout: 10000 }).then(() => true, () => false);
    check(full && (await storedCount(page)) === n && unsaved !== saved,
      `with the storage full the page says so: "${await noticeText(page)}"`);
    check((await musicSetting(page, false)) === unsaved, 'with the storage full the game plays on with its change');
    await page.reload();
    await waitScene(page, /^Menu$/);
    await page.waitForTimeout(600);
    await pastWelcome(page);
    const after = await musicSetting(page, false);
    const notices = await noticeText(page);
    check(after === saved && !/Saved progress/.test(notices),
      `after a reload the setting reads ${after}, the last one stored (${saved}), with no damaged save${notices ? ' (' + notices + ')' : ''}`);
  });
}

// A gamepad through the Gamepad API, as a browser shows one; headless Chromium has none, so the test
// stands in for the device: navigator.getGamepads() and the connection event.
function fakeGamepad() {
  const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: false, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  navigator.getGamepads = () => [pad.connected ? pad : null, null, null, null];
  const changed = () => { pad.timestamp = performance.now(); };
  window.kbTestPad = {
    connect() {
      pad.connected = true;
      changed();
      const e = new Event('gamepadconnected');
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    },
    button(i, value) { pad.buttons[i] = { pressed: value > 0.5, touched: value > 0, value }; changed(); },
    axis(i, value) { pad.axes[i] = value; changed(); },
  };
}

// The fastest speed the HUD shows over `ms`.
async function fastest(page, ms) {
  let top = 0;
  for (const end = Date.now() + ms; Date.now() < end;) {
    await page.waitForTimeout(250);
    top = Math.max(top, Number(await textOf(page, 'Speed')) || 0);
  }
  return top;
}

async function startLevel(page, url) {
  await page.goto(url + '?scene=gameplay&level=0');
  await waitScene(page, /^gameplay$/);
  await tap(page, /^GoalsOk$/, { ms: 8000 });
  if (!(await find(page, /^AcceleratorPedal$/, 20000))) throw new Error('the level shows no gas pedal');
}

// Real key events and a gamepad drive the bus in a level; Escape and the pad's B button pause it. Then
// a phone whose notch and home bar overlap the canvas: the safe area reaches the game's layout.
async function devices() {
  await withGame({ hasTouch: true }, async (context, page, url) => {
    await context.addInitScript(fakeGamepad);
    await startLevel(page, url);
    await page.keyboard.press('Escape');
    check(!!(await find(page, /^Resume$/, 5000)), 'Escape pauses the level');
    await mustTap(page, /^Resume$/);
    await page.keyboard.down('ArrowUp');
    const byKeys = await fastest(page, 3000);
    await page.keyboard.up('ArrowUp');
    check(byKeys > 0, `holding the up arrow drives the bus (up to ${byKeys} km/h)`);

    await startLevel(page, url);
    await page.evaluate(() => window.kbTestPad.connect());
    await page.waitForTimeout(300);
    await page.evaluate(() => window.kbTestPad.button(1, 1));
    const paused = await find(page, /^Resume$/, 5000);
    await page.evaluate(() => window.kbTestPad.button(1, 0));
    check(!!paused, 'the gamepad\'s B button pauses the level');
    await mustTap(page, /^Resume$/);
    await page.evaluate(() => { window.kbTestPad.button(7, 1); window.kbTestPad.axis(0, 0.6); });
    const byPad = await fastest(page, 3000);
    await page.evaluate(() => { window.kbTestPad.button(7, 0); window.kbTestPad.axis(0, 0); });
    check(byPad > 0, `the gamepad's right trigger drives the bus (up to ${byPad} km/h)`);

    // 9:16, so the canvas fills the page and a notch of 80 CSS pixels at the top overlaps it.
    await page.setViewportSize({ width: 360, height: 640 });
    const settingsClose = async () => {
      await page.goto(url);
      await waitScene(page, /^Menu$/);
      await page.waitForTimeout(600);
      await pastWelcome(page);
      await mustTap(page, /^btnSetting$/);
      const close = await find(page, /^btnSettingClose$/, 5000);
      return { close, insets: await page.evaluate(() => document.body.dataset.safeArea || '') };
    };
    const plain = await settingsClose();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 80, left: 0, right: 0, bottom: 0 } });
    const notched = await settingsClose();
    const moved = notched.close && plain.close ? notched.close.y - plain.close.y : 0;
    check(plain.insets === '0 0 0 0' && notched.insets === '0 80 0 0' && moved > 25 && moved < 55 &&
      notched.close.y - notched.close.h / 2 >= 80,
      `a notch of 80 px reaches the layout (canvas insets "${plain.insets}" -> "${notched.insets}"): ` +
      `the settings panel moves down ${moved.toFixed(0)} px, clear of it`);
    await page.screenshot({ path: join(shots, 'safe-area.png') });
  });
}

async function freePort() {
  const probe = createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// The project's configuration server (tools/config-server) on a port of its own, with the sample rows
// pointing their pictures at it.
async function configServer(work) {
  const program = join(args.desktop, 'kerbside-config-server');
  const sample = join(here, '../../tools/config-server/sample');
  const port = await freePort();
  const rows = join(work, 'rows.json');
  writeFileSync(rows, readFileSync(join(sample, 'rows.json'), 'utf8').replaceAll('127.0.0.1:8765', `127.0.0.1:${port}`));
  writeFileSync(join(work, 'password'), 'web-test\n');
  const server = spawn(program, ['--rows', rows, '--images', join(sample, 'images'), '--spreadsheet', 'sheet-id',
    '--sheet', 'Apps', '--password-file', join(work, 'password'), '--port', String(port)], { stdio: ['ignore', 'ignore', 'inherit'] });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    try {
      await fetch(`${base}/images/city-bus.png`);
      break;
    } catch (e) {
      if (i > 50) throw new Error(`the configuration server did not start on ${base}: ${e.message}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  return { base, stop: () => server.kill() };
}

// The packed assets with the build configuration naming that server: the same bytes but for the
// configuration file's, which keeps its length (the package lists each file's place).
function dataNaming(remote) {
  const loader = readFileSync(join(args.dir, 'kerbside.js'), 'utf8');
  const m = /"filename":"\/assets\/config\/build\.json","start":(\d+),"end":(\d+)/.exec(loader);
  if (!m) throw new Error('kerbside.js does not list /assets/config/build.json');
  const [start, end] = [Number(m[1]), Number(m[2])];
  const data = readFileSync(join(args.dir, 'kerbside.data'));
  const config = JSON.parse(data.subarray(start, end).toString('utf8'));
  config.remote = { ...config.remote, ...remote };
  const text = JSON.stringify(config);
  if (text.length > end - start) throw new Error('the changed build configuration does not fit');
  data.write(text.padEnd(end - start, ' '), start, 'utf8');
  return data;
}

// The remote configuration in the page: fetch() reaches the configuration server across origins (its
// CORS header lets the page read the rows and pictures), the rows are applied and the more-games
// pictures load. A picture cut off halfway and one whose connection breaks each leave their slot empty
// with a line that says why; the others load.
async function remoteConfiguration() {
  const work = mkdtempSync(join(tmpdir(), 'kerbside-config-'));
  const config = await configServer(work);
  try {
    await withGame({ serviceWorkers: 'block' }, async (context, page, url) => {
      const data = dataNaming({ webServiceUrl: `${config.base}/exec`, spreadsheetId: 'sheet-id', worksheetName: 'Apps',
        password: 'web-test' });
      await page.route('**/kerbside.data', (route) => route.fulfill({ body: data, contentType: 'application/octet-stream' }));
      await page.route('**/images/mountain-drive.png', async (route) => {
        const real = await route.fetch();
        const body = await real.body();
        await route.fulfill({ response: real, body: body.subarray(0, body.length >> 1) });
      });
      await page.route('**/images/city-bus.png', (route) => route.abort('connectionreset'));
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      let rowsAnswer = null;
      page.on('response', (r) => { if (r.url().startsWith(`${config.base}/exec`)) rowsAnswer = r; });
      await page.goto(url);
      await waitScene(page, /^Menu$/);
      const said = (re) => lines.some((l) => re.test(l));
      for (let i = 0; i < 60 && !(said(/picture 1 left empty/) && said(/picture 2 left empty/)); i++) await page.waitForTimeout(250);
      const allow = rowsAnswer ? (await rowsAnswer.allHeaders())['access-control-allow-origin'] : undefined;
      check(allow === '*' && said(/Lenght count 2/),
        `the rows come from the configuration server across origins (Access-Control-Allow-Origin: ${allow})`);
      check(said(/ImageURL:.*cargo-truck\.png/) && !said(/picture 0 left empty/),
        'the first more-games picture loads through fetch');
      const cut = lines.find((l) => /picture 1 left empty/.test(l)) || '';
      const broken = lines.find((l) => /picture 2 left empty/.test(l)) || '';
      check(/left empty: \S/.test(cut), `a picture cut off halfway is refused: "${cut}"`);
      check(/left empty: .*(reach|connect|fetch)/i.test(broken), `a broken connection says so: "${broken}"`);
    });
  } finally {
    config.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('browser test failed:', e);
  process.exit(1);
});
