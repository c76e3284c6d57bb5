import { describe, expect, it } from 'vitest';
import { PaintingEngine } from '../document/paintingEngine';
import { engineVersion } from '../document/engineVersion';
import { recoveryDraft, recoveryDraftSteps } from './recoveryDraft';

const clock = { wall: Date.UTC(2026, 0, 2), zone: 'UTC', page: 5000 };
const touches = [{ x: 0.5, y: 0.5, rx: 0.2, ry: 0.2 }];

function paintedEngine(): PaintingEngine {
  const engine = new PaintingEngine(800, 600);
  for (const y of [100, 200]) {
    engine.begin({ material: 'vine', x: 100, y, pressure: 0.5, startedAt: 0, seed: 1 });
    engine.append(140, y, 0.5, 40);
    engine.end();
  }
  engine.markSaved();
  return engine;
}

describe('the recovery draft', () => {
  it('already shows the parts an erase drag in progress has erased, without changing the document', () => {
    const engine = paintedEngine();
    const second = engine.strokes[1];
    const draft = recoveryDraft(engine, { finish: 'erase', strokes: [{ id: second.id, points: touches }], scene: [] }, null, clock);
    const file = JSON.parse(draft.checkpoint.text);
    expect(file.format).toBe('ovla');
    expect(file.version).toBe(7);
    expect(file.strokes[0].surface).toBeUndefined();
    expect(file.strokes[1].surface.erasure.paint[0].points).toEqual(touches);
    expect(draft.checkpoint).toMatchObject({ version: 1, savedAt: clock.wall, dirty: true, file: null });
    expect(engine.strokes[1]).toBe(second);
    expect(engine.dirty).toBe(false);
  });

  it('carries the stroke being drawn, and the file only when it has a native path', () => {
    const engine = paintedEngine();
    engine.begin({ material: 'river', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 9 });
    const native = recoveryDraft(engine, null, { name: 'Island', native: '/home/a/Ovla/Worlds/Island.ovla' }, clock);
    expect(JSON.parse(native.checkpoint.text).strokes.map((s: { material: string }) => s.material)).toEqual(['vine', 'vine', 'river']);
    expect(native.checkpoint.file).toEqual({ name: 'Island', native: '/home/a/Ovla/Worlds/Island.ovla' });
    expect(native.checkpoint.dirty).toBe(true);
    expect(recoveryDraft(engine, null, { name: 'Island', handle: {} as FileSystemFileHandle }, clock).checkpoint.file).toBeNull();
  });

  it('writes the stamp and the painting with the gesture applied, and a key of the painting, dirty flag and file', () => {
    const engine = paintedEngine();
    engine.begin({ material: 'river', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 9 });
    const file = { name: 'Island', native: '/home/a/Ovla/Worlds/Island.ovla' };
    for (const gesture of [null, { finish: 'gold', strokes: [{ id: engine.strokes[0].id, points: touches }], scene: [] }]) {
      const draft = recoveryDraft(engine, gesture, file, clock);
      const painting = JSON.parse(draft.key).painting;
      const stamp = engine.stamp({ engine: engineVersion, now: clock.wall, zone: clock.zone }, true);
      expect(JSON.parse(draft.checkpoint.text)).toEqual({ format: 'ovla', ...stamp, ...painting });
      expect(JSON.parse(draft.key)).toEqual({ painting, dirty: true, file });
      expect(painting.strokes[0].surface !== undefined).toBe(gesture !== null);
    }
  });

  it('keeps its key while nothing changes, so autosave writes once', () => {
    const engine = paintedEngine();
    const key = recoveryDraft(engine, null, null, clock).key;
    expect(recoveryDraft(engine, null, null, { ...clock, wall: clock.wall + 60_000 }).key).toBe(key);
    engine.setMood('dawn');
    expect(recoveryDraft(engine, null, null, clock).key).not.toBe(key);
  });

  it('is written in steps as JSON.stringify writes the painting and its stamp, holding the document as it was when asked', () => {
    const engine = paintedEngine();
    engine.begin({ material: 'breeze', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 7 });
    for (let k = 1; k <= 2500; k += 1) engine.append(10 + k * 0.3, 10 + Math.sin(k) * 0.7, 0.5, k * 16);
    engine.end();
    engine.begin({ material: 'vine', x: 300, y: 300, pressure: 0.5, startedAt: 0, seed: 8 });
    engine.append(340, 300, 0.5, 40);
    const painting = engine.export(true);
    const steps = recoveryDraftSteps(engine, null, null, clock);
    let step = steps.next();
    let paused = 0;
    for (; !step.done; step = steps.next()) {
      // Painting goes on while the draft is written.
      if (paused === 1) engine.append(400, 320, 0.5, 80);
      paused += 1;
    }
    const stamp = engine.stamp({ engine: engineVersion, now: clock.wall, zone: clock.zone }, true);
    expect(paused).toBeGreaterThan(3);
    expect(step.value.key).toBe(JSON.stringify({ painting, dirty: true, file: null }));
    expect(engine.active?.points.length).toBeGreaterThan((painting.strokes as { points: unknown[] }[]).at(-1)!.points.length);
    expect(step.value.checkpoint.text).toBe(JSON.stringify({ format: 'ovla', ...stamp, strokes: painting.strokes }));
  });
});
