import { describe, expect, it } from 'vitest';
import { damagedWorld, fixtureWorlds } from '../../tests/fixtures/worldMutations';
import { seededRandom } from './brushHelpers';
import { readWorld, worldBody, type WorldRead } from './worldFile';
import { worldLimits } from './worldLimits';

const worlds = fixtureWorlds();

function within(read: WorldRead): boolean {
  const points = read.strokes.reduce((sum, s) => sum + s.points.length, 0);
  const parts = Object.keys(read.frame.scenery).length + Object.keys(read.frame.surfaces).length;
  return (
    read.strokes.length <= worldLimits.strokes &&
    read.strokes.every((s) => s.points.length <= worldLimits.pointsPerStroke) &&
    points <= worldLimits.points &&
    parts <= worldLimits.sceneParts
  );
}

describe('the world-file reader under mutated files', () => {
  it('never throws, reads only worlds within the limits, and what it reads writes back the same', () => {
    const r = seededRandom(7_2024);
    let read = 0;
    for (let i = 0; i < 6000; i += 1) {
      const { file } = damagedWorld(worlds[i % worlds.length], r);
      let world: WorldRead | null = null;
      expect(() => (world = readWorld(file, 0))).not.toThrow();
      if (!world) continue;
      read += 1;
      const found: WorldRead = world;
      expect(within(found)).toBe(true);
      const again = readWorld(JSON.stringify(worldBody({ ...found.frame, strokes: found.strokes })), 0);
      // Compared as written: a file's -0 reads back as 0, which is the same number.
      const written = (w: WorldRead | null) => w && JSON.stringify(worldBody({ ...w.frame, strokes: w.strokes }));
      expect(written(again)).toBe(written(found));
    }
    // The mutations leave enough files readable for the write-back to be checked.
    expect(read).toBeGreaterThan(1000);
    // Six thousand reads and write-backs: minutes on a loaded machine.
  }, 180_000);
});
