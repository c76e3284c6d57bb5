import { describe, expect, it } from 'vitest';
import { PaintingEngine, maxRemotePoints } from './paintingEngine';
import type { StrokeRecord } from './types';

/** Paints a short stroke as `author` (the painter when not given) and returns it. */
function paint(doc: PaintingEngine, material = 'vine', author?: string, x = 10): StrokeRecord {
  if (author && author !== doc.painter) {
    doc.beginFor(author, { material, seed: 1, points: [{ x, y: 10, time: 0, pressure: 0.5, speed: 0, distance: 0 }] }, 0);
    doc.endFor(author);
    return doc.strokes[doc.strokes.length - 1];
  }
  doc.begin({ material, x, y: 10, pressure: 0.5, startedAt: 0, seed: 7 });
  doc.append(x + 20, 10, 0.5, 40);
  doc.end();
  return doc.strokes[doc.strokes.length - 1];
}

const whole = (x = 0.5, y = 0.5, r = 0.2) => [{ x, y, rx: r, ry: r }];

describe('local painting', () => {
  it.each([
    [1.9, 0],
    [2, 1],
    [11, 3],
    [1e9, 4096],
  ])('appending %d px away adds %d points', (d, added) => {
    const doc = new PaintingEngine(800, 600);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 1000 });
    doc.append(d, 0, 1, 1100);
    const points = doc.active?.points ?? [];
    expect(points).toHaveLength(1 + added);
    if (added > 0) {
      expect(points[added]).toMatchObject({ x: d, distance: d, time: 100, pressure: 1 });
      expect(points[1].time).toBeGreaterThan(0);
    }
  });

  it('counts time forward by at least 1 ms and smooths speed', () => {
    const doc = new PaintingEngine(800, 600);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 1000 });
    doc.append(10, 0, 0.5, 900);
    const [, , second] = doc.active?.points ?? [];
    expect(second.time).toBe(1);
    expect(second.speed).toBeCloseTo(0.75 * Math.min(1, 10 / 8 / 1.25));
  });

  it('cleans non-finite input where points enter', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.begin({ material: 'vine', x: Number.NaN, y: 0, pressure: 0.5, startedAt: 0 })).toBeNull();
    expect(doc.begin({ material: 'no-such-brush', x: 0, y: 0, pressure: 0.5, startedAt: 0 })).toBeNull();
    const stroke = doc.begin({ material: 'vine', x: 0, y: 0, pressure: Number.NaN, startedAt: Number.NaN, seed: 2 ** 32 + 3 });
    expect(stroke).toMatchObject({ seed: 3, startedAt: 0 });
    expect(stroke?.points[0].pressure).toBe(0.5);
    doc.append(Infinity, 0, 0.5, 10);
    doc.append(10, 0, Number.NaN, Number.NaN);
    expect(doc.active?.points.every((p) => Object.values(p).every(Number.isFinite))).toBe(true);
    expect(doc.active?.points).toHaveLength(3);
  });

  it('gives a colour stroke its colour surface and keeps size and opacity only where they apply', () => {
    const doc = new PaintingEngine(800, 600);
    expect(
      doc.begin({
        material: 'colour',
        x: 0,
        y: 0,
        pressure: 0.5,
        startedAt: 0,
        seed: 1,
        colour: '#ABCDEF',
        paintStyle: 'pastel',
        size: 2,
        opacity: 0.5,
      }),
    ).toMatchObject({
      surface: { colour: { base: 'colour-abcdef-pastel' } },
      size: 2,
      opacity: 0.5,
    });
    expect(doc.begin({ material: 'colour', x: 0, y: 0, pressure: 0.5, startedAt: 0, seed: 1, colour: 'red' })?.surface).toEqual({
      colour: { base: 'colour-5d8fce' },
    });
    const breeze = doc.begin({
      material: 'breeze',
      x: 0,
      y: 0,
      pressure: 0.5,
      startedAt: 0,
      seed: 1,
      paintStyle: 'matte',
      size: 9,
      opacity: 0.5,
    });
    expect(breeze?.size).toBeUndefined();
    expect(breeze?.opacity).toBeUndefined();
  });

  it('undo while drawing drops the stroke being drawn and keeps the history', () => {
    const doc = new PaintingEngine(800, 600);
    const first = paint(doc);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 });
    doc.undo();
    expect(doc.active).toBeNull();
    expect(doc.strokes).toEqual([first]);
    expect(doc.canUndo).toBe(true);
  });
});

