// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import type { SurfaceFactory } from './surfaceState';
import { PaintingSurface } from '../surface/paintingSurface';

describe('the painting surface for the root component', () => {
  it('is what the root makes and calls at mount', () => {
    const states: unknown[] = [];
    const create: SurfaceFactory = (host, onChange) =>
      new PaintingSurface(host, onChange, undefined, undefined, { storage: () => undefined });
    const surface = create(document.createElement('div'), (state) => states.push(state)) as PaintingSurface;
    surface.setOutputResolution('1080p');
    surface.setCaptureWatermark(false);
    surface.setTextPrediction(false);
    surface.setVolume(40);
    expect(surface.captureSettings).toEqual({ resolution: '1080p', watermark: false });
    expect(states).toEqual([]);
    surface.setMaterial('vine');
    expect(states).toHaveLength(1);
    expect(states[0]).toMatchObject({ material: 'vine', count: 0, drawing: false, brushSize: 1, colour: null, world: 'island', zoom: 1 });
    surface.destroy();
    surface.setMaterial('river');
    expect(states).toHaveLength(1);
  });
});
