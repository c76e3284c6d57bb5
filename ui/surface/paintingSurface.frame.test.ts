// @vitest-environment happy-dom
import { AlphaFilter, Container, Graphics, Sprite, Texture } from 'pixi.js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { StrokeRecord } from '../document/types';
import type { BrushEntry, BrushRegistry } from './brushRegistry';
import type { BrushView } from './brushView';
import { type PictureEffects, type SoundEngine, type SurfaceParts, type WorldScene } from './collaborators';
import { blankScene, silentSound } from './quietParts';
import type { PaintingSurface } from './paintingSurface';
import { bareSurface } from './testSurface';

/** A surface drawing into a bare stage (no renderer), with collaborators that log their calls. */
function loggedSurface(brushes: Record<string, { layer?: BrushEntry['layer']; fail?: 'make' | 'update'; settles?: boolean }>) {
  const log: string[] = [];
  const registry: BrushRegistry = new Map(
    Object.entries(brushes).map(([id, { layer = 'over', fail, settles }]) => [
      id,
      { action: id, status: id, colour: 0xffffff, layer, view: loggingView(id, log, fail, settles) },
    ]),
  );
  const sound: SoundEngine = { ...silentSound, painting: () => log.push('sound.painting'), answer: () => log.push('sound.answer') };
  const effects: PictureEffects = {
    syncFinishes: () => log.push('finishes'),
    stageFilters: () => (log.push('mood'), []),
    destroy: () => {},
  };
  const scene = (): WorldScene => ({ ...blankScene(), update: () => log.push('scene.update') });
  const parts: Partial<SurfaceParts> = {
    registry,
    sound,
    effects,
    scene,
    letters: () => ({
      pen: { seed: () => 1, end: () => {}, reset: () => {} },
      reader: { readingOf: () => undefined, setEnabled: () => {}, sync: () => log.push('letters.sync') },
    }),
    together: (engine) => ({
      ready: true,
      alone: true,
      tick: () => log.push('together.tick'),
      begin: (...args) => engine.begin(...args),
      append: (...args) => engine.append(...args),
      end: () => engine.end(),
      undo: () => engine.undo(),
      redo: () => engine.redo(),
      clear: () => engine.clear(),
      setMood: (mood) => engine.setMood(mood),
      erase: (...args) => engine.erase(...args),
      paintFinish: (...args) => engine.paintFinish(...args),
      subscribe: () => () => {},
      destroy: () => {},
    }),
  };
  const report = vi.spyOn(console, 'error').mockImplementation(() => {});
  return { ...bareSurface(parts), log, report };
}

/** A view that logs its calls; one that `settles` says so after every update while `settles` is left on its container. */
function loggingView(name: string, log: string[], fail?: 'make' | 'update', settles = false): BrushEntry['view'] {
  return (stroke: StrokeRecord): BrushView => {
    if (fail === 'make') throw new Error(`${name} cannot be made`);
    const container = new Container({ label: name });
    // Something to draw, so that the stroke has a size on the canvas.
    container.addChild(new Graphics().rect(stroke.points[0].x, stroke.points[0].y, 20, 10).fill(0xffffff));
    const view = {
      container,
      settled: false,
      environment: () => log.push(`${name}.environment`),
      update: (clock: number) => {
        if (fail === 'update') throw new Error(`${name} cannot grow`);
        log.push(`${name}.update@${clock - stroke.startedAt}`);
        view.settled = settles && container.label !== 'restless';
      },
      destroy: () => log.push(`${name}.destroy`),
    };
    return view;
  };
}

function paint(surface: PaintingSurface, material: string, at: number, points = 4): void {
  surface.engine.begin({ material, x: 100, y: 100 + at, pressure: 0.5, startedAt: 1000, seed: 7 });
  for (let k = 1; k < points; k++) surface.engine.append(100 + 4 * k, 100 + at, 0.5, 1000 + 16 * k);
  surface.engine.end();
}

