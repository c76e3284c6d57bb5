// The world-file reader against inflated and damaged files: how long a file of the size limits
// takes to parse and to read (the reader counts before it reads, so an inflated file costs it
// next to nothing past JSON.parse), and a 60,000-case fuzz of damaged fixture worlds with its
// slowest reads. Not a test: it prints.
import { performance } from 'node:perf_hooks';
import { createServer } from 'vite';

const MiB = 1024 * 1024;
/** The file sizes that matter: the largest world the Library reads whole, and the bridge's body limit. */
const sizes = [32 * MiB, 64 * MiB];
const fuzzCases = 60_000;

const server = await createServer({
  configFile: new URL('../vite.config.ts', import.meta.url).pathname,
  server: { middlewareMode: true, hmr: false, watch: null },
  appType: 'custom',
  logLevel: 'error',
});

/** World-file text whose one list repeats `entry` until the text is `bytes` long. */
function inflatedText(bytes, head, entry, tail) {
  const count = Math.floor((bytes - head.length - tail.length) / (entry.length + 1));
  return head + new Array(count).fill(entry).join(',') + tail;
}

const point = '{"x":12.5,"y":40.25,"time":16,"pressure":0.5,"speed":0.25,"distance":4.5}';
const shapes = {
  strokes: ['{"version":2,"width":800,"height":600,"strokes":[', `{"material":"vine","seed":1,"points":[${point}]}`, ']}'],
  'points of one stroke': ['{"version":2,"width":800,"height":600,"strokes":[{"material":"vine","seed":1,"points":[', point, ']}]}'],
  'finished scene parts': [
    '{"version":3,"width":800,"height":600,"strokes":[],"surfaces":{',
    '"p0000000":{"material":{"base":"gold"}}',
    '}}',
  ],
  'paint entries of a stroke': [
    '{"version":3,"width":800,"height":600,"strokes":[{"material":"vine","seed":1,"points":[' +
      point +
      '],"surface":{"material":{"paint":[',
    '{"finish":"gold","points":[{"x":0.5,"y":0.5,"rx":0.1,"ry":0.1}]}',
    ']}}}]}',
  ],
};

try {
  const { readWorld } = await server.ssrLoadModule('/document/worldFile.ts');
  const { seededRandom } = await server.ssrLoadModule('/document/brushHelpers.ts');
  const { damagedWorld, fixtureWorlds } = await server.ssrLoadModule(
    new URL('../tests/fixtures/worldMutations.ts', import.meta.url).pathname,
  );

  console.log('inflated files: JSON.parse, then the reader (ms); every one is refused');
  for (const bytes of sizes) {
    for (const [name, [head, entry, tail]] of Object.entries(shapes)) {
      // Scene part keys must differ to count: number them.
      let text = inflatedText(bytes, head, entry, tail);
      if (name === 'finished scene parts') {
        let n = 0;
        text = text.replace(/p0000000/g, () => `p${(n++).toString(36).padStart(7, '0')}`);
      }
      let start = performance.now();
      const parsed = JSON.parse(text);
      const parse = performance.now() - start;
      start = performance.now();
      const read = readWorld(parsed, 0);
      const reading = performance.now() - start;
      console.log(
        `  ${(bytes / MiB).toFixed(0)} MiB of ${name.padEnd(25)} parse ${parse.toFixed(0).padStart(5)}  read ${reading.toFixed(1).padStart(7)}  ${read ? 'READ' : 'refused'}`,
      );
    }
  }

  const worlds = fixtureWorlds();
  const r = seededRandom(60_000);
  const slowest = { any: 0, inflated: 0 };
  let opened = 0;
  let thrown = 0;
  const start = performance.now();
  for (let i = 0; i < fuzzCases; i += 1) {
    const { file, inflated } = damagedWorld(worlds[i % worlds.length], r);
    const text = inflated ? file : JSON.stringify(file);
    const began = performance.now();
    try {
      if (readWorld(text, 0)) opened += 1;
    } catch {
      thrown += 1;
    }
    const took = performance.now() - began;
    slowest.any = Math.max(slowest.any, took);
    if (inflated) slowest.inflated = Math.max(slowest.inflated, took);
  }
  const total = performance.now() - start;
  console.log(
    `fuzz: ${fuzzCases} damaged worlds in ${(total / 1000).toFixed(1)} s, ${opened} read, ${thrown} threw; ` +
      `slowest read ${slowest.any.toFixed(1)} ms, slowest of an inflated one ${slowest.inflated.toFixed(1)} ms`,
  );
} finally {
  await server.close();
}
