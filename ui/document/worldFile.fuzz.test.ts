import { readFileSync, readdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { seededRandom } from './brushHelpers';
import { readWorld, worldBody, type WorldRead } from './worldFile';
import { worldLimits } from './worldLimits';

const fixtures = new URL('../../tests/fixtures/worlds/', import.meta.url);
const worlds: unknown[] = readdirSync(fixtures)
  .filter((name) => /^v\d-.*\.ovla$/.test(name))
  .map((name) => JSON.parse(readFileSync(new URL(name, fixtures), 'utf8')));

const atoms: unknown[] = [0, -1, 1, 0.5, 2, 1e9, -1e9, 4294967296, '', 'x', 'vine', 'erase', 'gold', 'colour-aabbcc', 'natural', true, null, [], {}];
/** Lengths an array is inflated to: around each limit, and far past them. */
const inflations = [worldLimits.pointsPerStroke, worldLimits.pointsPerStroke + 1, worldLimits.strokes + 1, 1_000_000];

type Node = Record<string, unknown> | unknown[];
const isNode = (value: unknown): value is Node => typeof value === 'object' && value !== null;

const pickWith = (r: () => number) => <T>(list: readonly T[]) => list[Math.floor(r() * list.length)];

/** A random object or list inside `root`, down a random path that stops sometimes on the way. */
function nodeIn(root: Node, r: () => number, wanted: (node: Node) => boolean = () => true): Node {
  const pick = pickWith(r);
  let node = root;
  for (let depth = 0; depth < 8 && r() < 0.8; depth += 1) {
    const children = Object.values(node).filter(isNode).filter(wanted);
    if (children.length === 0) break;
    node = pick(children);
  }
  return node;
}

/** `value` (changed in place) with one of its lists inflated far past the limits, filled with its first entry. */
function inflated(value: Node, r: () => number): Node {
  const list = nodeIn(value, r, (node) => Array.isArray(node) || Object.values(node).some(isNode));
  if (Array.isArray(list) && list.length > 0) {
    const entry = list[0];
    list.length = pickWith(r)(inflations);
    list.fill(entry);
  }
  return value;
}

/** A copy of `value` with one random change somewhere inside it. */
function mutated(value: unknown, r: () => number): unknown {
  const pick = pickWith(r);
  const copy = structuredClone(value) as Node;
  const node = nodeIn(copy, r);
  const keys = Object.keys(node);
  const key = keys.length > 0 ? pick(keys) : '0';
  const entries = node as Record<string, unknown>;
  const roll = r();
  if (roll < 0.3) entries[key] = pick(atoms);
  else if (roll < 0.45) delete entries[key];
  else if (roll < 0.6 && typeof entries[key] === 'number') entries[key] = (entries[key] as number) * pick([-1, 0.5, 3, 1e6]);
  else if (roll < 0.75 && Array.isArray(node) && node.length > 0) node.push(structuredClone(pick(node)));
  else entries[pick(['version', 'width', 'world', 'mood', 'seed', 'material', 'size', 'opacity', 'finish', 'base'])] = pick(atoms);
  return copy;
}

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
      let file = worlds[i % worlds.length];
      for (let k = 1 + Math.floor(r() * 3); k > 0; k -= 1) file = mutated(file, r);
      if (r() < 0.02) file = inflated(file as Node, r);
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
  });
});