describe('per-author history', () => {
  it('undoes one author without losing the other and redoes in painting order', () => {
    const doc = new PaintingEngine(800, 600);
    const a = paint(doc, 'vine');
    const b = paint(doc, 'river', 'bea');
    doc.undo();
    expect(doc.strokes).toEqual([b]);
    doc.redo();
    expect(doc.strokes).toEqual([a, b]);
    expect(doc.strokes[0]).toBe(a);
  });

  it('keeps one author redo list when another commits', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    doc.undo();
    paint(doc, 'river', 'bea');
    expect(doc.canRedo).toBe(true);
    paint(doc);
    expect(doc.canRedo).toBe(false);
  });

  it('is clean again after undoing back to the saved state', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    const finished = doc.finish('gold', [doc.strokes[0].id], []);
    expect(finished).toBe(true);
    doc.markSaved();
    expect(doc.dirty).toBe(false);
    paint(doc);
    doc.finish('rough', [doc.strokes[0].id], ['hill']);
    doc.setMood('dusk');
    expect(doc.dirty).toBe(true);
    doc.undo();
    doc.undo();
    doc.undo();
    expect(doc.dirty).toBe(false);
  });

  it('stays dirty when painting continues while a save runs', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    const atSave = { strokes: doc.strokes, scenery: doc.scenery, mood: doc.mood, surfaces: doc.surfaces };
    paint(doc);
    doc.markSaved(atSave.strokes, atSave.scenery, atSave.mood, atSave.surfaces);
    expect(doc.dirty).toBe(true);
  });

  it('composes finishes of two authors: undoing the first keeps the second', () => {
    const doc = new PaintingEngine(800, 600);
    const stroke = paint(doc);
    expect(doc.finish('gold', [stroke.id], [], 'local')).toBe(true);
    expect(doc.paintFinish('colour-ff0000', [{ id: stroke.id, points: whole() }], [], 'bea')).toBe(true);
    doc.undo('local');
    const surface = doc.strokeSurface(doc.strokes[0]);
    expect(surface.material).toBeUndefined();
    expect(surface.colour?.paint).toHaveLength(1);
    doc.redo('local');
    expect(doc.strokeSurface(doc.strokes[0]).material).toEqual({ base: 'gold' });
  });

  it('finishes and erases scene parts by the whole-finish rule', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.finish('gold', [], ['tree-1', '', 'x'.repeat(65)])).toBe(true);
    expect(doc.scenery).toEqual({ 'tree-1': 'gold' });
    expect(doc.finish('gold', [], ['tree-1'])).toBe(false);
    expect(doc.erase([], [{ id: 'tree-1', points: whole(0.1, 0.1, 0.05) }])).toBe(true);
    expect(doc.scenery).toEqual({});
    expect(doc.surfaces['tree-1'].material).toEqual({ base: 'gold' });
    expect(doc.surfaces['tree-1'].erasure?.paint).toHaveLength(1);
    const before = doc.surfaces;
    doc.undo();
    doc.redo();
    expect(doc.surfaces).toBe(before);
  });

  it('refuses painted finishes that break their limits', () => {
    const doc = new PaintingEngine(800, 600);
    const stroke = paint(doc);
    const touch = { id: stroke.id, points: whole() };
    expect(doc.paintFinish('nope', [touch], [])).toBe(false);
    expect(doc.paintFinish('gold', [touch, touch], [])).toBe(false);
    expect(doc.paintFinish('gold', [{ id: 0, points: whole() }], [])).toBe(false);
    expect(doc.paintFinish('gold', [{ id: stroke.id, points: [] }], [])).toBe(false);
    expect(doc.paintFinish('gold', [], [{ id: 'x'.repeat(65), points: whole() }])).toBe(false);
    for (let i = 0; i < 4096; i += 1) doc.paintFinish('gold', [{ id: stroke.id, points: whole(i / 4096) }], []);
    expect(doc.paintFinish('gold', [{ id: stroke.id, points: whole(2) }], [])).toBe(false);
  });

  it('undoes an opened world alone and brings it back on redo', () => {
    const doc = new PaintingEngine(800, 600);
    const mine = paint(doc);
    doc.created = '2024-01-01T00:00:00.000Z';
    const file = { version: 2, width: 400, height: 300, world: 'reef', strokes: [], id: '0b7e2d9a-8c1f-4a52-9e36-7d0c5b1a2f48', worked: 5 };
    expect(doc.replaceWith(file, 0)).toBe(true);
    expect([doc.world, doc.width, doc.worldId]).toEqual(['reef', 400, '0b7e2d9a-8c1f-4a52-9e36-7d0c5b1a2f48']);
    const inOpened = paint(doc, 'river');
    const openStep = doc.historySteps().find((s) => s.kind === 'open-world');
    expect(doc.undoSteps([openStep?.id ?? 0])).toBe(true);
    expect(doc.strokes).toEqual([mine]);
    expect([doc.world, doc.width, doc.created]).toEqual(['island', 800, '2024-01-01T00:00:00.000Z']);
    expect(doc.historySteps().map((s) => s.applied)).toEqual([true, false, true]);
    expect(doc.redoSteps([openStep?.id ?? 0])).toBe(true);
    expect(doc.strokes).toEqual([inOpened]);
    expect(doc.world).toBe('reef');
  });

  it('replays the first stroke into an empty document at the size it was painted', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    doc.resize(1000, 700);
    doc.undo();
    doc.redo();
    expect([doc.width, doc.height]).toEqual([800, 600]);
  });

  it('refuses history-dialog steps while anything is drawn, held or streamed, or not the author own', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    paint(doc, 'river', 'bea');
    const [mine, theirs] = doc
      .historySteps()
      .concat(doc.historySteps('bea'))
      .map((s) => s.id);
    expect(doc.undoSteps([theirs])).toBe(false);
    expect(doc.undoSteps([])).toBe(false);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 });
    expect(doc.undoSteps([mine])).toBe(false);
    doc.hold();
    expect(doc.undoSteps([mine])).toBe(false);
    expect(doc.release('local')).toBe(true);
    expect(doc.undoAll()).toBe(true);
    expect(doc.strokes.map((s) => s.author)).toEqual(['bea']);
    expect(doc.redoAll()).toBe(true);
    expect(doc.strokes).toHaveLength(3);
  });

  it('starts a new world as an undoable change, refusing the current world', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.startIn('island')).toBe(false);
    expect(doc.historySteps()).toEqual([]);
    paint(doc);
    expect(doc.startIn('island')).toBe(false);
    expect(doc.startIn('island', true)).toBe(true);
    expect(doc.strokes).toEqual([]);
    expect(doc.dirty).toBe(false);
    doc.undo();
    expect(doc.strokes).toHaveLength(1);
  });

  it('clears strokes and scene finishes but keeps the world and mood', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    doc.finish('gold', [], ['hill']);
    doc.setMood('dusk');
    expect(doc.clear()).toBe(true);
    expect([doc.strokes.length, doc.scenery, doc.mood]).toEqual([0, {}, 'dusk']);
    expect(doc.clear()).toBe(false);
    doc.undo();
    expect(doc.scenery).toEqual({ hill: 'gold' });
  });
});

