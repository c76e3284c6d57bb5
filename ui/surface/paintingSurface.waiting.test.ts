// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { riverVineWorldText } from '../../tests/fixtures/strokes';
import { makeLaterBrushRegistry, type ViewReadiness } from './brushRegistry';
import type { BrushViewFactory } from './brushView';
import { PaintingSurface } from './paintingSurface';

const view: BrushViewFactory = (stroke) => ({
  container: new Container({ label: String(stroke.seed) }),
  update: () => {},
  destroy: () => {},
});

/** A surface on a bare stage whose brushes come later: `arrive` brings a brush's view, `lose` gives up on the rest. */
function waitingSurface() {
  const clock = { now: 1000 };
  const views = new Map<string, BrushViewFactory>();
  let settled = false;
  const readiness = (id: string): ViewReadiness => (views.has(id) ? 'ready' : settled ? 'lost' : 'waiting');
  const registry = makeLaterBrushRegistry({ view: (id) => views.get(id), readiness });
  const surface = new PaintingSurface(document.createElement('div'), () => {}, undefined, undefined, {
    registry,
    now: () => clock.now,
    storage: () => undefined,
  });
  const stage = new Container();
  surface['buildLayers'](stage);
  const frames = (count = 1) => {
    for (let i = 0; i < count; i++) {
      clock.now += 16;
      surface.frameStep();
    }
  };
  const labels = (layer: string) => stage.getChildByLabel(layer, true)!.children.map((child) => Number(child.label));
  return {
    surface,
    frames,
    labels,
    arrive: (...ids: string[]) => ids.forEach((id) => views.set(id, view)),
    lose: () => (settled = true),
  };
}

const seeds = (count: number, river: boolean) => Array.from({ length: count }, (_, i) => i).filter((i) => (i % 3 === 0) === river);

describe('strokes whose brushes are still loading', () => {
  afterEach(() => vi.restoreAllMocks());

  it('wait without failing: a stroke painted before its brush arrives shows in the first frame after', () => {
    const { surface, frames, labels, arrive } = waitingSurface();
    surface.engine.begin({ material: 'vine', x: 5, y: 5, pressure: 0.5, startedAt: 1000, seed: 7 });
    frames(3);
    expect(labels('creations')).toEqual([]);
    expect(surface.counters).toMatchObject({ viewsMade: 0, viewFailures: 0 });
    arrive('vine');
    frames();
    expect(labels('creations')).toEqual([7]);
    surface.engine.end();
    frames();
    expect(surface.counters).toMatchObject({ viewsMade: 1, viewFailures: 0 });
  });

  it('show a world opened before its brushes whole, in stroke order, as each brush arrives', () => {
    const { surface, frames, labels, arrive } = waitingSurface();
    const count = 30;
    expect(surface.openPainting(riverVineWorldText(count))).toBe(true);
    frames(3);
    expect([...labels('rivers'), ...labels('creations')]).toEqual([]);
    arrive('vine');
    frames(10);
    expect(labels('creations')).toEqual(seeds(count, false));
    expect(labels('rivers')).toEqual([]);
    arrive('river');
    frames(10);
    expect(labels('rivers')).toEqual(seeds(count, true));
    expect(surface.counters).toMatchObject({ viewsMade: count, viewFailures: 0 });
  });

  it('are skipped quietly once their brush is lost, while the other brushes draw', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { surface, frames, labels, arrive, lose } = waitingSurface();
    surface.openPainting(riverVineWorldText(9));
    frames(2);
    arrive('vine');
    lose();
    frames(10);
    expect(labels('creations')).toEqual(seeds(9, false));
    expect(labels('rivers')).toEqual([]);
    expect(surface.counters).toMatchObject({ viewsMade: 6, viewFailures: 3 });
    // The family's loader told of the failure; the strokes add nothing of their own.
    expect(error).not.toHaveBeenCalled();
  });
});
