// Reading and writing worlds of 1,000 and 10,000 strokes, as ratios to JSON.parse / JSON.stringify
// of the same text (the floor any reader or writer pays). Goals: reading at most 2x, writing (the
// stamp and the checked text together) at most 2x. Not a test: prints its figures.
import { performance } from 'node:perf_hooks';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { createServer } from 'vite';

// Collect garbage before each timed run, so that one run does not pay for the last one's.
setFlagsFromString('--expose-gc');
const collect = runInNewContext('gc');

const server = await createServer({
  configFile: new URL('../vite.config.ts', import.meta.url).pathname,
  server: { middlewareMode: true, hmr: false, watch: null },
  appType: 'custom',
  logLevel: 'error',
});

const middle = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const timed = (run) => {
  collect();
  const start = performance.now();
  run();
  return performance.now() - start;
};

/** Times `run` against `floor` in turns, so that a machine whose speed drifts keeps the ratio fair. */
function paired(run, floor, pairs = 11) {
  // Warm both up first, so that neither is timed before the engine has optimised it.
  for (let i = 0; i < 3; i += 1) {
    timed(run);
    timed(floor);
  }
  const spans = [];
  const floors = [];
  const ratios = [];
  for (let i = 0; i < pairs; i += 1) {
    spans.push(timed(run));
    floors.push(timed(floor));
    ratios.push(spans[i] / floors[i]);
  }
  return { ms: middle(spans), floor: middle(floors), ratio: middle(ratios) };
}

try {
  const { PaintingEngine } = await server.ssrLoadModule('/document/paintingEngine.ts');
  const { seededRandom } = await server.ssrLoadModule('/document/brushHelpers.ts');
  const { writeWorldText } = await server.ssrLoadModule('/document/worldFile.ts');

  /** A painted world: vines and koi of about 30 points, some sized, every tenth gilded. */
  function world(strokes) {
    const r = seededRandom(2024);
    const doc = new PaintingEngine(1920, 1080);
    for (let i = 0; i < strokes; i += 1) {
      let x = r() * 1920;
      let y = r() * 1080;
      doc.begin({ material: i % 3 ? 'vine' : 'koi', x, y, pressure: r(), startedAt: 0, seed: i, paintStyle: 'matte', size: i % 7 ? 1 : 2 });
      for (let k = 1; k <= 12; k += 1) {
        x += 4 + r() * 8;
        y += r() * 6 - 3;
        doc.append(x, y, r(), k * 16);
      }
      doc.end();
      if (i % 10 === 0) doc.paintFinish('gold', [{ id: doc.strokes[i].id, points: [{ x: r(), y: r(), rx: 0.2, ry: 0.2 }] }], []);
    }
    return doc;
  }

  const stampOptions = { engine: 'bench', now: Date.UTC(2024, 0, 1), zone: 'UTC' };
  for (const strokes of [1_000, 10_000]) {
    const doc = world(strokes);
    const text = writeWorldText(doc.stamp(stampOptions)).text;
    const parsed = JSON.parse(text);
    const copy = new PaintingEngine(1, 1);
    const read = paired(
      () => copy.restore(text, 0),
      () => JSON.parse(text),
    );
    const write = paired(
      () => writeWorldText(doc.stamp(stampOptions)),
      () => JSON.stringify(parsed),
    );

    const line = (what, t, floor) => `  ${what} ${t.ms.toFixed(1)} ms = ${t.ratio.toFixed(2)} x ${floor} (${t.floor.toFixed(1)} ms)`;
    console.log(`world of ${strokes} strokes, ${(text.length / 1e6).toFixed(1)} MB (median of paired runs)`);
    console.log(line('read ', read, 'JSON.parse'));
    console.log(`${line('write', write, 'JSON.stringify')}, stamp and check included`);
  }
} finally {
  await server.close();
}
