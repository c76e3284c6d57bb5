// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { riverVineWorldText } from '../../tests/fixtures/strokes';
import { worldLimits } from '../document/worldLimits';
import type { BrushRegistry } from './brushRegistry';
import { PaintingSurface } from './paintingSurface';
import type { SurfaceState } from './surfaceTypes';
import { viewBudget, firstDrawFactor } from './viewPacing';

/** Making a view takes this long on the surface's clock. */
const makeCost = 2;

/** A surface on a bare stage whose views take `makeCost` ms to make; it records its states and destroyed views. */
function openingSurface() {
  const clock = { now: 1000 };
  const destroyed: string[] = [];
  const view = (layer: 'over' | 'under') => ({
    action: 'paint',
    status: 'painting',
    colour: 0xffffff,
    layer,
    view: (stroke: { seed: number }) => {
      clock.now += makeCost;
      const container = new Container({ label: String(stroke.seed) });
      return { container, update: () => {}, destroy: () => destroyed.push(container.label) };
    },
  });
  const registry: BrushRegistry = new Map([
    ['vine', view('over')],
    ['river', view('under')],
  ]);
  const states: SurfaceState[] = [];
  const surface = new PaintingSurface(document.createElement('div'), (state) => states.push(state), undefined, undefined, {
    registry,
    now: () => clock.now,
    storage: () => undefined,
  });
  const stage = new Container();
  surface['buildLayers'](stage);
  const frame = () => {
    clock.now += 16;
    surface.frameStep();
  };
  const labels = (layer: string) => stage.getChildByLabel(layer, true)!.children.map((child) => Number(child.label));
  return { surface, states, destroyed, frame, labels };
}

describe('opening a large world', () => {
  it('refuses a world past a limit, naming it, and keeps the open world; one at the limit opens', async () => {
    const { surface } = openingSurface();
    surface.engine.begin({ material: 'vine', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 3 });
    surface.engine.end();
    const before = surface.engine.strokes;
    expect(await surface.openWorld(riverVineWorldText(worldLimits.strokes + 1))).toEqual({
      opened: false,
      overflow: { limit: 'strokes', count: worldLimits.strokes + 1 },
    });
    expect(surface.engine.strokes).toBe(before);
    expect(surface.engine.world).toBe('island');
    expect(await surface.openWorld('{"version":')).toEqual({ opened: false, overflow: null });
    expect(await surface.openWorld(riverVineWorldText(worldLimits.strokes))).toEqual({ opened: true, overflow: null });
    expect(surface.engine.strokes).toHaveLength(worldLimits.strokes);
  });

  it('makes the views over several frames, stacked in stroke order, and tells how far it is', () => {
    const { surface, states, frame, labels } = openingSurface();
    const count = 60;
    expect(surface.openPainting(riverVineWorldText(count))).toBe(true);
    const perFrame = Math.floor(viewBudget / (makeCost * (1 + firstDrawFactor))) + 1;
    frame();
    expect(surface.counters.viewsMade).toBe(perFrame);
    expect(states.at(-1)?.preparing).toBe(Math.floor((100 * perFrame) / count) / 100);

    // A stroke painted meanwhile shows at once, on top of the world still being made.
    surface.engine.begin({ material: 'vine', x: 5, y: 5, pressure: 0.5, startedAt: 2000, seed: 1000 });
    frame();
    expect(labels('creations').at(-1)).toBe(1000);
    surface.engine.end();

    let frames = 2;
    while (states.at(-1)?.preparing !== null && frames < 100) {
      frame();
      frames += 1;
    }
    expect(frames).toBeGreaterThanOrEqual(Math.ceil(count / perFrame));
    expect(surface.counters.viewsMade).toBe(count + 1);
    const seeds = Array.from({ length: count }, (_, i) => i);
    expect(labels('rivers')).toEqual(seeds.filter((i) => i % 3 === 0));
    expect(labels('creations')).toEqual([...seeds.filter((i) => i % 3 !== 0), 1000]);
    const progress = states.map((state) => state.preparing).filter((share) => share !== null);
    expect(progress).toEqual([...progress].sort((a, b) => a! - b!));
  });

  it('takes the views of the world it replaces off at once and destroys them over frames', () => {
    const { surface, destroyed, frame, labels } = openingSurface();
    surface.openPainting(riverVineWorldText(30));
    for (let i = 0; i < 10; i++) frame();
    expect(surface.counters.viewsMade).toBe(30);
    surface.openPainting(riverVineWorldText(0));
    frame();
    expect([...labels('rivers'), ...labels('creations')]).toEqual([]);
    expect(destroyed.length).toBeGreaterThan(0);
    for (let i = 0; i < 10; i++) frame();
    expect(destroyed).toHaveLength(30);
  });
});