describe('whole documents', () => {
  const file = (world = 'reef') => ({
    version: 2,
    width: 300,
    height: 200,
    world,
    strokes: [{ material: 'vine', seed: 3, points: [{ x: 1, y: 1, time: 0, pressure: 0.5, speed: 0, distance: 0 }] }],
  });

  it('restores without history, flagged unsaved when asked', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc);
    expect(doc.restore(file(), 0, true)).toBe(true);
    expect([doc.world, doc.strokes.length, doc.canUndo, doc.dirty]).toEqual(['reef', 1, false, true]);
    expect(doc.strokes[0]).toMatchObject({ author: 'local', id: 2 });
    expect(doc.restore({ version: 0 }, 0)).toBe(false);
    expect(doc.world).toBe('reef');
  });

  it('joins a shared world: strokes named for the host, size locked, clean', () => {
    const doc = new PaintingEngine(800, 600);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 });
    expect(doc.join(file(), 0, 'host-1')).toBe(true);
    expect([doc.active, doc.strokes[0].author, doc.sizeLocked, doc.dirty]).toEqual([null, 'host-1', true, false]);
    expect(doc.resize(10, 10)).toBe(false);
    doc.unlockSize();
    expect(doc.resize(10, 10)).toBe(true);
  });

  it('tells the history scope and whether strokes have history in it', () => {
    const doc = new PaintingEngine(800, 600);
    const scope = doc.historyScope;
    expect(doc.hasStrokeHistory).toBe(false);
    doc.setMood('dusk');
    expect(doc.hasStrokeHistory).toBe(false);
    paint(doc);
    doc.undo();
    expect(doc.hasStrokeHistory).toBe(true);
    doc.startIn('reef');
    expect(doc.historyScope).not.toBe(scope);
    expect(doc.hasStrokeHistory).toBe(false);
    doc.forgetHistory();
    expect([doc.historyScope === scope, doc.canUndo]).toEqual([false, false]);
  });

  it('commits held strokes when the server confirms them, in order', () => {
    const doc = new PaintingEngine(800, 600);
    doc.begin({ material: 'vine', x: 0, y: 0, pressure: 0.5, startedAt: 0 });
    const first = doc.hold();
    doc.begin({ material: 'river', x: 5, y: 5, pressure: 0.5, startedAt: 0 });
    doc.hold();
    expect([doc.strokes.length, doc.hasMarks]).toEqual([0, true]);
    expect((doc.export().strokes as unknown[]).length).toBe(2);
    expect(doc.release('bea')).toBe(false);
    expect(doc.release('local')).toBe(true);
    expect(doc.strokes).toEqual([first]);
    doc.releaseAll();
    expect(doc.strokes.map((s) => s.material)).toEqual(['vine', 'river']);
  });

  it('is dirty when the finishes of a saved world are cleared away', () => {
    const doc = new PaintingEngine(800, 600);
    doc.finish('gold', [], ['hill']);
    doc.markSaved();
    doc.clear();
    expect(doc.dirty).toBe(true);
  });
});

