// Reading and writing a large world, as ratios to JSON.parse / JSON.stringify of the same text
// (the floor any reader or writer pays). Not a test: prints its figures.
import { performance } from 'node:perf_hooks';
import { createServer } from 'vite';

const server = await createServer({
  configFile: new URL('../vite.config.ts', import.meta.url).pathname,
  server: { middlewareMode: true, hmr: false, watch: null },
  appType: 'custom',
  logLevel: 'error',
});

try {
  const { PaintingEngine } = await server.ssrLoadModule('/document/paintingEngine.ts');
  const { seededRandom } = await server.ssrLoadModule('/document/brushHelpers.ts');
  const { writeWorldText } = await server.ssrLoadModule('/document/worldFile.ts');

  const strokes = 5000;
  const r = seededRandom(2024);
  const doc = new PaintingEngine(1920, 1080);
  for (let i = 0; i < strokes; i += 1) {
    let x = r() * 1920;
    let y = r() * 1080;
    doc.begin(i % 3 ? 'vine' : 'koi', x, y, r(), 0, i, undefined, 'matte', i % 7 ? 1 : 2);
    for (let k = 1; k <= 12; k += 1) {
      x += 4 + r() * 8;
      y += r() * 6 - 3;
      doc.append(x, y, r(), k * 16);
    }
    doc.end();
    if (i % 10 === 0) doc.paintFinish('gold', [{ id: doc.strokes[i].id, points: [{ x: r(), y: r(), rx: 0.2, ry: 0.2 }] }], []);
  }
  const stampOptions = { engine: 'bench', now: Date.UTC(2024, 0, 1), zone: 'UTC' };
  const text = JSON.stringify(doc.stamp(stampOptions));
  const median = (run, times = 7) => {
    const spans = [];
    for (let i = 0; i < times; i += 1) {
      const start = performance.now();
      run();
      spans.push(performance.now() - start);
    }
    return spans.sort((a, b) => a - b)[Math.floor(times / 2)];
  };

  const parse = median(() => JSON.parse(text));
  const parsed = JSON.parse(text);
  const stringify = median(() => JSON.stringify(parsed));
  const copy = new PaintingEngine(1, 1);
  const read = median(() => copy.restore(text, 0));
  const write = median(() => writeWorldText(copy.stamp(stampOptions)));

  const mb = (text.length / 1e6).toFixed(1);
  console.log(`world of ${strokes} strokes, ${mb} MB`);
  console.log(`read  ${read.toFixed(1)} ms = ${(read / parse).toFixed(2)} x JSON.parse (${parse.toFixed(1)} ms)`);
  console.log(`write ${write.toFixed(1)} ms = ${(write / stringify).toFixed(2)} x JSON.stringify (${stringify.toFixed(1)} ms); the writer reads its text back`);
} finally {
  await server.close();
}
