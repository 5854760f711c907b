// Serves the browser build on http://127.0.0.1:8080/ (make serve-web): the files of one folder with
// the types a browser insists on (application/wasm for the module), gzip when the browser takes it,
// and no caching by the browser, so a rebuilt game is the one loaded (the service worker keeps its own
// copy for playing offline). The page's own files (the ones its service worker keeps) are compressed
// before the server answers, so a first visit waits for no compression.
// Usage: node serve.mjs [--dir build-web] [--host 127.0.0.1] [--port 8080]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { promisify } from 'node:util';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzip } from 'node:zlib';

const options = { dir: 'build-web', host: '127.0.0.1', port: '8080' };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) {
  const key = argv[i].replace(/^--/, '');
  if (!(key in options) || argv[i + 1] === undefined) {
    console.error(`serve.mjs: unknown option ${argv[i]} (use --dir, --host, --port)`);
    process.exit(2);
  }
  options[key] = argv[i + 1];
}
const root = resolve(options.dir);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png', '.css': 'text/css',
};
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.css']);
const gzipped = new Map();  // path -> { mtimeMs, body: a promise of the compressed bytes }
const compress = promisify(gzip);

// Off the server's thread, so files asked for at once compress at once; each version of a file once.
function compressed(file, info, body) {
  let cached = gzipped.get(file);
  if (!cached || cached.mtimeMs !== info.mtimeMs) {
    cached = { mtimeMs: info.mtimeMs, body: compress(body, { level: 9 }) };
    gzipped.set(file, cached);
    cached.body.catch(() => gzipped.delete(file));
  }
  return cached.body;
}

// The files the page's service worker keeps: the list in its sw.js, when the folder has one.
async function compressPageFiles() {
  let worker;
  try {
    worker = await readFile(join(root, 'sw.js'), 'utf8');
  } catch {
    return;
  }
  const list = /const FILES = \[([^\]]*)\]/.exec(worker);
  const names = list ? [...list[1].matchAll(/'([^']+)'/g)].map((m) => m[1]) : [];
  await Promise.all(names.map(async (name) => {
    const file = normalize(join(root, name.endsWith('/') ? name + 'index.html' : name));
    if (!compressible.has(extname(file))) return;
    try {
      const info = await stat(file);
      if (info.isFile()) await compressed(file, info, await readFile(file));
    } catch { /* asked for later, it is served or refused then */ }
  }));
}

async function answer(request, response) {
  const url = new URL(request.url, 'http://localhost');
  let path = decodeURIComponent(url.pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return fail(response, 403, 'outside the served folder');
  if (request.method !== 'GET' && request.method !== 'HEAD') return fail(response, 405, 'only GET and HEAD');
  let info;
  try {
    info = await stat(file);
  } catch {
    return fail(response, 404, 'not found');
  }
  if (!info.isFile()) return fail(response, 404, 'not found');
  const ext = extname(file);
  const headers = {
    'Content-Type': types[ext] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    'Cross-Origin-Opener-Policy': 'same-origin',
  };
  let body = await readFile(file);
  if (compressible.has(ext) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    body = await compressed(file, info, body);
    headers['Content-Encoding'] = 'gzip';
    headers['Vary'] = 'Accept-Encoding';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

function fail(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text + '\n');
}

const server = createServer((request, response) => {
  answer(request, response).catch((e) => fail(response, 500, String(e)));
});
server.on('error', (e) => {
  console.error(`serve.mjs: cannot serve on ${options.host}:${options.port}: ${e.message}`);
  process.exit(1);
});
await compressPageFiles();
server.listen(Number(options.port), options.host, () => {
  console.log(`Serving ${root} on http://${options.host}:${server.address().port}/`);
});
