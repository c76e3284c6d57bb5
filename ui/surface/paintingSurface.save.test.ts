// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { type Autosave } from './collaborators';
import { noAutosave } from './quietParts';
import type { PaintingSurface } from './paintingSurface';
import { bareSurface } from './testSurface';

function paint(surface: PaintingSurface, y: number): void {
  surface.engine.begin({ material: 'vine', x: 100, y, pressure: 0.5, startedAt: 0, seed: 3 });
  surface.engine.append(130, y, 0.5, 30);
  surface.engine.end();
}

function recordingAutosave() {
  const calls: string[] = [];
  const autosave: Autosave = {
    ...noAutosave,
    flush: () => calls.push('flush'),
    retire: async () => (calls.push('retire'), true),
    acknowledgeClose: () => calls.push('acknowledgeClose'),
  };
  return { calls, factory: () => autosave };
}

describe('saving and opening', () => {
  it('keeps changes made while the file was written unsaved, and autosave keeps them', async () => {
    const autosave = recordingAutosave();
    const { surface } = bareSurface({ autosave: autosave.factory });
    paint(surface, 100);
    const saving = surface.exportPaintingWithNotes();
    paint(surface, 200);
    const { text, notes } = await saving;
    const file = JSON.parse(text);
    expect(file.format).toBe('ovla');
    expect(file.strokes).toHaveLength(1);
    expect(file.preview).toBeUndefined();
    expect(notes.id).toBe(file.id);
    surface.markSaved();
    expect(surface.isDirty()).toBe(true);
    expect(autosave.calls).toEqual(['flush']);
  });

  it('retires the recovery session once the save holds everything', async () => {
    const autosave = recordingAutosave();
    const { surface } = bareSurface({ autosave: autosave.factory });
    paint(surface, 100);
    await surface.exportPainting();
    surface.markSaved();
    expect(surface.isDirty()).toBe(false);
    expect(autosave.calls).toEqual(['retire']);
  });

  it('opens a world as one undoable step each time, and refuses bad text without a change', async () => {
    const { surface } = bareSurface();
    paint(surface, 100);
    const text = await surface.exportPainting();
    surface.newPainting('night');
    expect(surface.engine.strokes).toHaveLength(0);
    expect(surface.openPainting(text)).toBe(true);
    expect(surface.openPainting(text)).toBe(true);
    const steps = surface.engine.historySteps().filter((step) => step.kind === 'open-world');
    expect(steps).toHaveLength(2);
    expect(surface.isDirty()).toBe(false);
    surface.undo();
    surface.undo();
    expect(surface.engine.world).toBe('night');
    const before = surface.engine.strokes;
    expect(surface.openPainting('{"version":')).toBe(false);
    expect(surface.openPainting('{"version":"9","width":1,"height":1,"strokes":[]}')).toBe(false);
    expect(surface.engine.strokes).toBe(before);
  });

  it('restores a pending checkpoint, and keeps it pending when it cannot be read', async () => {
    const { surface: source } = bareSurface();
    paint(source, 100);
    const { checkpoint } = source.recoveryDraft();
    for (const [text, restored] of [
      [checkpoint.text, true],
      ['{"version":1,', false],
    ] as const) {
      let pending: typeof checkpoint | null = { ...checkpoint, text };
      const autosave: Autosave = {
        ...noAutosave,
        get pending() {
          return pending;
        },
        resolve: async () => ((pending = null), true),
      };
      const { surface } = bareSurface({ autosave: () => autosave });
      const result = await surface.recoverPainting();
      expect(result !== null).toBe(restored);
      expect(pending !== null).toBe(!restored);
      expect(surface.engine.strokes).toHaveLength(restored ? 1 : 0);
      expect(surface.isDirty()).toBe(restored);
      expect(await surface.endSession()).toBe(true);
    }
  });

  it.each([
    ['a browser tab that closes', false, false, ['acknowledgeClose']],
    ['a browser tab kept for the back button', false, true, ['flush']],
    ['the desktop app', true, false, ['flush']],
  ])('on page hide, %s tells autosave', (_, desktop, persisted, calls) => {
    if (desktop) vi.stubGlobal('__OVLA_IPC__', {});
    const autosave = recordingAutosave();
    const { surface } = bareSurface({ autosave: autosave.factory });
    surface['files'].pageHide(persisted);
    expect(autosave.calls).toEqual(calls);
    vi.unstubAllGlobals();
  });

  it('hands autosave the same draft while nothing in it changed, and a new one as a stroke grows', () => {
    const { surface } = bareSurface();
    paint(surface, 100);
    const first = surface.recoveryDraft();
    expect(surface.recoveryDraft()).toBe(first);
    surface.engine.begin({ material: 'vine', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 4 });
    const drawing = surface.recoveryDraft();
    expect(drawing.key).not.toBe(first.key);
    surface.engine.append(40, 10, 0.5, 30);
    expect(surface.recoveryDraft().key).not.toBe(drawing.key);
  });

  it('captures nothing before the renderer starts', async () => {
    const { surface } = bareSurface();
    expect(await surface.capture()).toBeNull();
  });
});
