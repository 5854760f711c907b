// What the browser test and the browser benchmarks share: finding Chromium, serving a web build with the
// project's server, and the flags that give headless Chromium its software WebGL.
import { execFileSync, spawn } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));

// Users' browsers live in other places than Debian's: CHROMIUM names one, else chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('bash', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to a Chromium or Chrome program)');
}

// WebGL 2 through the software rasteriser. Chromium refuses to start as root with its sandbox on; a
// user's run keeps the sandbox.
export const softwareWebGL = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
export const sandboxFlags = process.getuid?.() === 0 ? ['--no-sandbox'] : [];

// The project's web server on a free port, serving `dir`.
export async function serve(dir) {
  const server = spawn('node', [join(here, '../../tools/web-server/serve.mjs'), '--dir', dir, '--port', '0'],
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
