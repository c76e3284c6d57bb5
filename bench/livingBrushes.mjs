// Every living brush, as the frame-step bench's `family all` mixes them: the first series, then
// its table of families, read from its source (the bench runs when imported); and a page function
// that paints them mixed.
import { readFileSync } from 'node:fs';
import { firstSeriesCreations } from '../tests/e2e/browser/worlds.mjs';

export function livingBrushes() {
  const source = readFileSync(new URL('./frame-step.bench.mjs', import.meta.url), 'utf8');
  const at = source.indexOf('const families = {');
  const table = source.slice(at + 'const families = '.length, source.indexOf('\n};', at) + 2);
  const families = JSON.parse(
    table
      .replace(/'/g, '"')
      .replace(/([\w-]+):/g, '"$1":')
      .replace(/,(\s*[}\]])/g, '$1'),
  );
  return [...firstSeriesCreations, ...Object.values(families).flat()];
}

/**
 * In the page: paints `count` strokes of `materials` in turn (~200 px each), drawn `age` ms ago (a
 * minute: settled; 0: growing), and makes every view with the ticker stopped, without rendering.
 */
export function paintMixed({ materials, count, age = 60000 }) {
  const { surface } = window.__ovlaSurface;
  const { engine } = surface;
  surface.app.ticker.stop();
  for (let s = 0; s < count; s++) {
    const startedAt = performance.now() - age;
    const x = 40 + ((s * 137) % 1000);
    const y = 60 + ((s * 89) % 660);
    engine.begin({ material: materials[s % materials.length], x, y, pressure: 0.55, startedAt, seed: 5000 + s });
    for (let k = 1; k <= 50; k++) engine.append(x + 4 * k, y + 14 * Math.sin(k / 8 + s), 0.55, startedAt + 16 * k);
    engine.end();
  }
  for (let i = 0; i < 5000 && ((surface.frame ?? surface).preparing !== null || surface.counters.viewsMade < count); i++)
    surface.frameStep();
}