describe('remote strokes', () => {
  const remote = (count: number, material = 'river') => ({
    material,
    seed: 4,
    points: Array.from({ length: count }, (_, i) => ({ x: i, y: 0, time: i, pressure: 0.5, speed: 0, distance: i })),
  });

  it('commits a previous stream when the same author begins again', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.beginFor('bea', remote(2), 1000, 7)).toBe(true);
    expect(doc.beginFor('bea', remote(2), 1000)).toBe(true);
    expect(doc.strokes).toHaveLength(1);
    expect(doc.strokeBy('bea', 7)?.startedAt).toBe(999);
    expect(doc.incoming.get('bea')?.serial).toBe(8);
  });

  it('holds streams to the point limit and to order', () => {
    const doc = new PaintingEngine(800, 600);
    expect(doc.beginFor('bea', remote(maxRemotePoints + 1), 0)).toBe(false);
    expect(doc.beginFor('bea', remote(maxRemotePoints - 1), 0)).toBe(true);
    const next = (time: number, distance: number) => [{ x: 0, y: 0, time, pressure: 0.5, speed: 0, distance }];
    expect(doc.addPointsFor('bea', next(maxRemotePoints - 3, maxRemotePoints))).toBe(false);
    expect(doc.addPointsFor('bea', next(maxRemotePoints, maxRemotePoints))).toBe(true);
    expect(doc.addPointsFor('bea', next(maxRemotePoints + 1, maxRemotePoints + 1))).toBe(false);
    expect(doc.addPointsFor('ann', next(1, 1))).toBe(false);
    expect(doc.beginFor('cat', { ...remote(2), material: 'nope' }, 0)).toBe(false);
    expect(doc.beginFor('cat', { ...remote(2), material: 'breeze', opacity: 0.5 }, 0)).toBe(false);
  });
});

describe('painter and envelope', () => {
  it('renames the painter in strokes and history when signing in', () => {
    const doc = new PaintingEngine(800, 600);
    const stroke = paint(doc);
    doc.painter = 'ann';
    expect(doc.strokes[0]).toBe(stroke);
    expect(stroke.author).toBe('ann');
    doc.undo('ann');
    expect(doc.strokes).toEqual([]);
    paint(doc);
    expect(doc.strokes[0].serial).toBe(2);
  });

  it('stamps creation once, takes the first valid zone and writes contributors of two or more', () => {
    const doc = new PaintingEngine(800, 600);
    paint(doc, 'vine', 'ann');
    const first = doc.stamp({ engine: 'e', now: Date.UTC(2024, 0, 1), zone: 'Nowhere/Zone' });
    paint(doc, 'vine', 'bea');
    paint(doc);
    doc.work.reset(90.4);
    const second = doc.stamp({ engine: 'e', now: Date.UTC(2024, 0, 2), zone: 'Europe/Paris' });
    expect(first.contributors).toBeUndefined();
    expect(first.zone).toBeUndefined();
    expect(second).toMatchObject({
      id: first.id,
      created: '2024-01-01T00:00:00.000Z',
      saved: '2024-01-02T00:00:00.000Z',
      zone: 'Europe/Paris',
      worked: 90,
      contributors: ['ann', 'bea'],
    });
    expect(Object.keys(second).slice(-6)).toEqual(['id', 'created', 'saved', 'zone', 'worked', 'contributors']);
  });
});