describe('the frame step', () => {
  afterEach(() => vi.restoreAllMocks());

  it('runs its stages in order and makes a view on the first frame that needs it', () => {
    const { surface, log, frame } = loggedSurface({ vine: {} });
    paint(surface, 'vine', 0);
    frame();
    expect(log).toEqual([
      'together.tick',
      'sound.painting',
      'letters.sync',
      'vine.environment',
      'vine.update@16',
      'finishes',
      'mood',
      'scene.update',
    ]);
    log.length = 0;
    frame();
    expect(log).toEqual(['together.tick', 'sound.painting', 'letters.sync', 'vine.update@32', 'finishes', 'mood', 'scene.update']);
    expect(surface.counters).toMatchObject({ frames: 2, viewsMade: 1, viewUpdates: 2 });
  });

  it('puts views in their layer and destroys them when their stroke goes', () => {
    const { surface, log, frame, stage } = loggedSurface({ vine: {}, river: { layer: 'under' } });
    paint(surface, 'vine', 0);
    paint(surface, 'river', 40);
    frame();
    const layer = (label: string) => stage.getChildByLabel(label, true)!.children.map((child) => child.label);
    expect(layer('creations')).toEqual(['vine']);
    expect(layer('rivers')).toEqual(['river']);
    surface.undo();
    log.length = 0;
    frame();
    expect(log).toContain('river.destroy');
    expect(layer('rivers')).toEqual([]);
  });

  it('isolates a view that throws while made or updated, reporting it once', () => {
    const { surface, log, frame, report } = loggedSurface({ vine: {}, fish: { fail: 'make' }, koi: { fail: 'update' } });
    paint(surface, 'fish', 0);
    paint(surface, 'koi', 20);
    paint(surface, 'vine', 40);
    for (let i = 0; i < 5; i++) frame();
    expect(log.filter((line) => line.startsWith('vine.update'))).toHaveLength(5);
    expect(log).toContain('koi.destroy');
    expect(report).toHaveBeenCalledTimes(2);
    expect(surface.counters).toMatchObject({ viewsMade: 2, viewFailures: 2 });
  });

  it("paints the tip's glow the first time the tip shows, and keeps it for later tips", () => {
    const { surface, frame, stage } = loggedSurface({ vine: {} });
    const glow = stage.getChildByLabel('tip glow', true) as Sprite;
    frame();
    expect(glow.visible).toBe(false);
    expect(glow.texture).toBe(Texture.EMPTY);
    paint(surface, 'vine', 0);
    frame();
    expect(glow.visible).toBe(true);
    expect(glow.texture).not.toBe(Texture.EMPTY);
    expect(glow.position).toMatchObject({ x: 112, y: 100 });
    const painted = glow.texture;
    frame(1200);
    expect(glow.visible).toBe(false);
    paint(surface, 'vine', 40);
    frame();
    expect(glow.texture).toBe(painted);
  });

  it('rebuilds the environment only when its water and wind strokes change', () => {
    const { surface, log, frame } = loggedSurface({ vine: {}, river: {}, breeze: {} });
    paint(surface, 'vine', 0);
    frame();
    frame();
    const before = surface.counters.environmentBuilds;
    paint(surface, 'river', 30);
    frame();
    frame();
    frame();
    expect(surface.counters.environmentBuilds).toBe(before + 1);
    expect(log.filter((line) => line === 'vine.environment')).toHaveLength(before + 1);
  });

  it('freezes views while paused but keeps drawing the stroke being painted, and fades winds out', () => {
    const { surface, log, frame } = loggedSurface({ vine: {}, breeze: {} });
    paint(surface, 'vine', 0);
    frame();
    surface.togglePause();
    log.length = 0;
    frame();
    frame();
    expect(log.filter((line) => line.startsWith('vine.update'))).toHaveLength(1);
    surface.engine.begin({ material: 'vine', x: 300, y: 300, pressure: 0.5, startedAt: 2000, seed: 1 });
    frame();
    frame();
    expect(log.filter((line) => line.startsWith('vine.update'))).toHaveLength(3);
    surface.engine.end();
    surface.togglePause();

    paint(surface, 'breeze', 60);
    frame();
    const wind = surface['tree'].views!.get(surface.engine.strokes.at(-1)!.id)!;
    expect(wind.container.alpha).toBe(1);
    log.length = 0;
    frame(5000);
    frame();
    expect(wind.container.visible).toBe(false);
    expect(log.filter((line) => line.startsWith('breeze.update'))).toHaveLength(0);
  });
});

