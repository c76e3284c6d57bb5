// Round-trip time of the message bridge on the real build: a small JSON command and a 4 MiB
// byte payload each way. A benchmark, not a test: it prints figures and checks nothing.
import { startDesktop } from '../tests/e2e/desktop/harness.mjs';

const desktop = await startDesktop();
const app = await desktop.openApp();
try {
  await app.waitFor('return typeof window.__OVLA_IPC__?.invoke === "function" && document.readyState === "complete"');
  const figures = await app.executeAsync(
    `const [home, done] = arguments;
     const ipc = window.__OVLA_IPC__;
     const median = (xs) => xs.sort((a, b) => a - b)[xs.length >> 1];
     async function time(runs, fn) {
       const took = [];
       for (let i = 0; i < runs; i += 1) { const t = performance.now(); await fn(); took.push(performance.now() - t); }
       return median(took);
     }
     (async () => {
       await ipc.invoke('plugin:fs|mkdir', { path: home + '/Ovla', recursive: true });
       const data = new Uint8Array(4 * 1024 * 1024).map((_, i) => i & 0xff);
       const path = home + '/Ovla/bench.bin';
       const small = await time(200, () => ipc.invoke('greet', { name: 'bench' }));
       const write = await time(20, () => ipc.invoke('plugin:fs|write_file', { path, data }));
       const read = await time(20, () => ipc.invoke('plugin:fs|read_file', { path }));
       done({ small, write, read });
     })().catch((e) => done({ error: String(e) }));`,
    [desktop.home],
  );
  if (figures.error) throw new Error(figures.error);
  console.log(`bridge round trip, median in the page: greet ${figures.small.toFixed(2)} ms; ` +
    `4 MiB write_file ${figures.write.toFixed(1)} ms; 4 MiB read_file ${figures.read.toFixed(1)} ms`);
} finally {
  await app.close();
  await desktop.stop();
}
