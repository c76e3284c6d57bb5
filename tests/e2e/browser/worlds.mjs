// World files for the browser tests and benchmarks: many short strokes across the canvas.

/** The creations of the first series, each with a view of its own. */
export const firstSeriesCreations = [
  'vine',
  'flowers',
  'embers',
  'rain',
  'clouds',
  'candle',
  'crystals',
  'branch',
  'roots',
  'chain',
  'spiral',
  'butterfly',
  'fish',
  'river',
  'sand',
  'stream',
  'soil',
  'clay',
  'mud',
  'stone',
  'pebbles',
  'gravel',
];

/** World-file text of `count` strokes of 12 points spread over a 1280 x 772 world; `materials(i)` names each. */
export function strokeWorldText(count, materials) {
  const strokes = Array.from({ length: count }, (_, i) => {
    const x = 40 + ((i * 37) % 1100);
    const y = 40 + ((i * 53) % 680);
    const points = Array.from({ length: 12 }, (_, k) => ({
      x: x + 4 * k,
      y: y + 2 * Math.sin(k),
      time: 16 * k,
      pressure: 0.5,
      speed: 0.3,
      distance: 4 * k,
    }));
    return { material: materials(i), seed: i, points };
  });
  return JSON.stringify({ format: 'ovla', version: 2, width: 1280, height: 772, world: 'island', strokes });
}

/**
 * 10,000 strokes, one visible stroke of each first-series creation among wind strokes that have
 * faded out: made, placed and feeding the wind field like any view, but not drawn. Software WebGL
 * draws about a million triangles a second, so 10,000 visible strokes cost it over a second a
 * frame whatever the page does; this world shows what opening costs the page itself.
 */
export function largeWorldText() {
  const every = Math.ceil(10_000 / firstSeriesCreations.length);
  return strokeWorldText(10_000, (i) => (i % every === 0 ? firstSeriesCreations[i / every] : 'breeze'));
}

/** One stroke of each brush of the large world: the renderer compiles its programs on a brush's first drawing. */
export const warmWorldText = () => strokeWorldText(firstSeriesCreations.length + 1, (i) => [...firstSeriesCreations, 'breeze'][i]);

/**
 * In the page: opens `text` with `openWorld` and follows it until every view is made and 20
 * frames more, answering the result, the frame gaps from 10 frames before the open, the times
 * and whether the progress bar showed and went.
 */
export async function openAndWatch(page, text, views) {
  return page.evaluate(
    async ({ text, views }) => {
      const hook = window.__ovlaSurface;
      const frames = (n) =>
        new Promise((resolve) => {
          const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
          step(n);
        });
      const gaps = [];
      let progressShown = false;
      let last = performance.now();
      let running = true;
      const tick = () => {
        const now = performance.now();
        gaps.push(now - last);
        last = now;
        progressShown ||= document.querySelector('[role="progressbar"]') !== null;
        if (running) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      await frames(10);
      const made = hook.counters().viewsMade;
      const start = performance.now();
      const result = await hook.surface.openWorld(text);
      const opened = performance.now() - start;
      const framesBefore = gaps.length;
      while (hook.counters().viewsMade - made < views && performance.now() - start < 600_000) await frames(1);
      const allMade = performance.now() - start;
      const framesWhileMaking = gaps.length - framesBefore;
      await frames(20);
      running = false;
      return {
        result,
        opened,
        allMade,
        framesWhileMaking,
        made: hook.counters().viewsMade - made,
        gaps,
        idleGaps: gaps.slice(0, framesBefore),
        progressShown,
        progressGone: document.querySelector('[role="progressbar"]') === null,
      };
    },
    { text, views },
  );
}

/** Median, 95th percentile and largest of a list of frame gaps. */
export function gapFigures(gaps) {
  const sorted = [...gaps].sort((a, b) => a - b);
  return { median: sorted[sorted.length >> 1], p95: sorted[Math.floor(sorted.length * 0.95)], max: sorted.at(-1) };
}
