// The cost of one view's update, brush by brush, in Node (no renderer, so no geometry building
// or uploads): ms, Graphics cleared and bytes allocated an update, for one ~200 px stroke settled
// a minute ago (or growing, `--live`), under a turning wind on wet ground; most costly first, then
// the mean. A quick look at where the frame step goes before the browser benches.
// `--mixed N`: instead, the N strokes the frame-step bench's `family all --count N` paints (each
// brush's share of them, with their phases and places), a brush's row its mean a stroke, and the
// mean over all N strokes beside the mean over brushes; then all N views updated in turn, in stroke
// order, as the frame step does (brushes taking turns cost more than each alone).
//   node bench/view-updates.bench.mjs [--reduced] [--live] [--frames N] [--mixed N] [brush ...]
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startVitest } from 'vitest/node';
import { livingBrushes } from './livingBrushes.mjs';

const args = process.argv.slice(2);
const flag = (name) => {
  const at = args.indexOf(name);
  if (at >= 0) args.splice(at, 1);
  return at >= 0;
};
const reduced = flag('--reduced');
const live = flag('--live');
const framesAt = args.indexOf('--frames');
const frames = framesAt < 0 ? 300 : Number(args.splice(framesAt, 2)[1]);
const mixedAt = args.indexOf('--mixed');
const mixed = mixedAt < 0 ? undefined : { count: Number(args.splice(mixedAt, 2)[1]), materials: livingBrushes() };
const folder = mkdtempSync(join(tmpdir(), 'ovla-view-updates-'));
const out = join(folder, 'rows.json');
process.env.OVLA_VIEW_PROBE = JSON.stringify({ brushes: args, reduced, live, frames, mixed, out });

const vitest = await startVitest('test', ['bench/viewUpdates.probe.ts'], {
  include: ['bench/viewUpdates.probe.ts'],
  watch: false,
  reporters: ['dot'],
  // A collector run by hand and a young space larger than the frames allocate: the heap's growth is what they allocated.
  pool: 'forks',
  execArgv: ['--expose-gc', '--max-semi-space-size=256'],
});
await vitest.close();
const { rows, together } = JSON.parse(readFileSync(out, 'utf8'));
rows.sort((a, b) => b.ms - a.ms);
rmSync(folder, { recursive: true, force: true });
console.log(
  `${live ? 'growing' : 'settled'} views${reduced ? ', reduced motion' : ''}${mixed ? `, ${mixed.count} mixed strokes` : ''}; ms an update (Node), Graphics cleared and bytes allocated an update`,
);
console.log('brush              |     ms | cleared |  bytes | settled');
const bytes = (value) => (value === null ? '–' : value.toFixed(0)).padStart(6);
for (const row of rows)
  console.log(
    `${row.material.padEnd(18)} | ${row.ms.toFixed(4)} | ${row.cleared.toFixed(2).padStart(7)} | ${bytes(row.allocated)} | ${row.settled ? 'yes' : ''}`,
  );
const mean = (pick) => rows.reduce((sum, row) => sum + pick(row), 0) / Math.max(1, rows.length);
console.log(
  `${'mean'.padEnd(18)} | ${mean((row) => row.ms).toFixed(4)} | ${mean((row) => row.cleared)
    .toFixed(2)
    .padStart(7)} | ${bytes(mean((row) => row.allocated ?? 0))} |`,
);
if (mixed) {
  // Winds fade and are left out once settled, so the frame step pays only the others.
  const paid = rows.filter((row) => !row.wind || live);
  const strokes = rows.reduce((sum, row) => sum + row.strokes, 0);
  const ms = paid.reduce((sum, row) => sum + row.ms * row.strokes, 0) / Math.max(1, strokes);
  const allocated = paid.reduce((sum, row) => sum + (row.allocated ?? 0) * row.strokes, 0) / Math.max(1, strokes);
  console.log(
    `${'a stroke'.padEnd(18)} | ${ms.toFixed(4)} |         | ${bytes(allocated)} |${live ? '' : ' (winds, left out once faded, count 0)'}`,
  );
  console.log(
    `${'all, in turn'.padEnd(18)} | ${together.ms.toFixed(4)} |         |        | every view a frame in stroke order, wrapped, a stroke (CPU ${together.cpu.toFixed(4)} ms)`,
  );
}
