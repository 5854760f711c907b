// Writes the build's version into the service worker: a hash of the files it caches, so a new build
// replaces the cache and an unchanged one keeps it.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
const hash = createHash('sha256');
for (const f of ['index.html', 'kerbside.js', 'kerbside.wasm', 'kerbside.data', 'manifest.webmanifest', 'icon.svg'])
  hash.update(readFileSync(join(dir, f)));
const worker = join(dir, 'sw.js');
const text = readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*';/, `const VERSION = '${hash.digest('hex').slice(0, 16)}';`);
writeFileSync(worker, text);
