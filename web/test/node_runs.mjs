// Runs the node build of the game several times in one node process. The module is compiled once and
// each run gets an instance of its own (its own memory and runtime), so a run sees what a process of
// its own would; what is saved is starting node and compiling the module for every run, and later runs
// start with the compiler's optimised code.
// Usage: node node_runs.mjs GAME.js LIST OUTDIR
//   LIST holds one run a line: a name, a tab, the game's arguments separated by spaces. Each run gets
//   a fresh --data-dir; its output (standard output and error, in order) goes to OUTDIR/NAME.txt. The
//   exit status of every run and its time are printed, one line a run; the status is 1 if a run could
//   not be started.
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

const [game, list, out] = process.argv.slice(2);
if (!game || !list || !out) {
  console.error('usage: node node_runs.mjs GAME.js LIST OUTDIR');
  process.exit(2);
}
const gamePath = resolve(game);
const glue = readFileSync(gamePath, 'utf8');
const compiled = new WebAssembly.Module(readFileSync(gamePath.replace(/\.js$/, '.wasm')));
// The game's JS as a function of the names a script of its own would see.
// eslint-disable-next-line no-new-func
const start = new Function('Module', 'require', 'module', '__dirname', '__filename', glue);
const require = createRequire(gamePath);

// The game writes its standard streams straight to the process's descriptors; each run's go to `output`.
function runOnce(args, output) {
  const lines = [];
  let status = null;
  // Both streams append to the one file, in the order they are written (as with 2>&1).
  closeSync(openSync(output, 'w'));
  const fds = [openSync('/dev/null', 'r'), openSync(output, 'a'), openSync(output, 'a')];
  const listeners = ['uncaughtException', 'unhandledRejection'].map((e) => [e, process.listeners(e)]);
  const Module = {
    arguments: args,
    onRuntimeInitialized: () => {
      fds.forEach((fd, i) => { Module.FS.streams[i].nfd = fd; });
    },
    // exit() ends the run here instead of the process.
    quit: (code, toThrow) => {
      status = code;
      throw toThrow;
    },
    onAbort: () => { status = status ?? 1; },
    instantiateWasm: (imports, receive) => {
      const instance = new WebAssembly.Instance(compiled, imports);
      receive(instance, compiled);
      return instance.exports;
    },
  };
  try {
    start(Module, require, { exports: {} }, dirname(gamePath), gamePath);
  } catch (e) {
    lines.push(`node_runs: the run stopped: ${e && e.message ? e.message : e}`);
    status = status ?? 1;
  }
  // A run that ended with exit() has closed its streams; one that stopped on an error has not.
  fds.forEach((fd, i) => { if (Module.FS && Module.FS.streams[i]) closeSync(fd); });
  // Each instance hooks the process's error events; they go with it.
  for (const [event, before] of listeners)
    for (const l of process.listeners(event)) if (!before.includes(l)) process.removeListener(event, l);
  return { status: status ?? 0, problems: lines };
}

let failed = false;
for (const line of readFileSync(list, 'utf8').split('\n')) {
  if (!line.trim()) continue;
  const [name, rest = ''] = line.split('\t');
  const data = mkdtempSync(join(tmpdir(), 'kerbside-run-'));
  const began = performance.now();
  let result;
  try {
    result = runOnce(['--data-dir', data, ...rest.split(' ').filter(Boolean)], join(out, `${name}.txt`));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
  console.log(`${name} status ${result.status} ${((performance.now() - began) / 1000).toFixed(3)} s`);
  for (const p of result.problems) console.error(p);
  if (result.problems.length) failed = true;
}
process.exit(failed ? 1 : 0);
