// Every living brush, as the frame-step bench's `family all` mixes them: the first series, then
// its table of families, read from its source (the bench runs when imported).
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
