// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AloneTogether } from './aloneTogether';
import { makeBrushRegistry } from './brushRegistry';
import { type SoundEngine, type Together } from './collaborators';
import { twinParts } from './capturePacing';
import { blankView, silentSound } from './quietParts';
import { PaintingSurface } from './paintingSurface';
import { bareSurface } from './testSurface';

function paint(surface: PaintingSurface, material: string, at: number): void {
  surface.engine.begin({ material, x: 100, y: 100 + at, pressure: 0.5, startedAt: 1000, seed: 7 });
  for (let k = 1; k < 4; k++) surface.engine.append(100 + 4 * k, 100 + at, 0.5, 1000 + 16 * k);
  surface.engine.end();
}

/** A twin of the surface drawing into a bare stage, as the surface makes one but without a renderer. */
function bareTwin(source: PaintingSurface, parts: ConstructorParameters<typeof PaintingSurface>[4] = {}) {
  const twin = new PaintingSurface(
    document.createElement('div'),
    () => {},
    undefined,
    undefined,
    twinParts(source['parts'], { pen: source.inscriptionPen, reader: source.inscriptions }, source.together),
    {
      source,
      width: 1920,
      height: 1080,
      watermark: false,
      ...parts,
    },
  );
  twin['buildLayers'](new Container());
  return twin;
}

describe('the capture twin', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  it('shows the source document with its clock and letters, and makes every view in its one frame', () => {
    const registry = makeBrushRegistry({}, () => blankView);
    const { surface, frame } = bareSurface({ registry });
    for (let n = 0; n < 60; n++) paint(surface, 'vine', n);
    frame();
    const twin = bareTwin(surface);
    expect(twin.engine).toBe(surface.engine);
    expect(twin.navigation).toBe(surface.navigation);
    expect(twin.together).toBe(surface.together);
    expect(twin.inscriptions).toBe(surface.inscriptions);
    twin.frameStep();
    expect(twin.layerCounts().creations).toBe(60);
    twin.destroy();
    // The source keeps its document, its client and its views.
    expect(surface.engine.strokes).toHaveLength(60);
    frame();
    expect(surface.layerCounts().creations).toBeGreaterThan(0);
  });

  it('plays no sound, sends nothing and never ends the shared client', () => {
    const painting = vi.fn();
    const sound: SoundEngine = { ...silentSound, painting };
    const tick = vi.fn();
    const destroyTogether = vi.fn();
    const { surface } = bareSurface({
      sound,
      together: (engine, link) => {
        const alone = new AloneTogether(engine, link);
        return Object.assign(alone, { tick, destroy: destroyTogether }) as Together;
      },
    });
    const twin = bareTwin(surface);
    twin.frameStep();
    twin.frameStep();
    twin.destroy();
    expect(tick).not.toHaveBeenCalled();
    expect(painting).not.toHaveBeenCalled();
    expect(destroyTogether).not.toHaveBeenCalled();
  });

  it('follows the source zoom and tools', () => {
    const { surface } = bareSurface();
    surface.zoomIn();
    surface.setEraser();
    const twin = bareTwin(surface);
    twin.frameStep();
    expect(twin.zoomStep).toBe(surface.zoomStep);
    expect(twin.erasing).toBe(true);
    twin.destroy();
  });
});

describe('pictures from the surface', () => {
  const undo: (() => void)[] = [];
  const afterThis = (step: () => void) => undo.push(step);
  afterEach(() => {
    undo.splice(0).forEach((step) => step());
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  it('gives no screenshot or video before the renderer starts', async () => {
    const { surface } = bareSurface();
    expect(await surface.screenshot()).toBeNull();
    expect(await surface.record(6000)).toBeNull();
  });

  it('answers a second recording at once with none while one runs', async () => {
    vi.stubGlobal('MediaRecorder', { isTypeSupported: () => true });
    const canvases = HTMLCanvasElement.prototype as unknown as { captureStream?: () => void };
    const had = canvases.captureStream;
    canvases.captureStream ??= () => {};
    afterThis(() => (canvases.captureStream = had));
    const { surface } = bareSurface();
    surface['app'] = {} as PaintingSurface['app'];
    let twins = 0;
    surface['captures']['twin'] = () => {
      twins += 1;
      return new Promise(() => {});
    };
    const first = surface.record(6000);
    expect(await surface.record(6000)).toBeNull();
    expect(twins).toBe(1);
    void first;
  });

  it('destroys a twin whose capture fails, and answers none', async () => {
    const { surface } = bareSurface();
    surface['app'] = {} as PaintingSurface['app'];
    const destroy = vi.fn();
    surface['captures']['twin'] = async () => ({
      canvas: null,
      capture: () => Promise.reject(new Error('lost the context')),
      warm: async () => {},
      start: () => {},
      drawNow: () => {},
      lost: () => true,
      destroy,
    });
    expect(await surface.screenshot()).toBeNull();
    expect(destroy).toHaveBeenCalledTimes(1);
  });
});