describe('settled views', () => {
  afterEach(() => vi.restoreAllMocks());

  const updates = (log: string[], name = 'vine') => log.filter((line) => line.startsWith(`${name}.update`)).length;

  it('are left out of the frame until something they depend on changes', () => {
    const { surface, log, frame, clock } = loggedSurface({ vine: { settles: true }, river: {} });
    paint(surface, 'vine', 0);
    frame();
    frame();
    frame();
    expect(updates(log)).toBe(1);
    expect(surface.counters.viewsRested).toBe(2);

    let reduced = false;
    Object.defineProperty(surface, 'reducedMotion', { get: () => reduced });
    const changes: [string, () => void][] = [
      ['a new environment', () => paint(surface, 'river', 40)],
      ['the reduced-motion preference', () => (reduced = true)],
      ['a clock that goes back', () => (clock.now -= 500)],
    ];
    for (const [change, make] of changes) {
      log.length = 0;
      make();
      frame();
      frame();
      expect(updates(log), change).toBe(1);
    }
  });

  it('never leave out a live stroke, and update again when their stroke gains points', () => {
    const { surface, log, frame } = loggedSurface({ vine: { settles: true } });
    surface.engine.begin({ material: 'vine', x: 100, y: 100, pressure: 0.5, startedAt: 1000, seed: 7 });
    frame();
    frame();
    expect(updates(log)).toBe(2);
    surface.engine.end();
    frame();
    frame();
    expect(updates(log)).toBe(3);
  });

  /** The stroke containers of the creations layer, and the run each is drawn from (null when live). */
  function drawn(stage: Container): [string, 'run' | null][] {
    const layer = stage.getChildByLabel('creations', true)!;
    return layer.children.flatMap((child): [string, 'run' | null][] =>
      child.isCachedAsTexture ? child.children.map((member) => [member.label, 'run']) : [[child.label, null]],
    );
  }

  it('are drawn from shared textures in paint order, and live again when they change', () => {
    const { surface, log, frame, stage } = loggedSurface({ vine: { settles: true }, clay: { settles: true }, river: { layer: 'under' } });
    paint(surface, 'vine', 0);
    paint(surface, 'clay', 20);
    paint(surface, 'vine', 40);
    for (let i = 0; i < 5; i++) frame();
    expect(drawn(stage)).toEqual([
      ['vine', 'run'],
      ['clay', 'run'],
      ['vine', 'run'],
    ]);
    expect(surface.runFigures()).toMatchObject({ runs: 1, strokes: 3 });
    expect(surface.layerCounts().creations).toBe(3);

    // A finish (or an erase's preview) puts a filter on the stroke's node: it is drawn live.
    const clay = surface['tree'].views!.get(surface.engine.strokes[1].id)!;
    clay.container.filters = [new AlphaFilter()];
    frame();
    expect(surface.runFigures().runs).toBe(2);
    expect(drawn(stage)).toEqual([
      ['vine', 'run'],
      ['clay', null],
      ['vine', 'run'],
    ]);
    clay.container.filters = null;

    // A view that no longer says settled after a new environment is drawn live until it does again.
    clay.container.label = 'restless';
    log.length = 0;
    paint(surface, 'river', 60);
    frame();
    expect(updates(log, 'clay')).toBe(1);
    expect(drawn(stage).every(([, run]) => run === null)).toBe(true);
    for (let i = 0; i < 4; i++) frame();
    expect(drawn(stage)).toEqual([
      ['vine', 'run'],
      ['restless', null],
      ['vine', 'run'],
    ]);

    // Undo takes the last stroke out of its run; a new stroke joins the run below it once settled.
    surface.undo();
    surface.undo();
    frame();
    expect(drawn(stage).map(([label]) => label)).toEqual(['vine', 'restless']);
    paint(surface, 'clay', 80);
    for (let i = 0; i < 4; i++) frame();
    expect(drawn(stage)).toEqual([
      ['vine', 'run'],
      ['restless', null],
      ['clay', 'run'],
    ]);
  });

  it('are remade and baked again after a world change', () => {
    const { surface, frame, stage } = loggedSurface({ vine: { settles: true } });
    paint(surface, 'vine', 0);
    for (let i = 0; i < 4; i++) frame();
    expect(drawn(stage)).toEqual([['vine', 'run']]);
    surface.newPainting('night');
    paint(surface, 'vine', 0);
    frame();
    expect(drawn(stage)).toEqual([['vine', null]]);
    expect(surface.runFigures().runs).toBe(0);
  });
});
