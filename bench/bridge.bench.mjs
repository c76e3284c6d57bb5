// The message bridge on the real build: round trips of a small JSON command and of 4 MiB each
// way, and how long small calls wait while a 64 MiB write_file arrives, beside the same calls
// with nothing else going on (this machine's own floor). A benchmark, not a test: it prints
// figures and checks nothing. OVLA_BENCH_BINARY runs another build of the product.
import { executable, startDesktop } from '../tests/e2e/desktop/harness.mjs';

const desktop = await startDesktop();
const app = await desktop.openApp({ binary: process.env.OVLA_BENCH_BINARY ?? executable });
try {
  await app.waitFor('return typeof window.__OVLA_IPC__?.invoke === "function" && document.readyState === "complete"');
  // Helpers shared by the phases below, each one script call of its own.
  await app.execute(`
    const ipc = window.__OVLA_IPC__;
    const sorted = (xs) => [...xs].sort((a, b) => a - b);
    window.__bench = {
      ipc,
      median: (xs) => sorted(xs)[xs.length >> 1],
      spread: (xs) => { const s = sorted(xs); return { median: s[s.length >> 1], p99: s[Math.floor(s.length * 0.99)], max: s[s.length - 1] }; },
      async time(runs, fn) {
        const took = [];
        for (let i = 0; i < runs; i += 1) { const t = performance.now(); await fn(); took.push(performance.now() - t); }
        return this.median(took);
      },
      // Small calls one after another until 'busy' settles; each one's wait.
      async smallCallsUntil(busy) {
        let on = true;
        busy.finally(() => { on = false; });
        const waits = [];
        while (on) { const t = performance.now(); await ipc.invoke('plugin:app|version', {}); waits.push(performance.now() - t); }
        return waits;
      },
    };
    return null;`);
  const run = async (script) => {
    const got = await app.executeAsync(
      `const [home, done] = arguments; const b = window.__bench;
      (async () => { ${script} })().then(done, (e) => done({ error: String(e) }));`,
      [desktop.home],
    );
    if (got?.error) throw new Error(got.error);
    return got;
  };
  const trips = await run(`
    await b.ipc.invoke('plugin:fs|mkdir', { path: home + '/Ovla', recursive: true });
    const data = new Uint8Array(4 * 1024 * 1024).map((_, i) => i & 0xff);
    const path = home + '/Ovla/bench.bin';
    window.__bench.big = new Uint8Array(64 * 1024 * 1024).fill(7);
    return {
      small: await b.time(200, () => b.ipc.invoke('greet', { name: 'bench' })),
      write: await b.time(20, () => b.ipc.invoke('plugin:fs|write_file', { path, data })),
      read: await b.time(20, () => b.ipc.invoke('plugin:fs|read_file', { path })),
    };`);
  console.log(
    `bridge round trip, median in the page: greet ${trips.small.toFixed(2)} ms; ` +
      `4 MiB write_file ${trips.write.toFixed(1)} ms; 4 MiB read_file ${trips.read.toFixed(1)} ms`,
  );
  const ms = ({ median, p99, max }) => `median ${median.toFixed(0)}, p99 ${p99.toFixed(0)}, max ${max.toFixed(0)} ms`;
  for (let round = 1; round <= 3; round += 1) {
    const { idle, during, took } = await run(`
      const idle = b.spread(await b.smallCallsUntil(new Promise((r) => setTimeout(r, 2000))));
      const start = performance.now();
      let took = 0;
      const writing = b.ipc.invoke('plugin:fs|write_file', { path: home + '/Ovla/big.bin', data: b.big }).then(() => { took = performance.now() - start; });
      const during = b.spread(await b.smallCallsUntil(writing));
      await writing;
      return { idle, during, took };`);
    console.log(
      `round ${round}: small calls idle ${ms(idle)}; during a 64 MiB write_file ${ms(during)} ` +
        `(max ${(during.max / idle.max).toFixed(2)} x idle); the write took ${took.toFixed(0)} ms`,
    );
  }
} finally {
  await app.close();
  await desktop.stop();
}
