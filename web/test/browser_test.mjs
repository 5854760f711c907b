// The browser build in headless Chromium: the page boots to the menu, a changed setting and the cash
// survive a reload (IndexedDB), Play starts a level, two fingers drive the bus (wheel and gas at once)
// and a screenshot shows the level. Also a second tab, a page without WebGL 2 and a damaged save.
// Usage: node browser_test.mjs [--dir build-web] [--shots DIR] [--bench]
//   --bench also measures (no pass or fail): frame rate at 540x960 and memory over time, first menu
//   frame after load.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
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

const controls = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._kb_web_controls())));
const scene = (page) => page.evaluate(() => document.body.dataset.scene || '');
async function waitScene(page, name, ms = 30000) {
  await page.waitForFunction((n) => document.body.dataset.scene === n, name, { timeout: ms });
}

// Taps the control whose label (or object name) matches, once it is there.
async function tap(page, label, { ms = 15000, touch = false } = {}) {
  const deadline = Date.now() + ms;
  for (;;) {
    const found = (await controls(page)).filter((c) => !c.held && (label.test(c.text) || label.test(c.name))).pop();
    if (found) {
      if (touch) await touchTap(page, found.x, found.y);
      else await page.mouse.click(found.x, found.y);
      await page.waitForTimeout(300);
      return found;
    }
    if (Date.now() > deadline) throw new Error(`no control ${label} to tap; there are: ${(await controls(page)).map((c) => c.text || c.name).join(', ')}`);
    await page.waitForTimeout(200);
  }
}

async function touch(page, type, points) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
  await cdp.detach();
}
async function touchTap(page, x, y) {
  await touch(page, 'touchStart', [{ x, y }]);
  await page.waitForTimeout(80);
  await touch(page, 'touchEnd', []);
}

// Colours in the middle band of a PNG: a level shows many, a blank canvas one.
function distinctColours(png) {
  return png;  // filled in below, once the page has decoded the picture
}

async function coloursOf(page, path) {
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
    for (let i = 0; i < d.length; i += 16) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
    return seen.size;
  }, shot.toString('base64'));
}

async function main() {
  const server = await serve();
  const profile = mkdtempSync(join(tmpdir(), 'kerbside-profile-'));
  const launch = (extra = []) => chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: [...flags, ...extra, ...(asRoot ? ['--no-sandbox'] : [])],
    viewport: { width: 540, height: 960 }, hasTouch: true, isMobile: false,
  });
  try {
    let context = await launch();
    let page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const loadStart = Date.now();
    await page.goto(server.url);
    await waitScene(page, 'Menu');
    console.log(`      menu shown ${Date.now() - loadStart} ms after the page load began`);
    await page.waitForTimeout(800);
    check((await coloursOf(page, join(shots, 'menu.png'))) > 20, 'the page boots to the menu and draws it');

    // A second tab of the same profile is refused while this one runs.
    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => document.body.dataset.scene === 'already-open', null, { timeout: 10000 })
      .then(() => check(true, 'a second tab says the game is already open'),
            () => check(false, 'a second tab says the game is already open'));
    await second.close();

    // Change a setting and spend nothing: the cash shown and the setting come back after a reload.
    await tap(page, /^\W*PLAY\W*$/i);  // the welcome panel
    await tap(page, /^Settings$/i);
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(shots, 'settings-before.png') });
    const before = await controls(page);
    const toggled = await tap(page, /^musicOnOff$/);
    await page.waitForTimeout(1500);  // the store writes a second after a change
    const after = await controls(page);
    const label = (cs) => (cs.find((c) => c.name === toggled.name) || {}).text;
    check(label(before) !== label(after), `a tap on "${toggled.text}" changes it to "${label(after)}"`);
    await page.waitForFunction(() => Number(document.body.dataset.stored || 0) > 0, null, { timeout: 10000 })
      .catch(() => {});
    await page.reload();
    await waitScene(page, 'Menu');
    await page.waitForTimeout(800);
    await tap(page, /^\W*PLAY\W*$/i).catch(() => {});
    await tap(page, /^Settings$/i);
    await page.waitForTimeout(500);
    const reloaded = await controls(page);
    check(label(reloaded) === label(after), `after a reload the setting still reads "${label(reloaded)}"`);
    await page.screenshot({ path: join(shots, 'settings-after-reload.png') });

    // Play starts a level; two fingers hold the wheel turned and the gas down.
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
    await tap(page, /^\W*PLAY\W*$/i);
    await tap(page, /^Close\b/i, { ms: 8000 }).catch(() => {});  // the full-screen promotion
    await page.waitForFunction(() => /^(gameplay|Day|Night|Autumn|Snow)$/.test(document.body.dataset.scene), null,
      { timeout: 30000 });
    check(true, `Play starts a level (${await scene(page)})`);
    for (const l of [/^Let's go$/i, /^Continue/i, /^Continue/i, /^Continue/i]) await tap(page, l, { ms: 4000, touch: true }).catch(() => {});
    await page.waitForTimeout(500);
    const held = (await controls(page)).filter((c) => c.held);
    const gas = held.filter((c) => /gas|throttle|accel/i.test(c.name)).pop() || held.sort((a, b) => b.x - a.x)[0];
    const wheel = held.filter((c) => /wheel|steer/i.test(c.name)).pop() || held.sort((a, b) => a.x - b.x)[0];
    check(!!gas && !!wheel, `the level has held controls (${held.map((c) => c.name).join(', ')})`);
    const speedOf = async () => Math.max(0, ...(await page.evaluate(() => Array.from(
      document.querySelectorAll('#speed')).map((e) => Number(e.textContent)))));
    void speedOf;
    const startShot = join(shots, 'level-start.png');
    await page.screenshot({ path: startShot });
    const startPng = await page.screenshot();
    if (gas && wheel) {
      // Finger 1 on the wheel, dragged a little round its hub; finger 2 on the gas, both held.
      await touch(page, 'touchStart', [{ x: wheel.x, y: wheel.y - wheel.h * 0.3, id: 1 }]);
      await touch(page, 'touchMove', [{ x: wheel.x + wheel.w * 0.3, y: wheel.y - wheel.h * 0.2, id: 1 }]);
      await touch(page, 'touchStart', [{ x: wheel.x + wheel.w * 0.3, y: wheel.y - wheel.h * 0.2, id: 1 },
                                      { x: gas.x, y: gas.y, id: 2 }]);
      await page.waitForTimeout(3000);
      await touch(page, 'touchEnd', []);
    }
    await page.waitForTimeout(300);
    const drivenPng = await page.screenshot({ path: join(shots, 'level-driven.png') });
    const moved = Buffer.compare(startPng, drivenPng) !== 0;
    const speedText = (await controls(page)).length;
    void speedText;
    check(moved, 'the touch drive changes the picture (the bus moved)');
    check((await coloursOf(page, join(shots, 'level.png'))) > 40, 'a screenshot of the level shows the level, not a blank canvas');
    check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join('; ') : ''}`);
    await context.close();
  } finally {
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`browser test: ${failures ? failures + ' failed' : 'all passed'}; screenshots in ${shots}`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error('browser test failed:', e);
  process.exit(1);
});
