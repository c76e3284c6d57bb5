import { describe, expect, it } from 'vitest';
import { seededRandom } from './brushHelpers';
import { readScene } from './sceneRecord';
import { readPoints } from './strokePoints';
import { readPaintPoints, readSurface } from './surfaces';
import { readGift, readWorldNotes } from './worldNotes';
import { readStroke, readWorld } from './worldFile';
import { PaintingEngine } from './paintingEngine';

const atoms: unknown[] = [
  0,
  -1,
  1,
  0.5,
  2 ** 32,
  1e9,
  -1e9,
  1001,
  Number.NaN,
  Infinity,
  -Infinity,
  '',
  'x',
  '#ffffff',
  '255,0,0',
  'erase',
  'gold',
  'colour-aabbcc',
  'poly',
  'scatter',
  'group',
  'behaviour',
  'snowfall',
  'toString',
  '__proto__',
  'constructor',
  true,
  false,
  null,
  undefined,
  [],
  {},
];

/** A random value shaped like the records the readers see, with random damage. */
function fuzzValue(r: () => number, depth: number): unknown {
  const pick = <T>(list: readonly T[]) => list[Math.floor(r() * list.length)];
  const roll = r();
  if (depth <= 0 || roll < 0.35) return pick(atoms);
  if (roll < 0.6) return Array.from({ length: Math.floor(r() * 5) }, () => fuzzValue(r, depth - 1));
  const keys = [
    'seed',
    'sky',
    'items',
    'front',
    't',
    'k',
    'pts',
    'n',
    'x',
    'y',
    'rx',
    'ry',
    'c',
    'base',
    'paint',
    'finish',
    'points',
    'from',
    'to',
    'sentAt',
    'message',
    'time',
    'distance',
    'pressure',
    'speed',
    'wake',
    'life',
    'options',
    'material',
    'colour',
    'texture',
    'erasure',
    '__proto__',
    'constructor',
  ];
  const entries = Array.from({ length: Math.floor(r() * 8) }, () => [pick(keys), fuzzValue(r, depth - 1)] as const);
  return Object.fromEntries(entries);
}

const readers: [string, (value: unknown) => unknown][] = [
  ['readScene', readScene],
  ['readSurface', readSurface],
  ['readPaintPoints', readPaintPoints],
  ['readGift', readGift],
  ['readWorldNotes', readWorldNotes],
  ['readPoints', (v) => readPoints(v)],
  ['readWorld', (v) => readWorld(v, 0)],
  ['readStroke', (v) => readStroke(v, 9, 0)],
];

describe('readers under random input', () => {
  it.each(readers)('%s never throws', (_name, read) => {
    const r = seededRandom(20240501);
    for (let i = 0; i < 4000; i += 1) {
      const value = fuzzValue(r, 5);
      expect(() => read(value)).not.toThrow();
    }
  });
});

describe('the document under random operations', () => {
  it('never throws and always writes what it can read back', () => {
    const r = seededRandom(99);
    const doc = new PaintingEngine(640, 480);
    const authors = ['local', 'ann', 'bea'];
    const pick = <T>(list: readonly T[]) => list[Math.floor(r() * list.length)];
    const touches = () => [{ x: r() * 1.4 - 0.2, y: r() * 1.4 - 0.2, rx: 0.05 + r() * 0.6, ry: 0.05 + r() * 0.6 }];
    const ops: (() => unknown)[] = [
      () =>
        doc.begin({
          material: pick(['vine', 'colour', 'breeze', 'oak']),
          x: r() * 640,
          y: r() * 480,
          pressure: r(),
          startedAt: 0,
          colour: '#336699',
          paintStyle: 'matte',
          size: pick([1, 2]),
          opacity: pick([1, 0.5]),
        }),
      () => doc.append(r() * 640, r() * 480, r(), r() * 1000),
      () => doc.end(),
      () => doc.hold(),
      () => doc.release(pick(authors)),
      () => doc.undo(pick(authors)),
      () => doc.redo(pick(authors)),
      () =>
        doc.finish(
          pick(['gold', 'rough', 'colour-aabbcc-pastel', 'erase']),
          doc.strokes.map((s) => s.id).filter(() => r() < 0.3),
          [pick(['hill', 'tree-1'])],
          pick(authors),
        ),
      () =>
        doc.paintFinish(
          pick(['silver', 'colour-112233', 'erase']),
          doc.strokes.filter(() => r() < 0.3).map((s) => ({ id: s.id, points: touches() })),
          [{ id: pick(['hill', 'tree-2']), points: touches() }],
          pick(authors),
        ),
      () => doc.setMood(pick(['dusk', 'natural', 'noir']), pick(authors)),
      () => doc.clear(pick(authors)),
      () => doc.beginFor(pick(['ann', 'bea']), fuzzValue(r, 3), 0, 3),
      () =>
        doc.beginFor(
          pick(['ann', 'bea']),
          { material: 'river', seed: 1, points: [{ x: 1, y: 1, time: 0, pressure: 0.5, speed: 0, distance: 0 }] },
          0,
        ),
      () => doc.addPointsFor(pick(['ann', 'bea']), [{ x: r(), y: r(), time: 5, pressure: 0.5, speed: 0.5, distance: 5 }]),
      () => doc.endFor(pick(['ann', 'bea'])),
      () =>
        doc.undoSteps(
          doc
            .historySteps()
            .filter(() => r() < 0.5)
            .map((s) => s.id),
        ),
      () =>
        doc.redoSteps(
          doc
            .historySteps()
            .filter((s) => !s.applied)
            .map((s) => s.id),
        ),
      () => doc.startIn(pick(['island', 'reef']), r() < 0.5),
      () => doc.replaceWith(JSON.stringify(doc.stamp({ engine: 'e', now: 0 })), 0),
    ];
    for (let i = 0; i < 3000; i += 1) {
      expect(() => pick(ops)()).not.toThrow();
      if (i % 100 === 0) expect(readWorld(JSON.stringify(doc.export(true)), 0)).not.toBeNull();
    }
  });
});
