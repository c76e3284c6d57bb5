// @vitest-environment happy-dom
// Saved worlds name scene parts by id, so a built world's record and its part ids are a stored
// format: they are committed under tests/fixtures/builtInWorlds/ and only `npm run
// fixtures:worlds` writes them again (a reviewed change).
import { createBehaviour } from '../behaviourRegistry';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { readScene } from '../../document/sceneRecord';
import type { SceneRecord } from '../../document/types';
import { buildWorld, builtInWorlds, worldBuilders } from '../builtInWorlds';
import { collectEraseTargets } from '../eraseTargets';
import { WorldScene } from '../worldScene';

const folder = 'tests/fixtures/builtInWorlds';
const writing = process.env.OVLA_WRITE_WORLD_FIXTURES === '1';
const sizes = [
  [1280, 720],
  [640, 360],
  [1920, 1400],
] as const;
const built = Object.keys(worldBuilders);

interface WorldFixture {
  readonly world: string;
  readonly hash: string;
  readonly ids: readonly string[];
}

const hashOf = (record: SceneRecord) => `sha256:${createHash('sha256').update(JSON.stringify(record)).digest('hex')}`;

/** The part ids after a layout and the first update (the surface always gives one), under reduced motion at time 0. */
function partIds(record: SceneRecord, width: number, height: number): string[] {
  const scene = new WorldScene(record, createBehaviour);
  scene.layout(width, height, width, height);
  scene.update(0, true, []);
  const ids = collectEraseTargets(scene).map((target) => target.id);
  scene.destroy();
  return ids;
}

const fixtureFile = (world: string) => join(folder, `${world}.json`);
/** The worlds that are built, for the browser's picture checks. */
const builtList = join(folder, 'built.json');

if (writing) {
  mkdirSync(folder, { recursive: true });
  for (const world of built) {
    const record = builtInWorlds[world];
    const fixture: WorldFixture = { world, hash: hashOf(record), ids: partIds(record, 1280, 720) };
    writeFileSync(fixtureFile(world), `${JSON.stringify(fixture, null, 1)}\n`);
  }
  writeFileSync(builtList, `${JSON.stringify(built)}\n`);
}

describe('built-in worlds', () => {
  it.each(built)('%s: its record hash and its part ids at three canvas sizes are the committed ones', (world) => {
    expect(existsSync(fixtureFile(world)), `${fixtureFile(world)} (npm run fixtures:worlds)`).toBe(true);
    const fixture = JSON.parse(readFileSync(fixtureFile(world), 'utf8')) as WorldFixture;
    const record = builtInWorlds[world];
    expect(hashOf(record)).toBe(fixture.hash);
    for (const [width, height] of sizes) expect(partIds(record, width, height), `${width} x ${height}`).toEqual(fixture.ids);
  });

  it.each(built)('%s: is built the same every time, in the form a world file reads back unchanged', (world) => {
    const record = builtInWorlds[world];
    expect(JSON.stringify(buildWorld(world))).toBe(JSON.stringify(record));
    expect(JSON.stringify(readScene(record))).toBe(JSON.stringify(record));
  });

  it('keeps fixtures only for the worlds that are built', () => {
    const files = readdirSync(folder).filter((name) => name.endsWith('.json') && name !== 'built.json');
    expect(files.map((name) => name.replace(/\.json$/, '')).sort()).toEqual([...built].sort());
    expect(JSON.parse(readFileSync(builtList, 'utf8'))).toEqual(built);
  });
});
