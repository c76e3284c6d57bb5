// @vitest-environment happy-dom
import { ColorMatrixFilter, Container, Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { handmadeScene } from '../../tests/fixtures/scenes';
import { worldIds } from '../document/materialIds';
import type { SceneRecord } from '../document/types';
import { worldBackdrops } from '../worlds/backdrops';
import { type SoundEngine } from './collaborators';
import { silentSound } from './quietParts';
import type { PaintingSurface } from './paintingSurface';
import { bareSurface } from './testSurface';

/** A bare surface given a screen of 800 x 600, so that it lays its scenes out. */
function worldSurface() {
  const answers: number[] = [];
  const sound: SoundEngine = { ...silentSound, answer: (_world, growth) => answers.push(growth) };
  const bare = bareSurface({ sound });
  const { surface } = bare;
  surface['app'] = {
    screen: { width: 800, height: 600 },
    renderer: { resize: () => {} },
    canvas: document.createElement('canvas'),
  } as never;
  surface['tree']['moonlightFilter'] = new ColorMatrixFilter();
  surface.resize();
  return { ...bare, answers };
}

const scenes = (surface: PaintingSurface) => [...surface['tree']['scenes'].values()];
const layer = (surface: PaintingSurface, name: 'rivers' | 'creations' | 'world' | 'glow' | 'tip') => surface['tree'].layers![name];
const shownScenes = (surface: PaintingSurface) => scenes(surface).filter((scene) => scene.backdrop.visible && scene.scenery.visible);

describe('the worlds on the painting surface', () => {
  it('makes only the current world’s scene at start, and each later scene in its place in the stack', () => {
    const { surface, stage } = worldSurface();
    expect([...surface['tree']['scenes'].keys()]).toEqual([surface.engine.world]);
    /** Every sky behind the world, scenery below the strokes and foregrounds above, in scene order. */
    const expectStacked = () => {
      const made = [...worldIds, null].flatMap((id) => surface['tree']['scenes'].get(id) ?? []);
      expect(stage.children).toEqual([...made.map((scene) => scene.backdrop), layer(surface, 'world')]);
      const world = layer(surface, 'world').children;
      const rivers = world.indexOf(layer(surface, 'rivers'));
      expect(world.slice(0, rivers)).toEqual(made.map((scene) => scene.scenery));
      expect(world.slice(rivers + 2)).toEqual([...made.map((scene) => scene.foreground), layer(surface, 'glow'), layer(surface, 'tip')]);
    };
    expectStacked();
    // Worlds shown out of id order, and a document's own scene between them.
    const shown: ((typeof worldIds)[number] | null)[] = [...worldIds].reverse();
    shown.splice(5, 0, null);
    for (const world of shown) {
      if (world === null) {
        surface.engine.scene = handmadeScene;
        surface.resize();
        surface.engine.scene = null;
      } else surface.newPainting(world);
      expectStacked();
    }
    expect(scenes(surface)).toHaveLength(worldIds.length + 1);
  });

  it('shows only the active world, with its sky on the screen, and moonlight only at night', () => {
    const { surface } = worldSurface();
    for (const world of ['night', 'meadow'] as const) {
      surface.newPainting(world);
      const [shown] = shownScenes(surface);
      expect(shownScenes(surface)).toEqual([surface['tree']['scenes'].get(world)]);
      expect(shown.background).not.toBeNull();
      expect([shown.background!.width, shown.background!.height]).toEqual([800, 600]);
      expect((layer(surface, 'creations').filters ?? []).length > 0, world).toBe(world === 'night');
    }
  });

  it('draws a document’s own scene in place of its world, moonlit when its sky is dark', () => {
    const { surface } = worldSurface();
    for (const [sky, moonlit] of [
      [worldBackdrops.night, true],
      [worldBackdrops.planet, false],
    ] as const) {
      surface.engine.scene = { ...handmadeScene, sky } satisfies SceneRecord;
      surface.resize();
      const custom = surface['tree']['scenes'].get(null)!;
      expect(shownScenes(surface)).toEqual([custom]);
      expect(custom.scenery.children).toHaveLength(handmadeScene.items.length);
      expect((layer(surface, 'rivers').filters ?? []).length > 0).toBe(moonlit);
    }
    // The scene's named parts come first among the parts a finish may touch, one entry per node.
    const targets = surface['tree'].sceneTargets;
    expect(targets.surface.slice(0, 4).map((target) => target.id)).toEqual(['near-hills', 'lantern', 'moon', 'clock']);
    expect(new Set(targets.surface.map((target) => target.node)).size).toBe(targets.surface.length);
    expect(targets.erase.map((target) => target.id)).toContain('@erase/world/3/1');
  });

  it('moves the backdrops with the pan while their skies stay on the screen', () => {
    const { surface } = worldSurface();
    surface.navigation.panX = 120;
    surface['placeView']();
    // The scene of a document's own world has no sky while the document has none.
    for (const scene of scenes(surface).filter((scene) => scene.background)) {
      expect(scene.backdrop.x).toBe(surface['tree'].placement.pan);
      expect(scene.background!.x).toBe(-surface['tree'].placement.pan);
    }
  });

  it('collects the parts again when a behaviour rebuilds its shapes', () => {
    const { surface, frame } = worldSurface();
    surface.engine.scene = handmadeScene;
    surface.resize();
    frame();
    const [flock] = (surface['tree']['scenes'].get(null) as unknown as { behaviours: { node: Container }[] }).behaviours;
    const bird = flock.node.addChild(new Graphics().circle(0, 0, 3).fill(0xffffff));
    frame();
    expect(surface['tree'].sceneTargets.erase.map((target) => target.node)).toContain(bird);
  });

  it('chimes when the scenery answers a stroke painted near it, after the hush of a new layout', () => {
    const { surface, frame, clock, answers } = worldSurface();
    surface.engine.scene = handmadeScene;
    surface.resize();
    frame();
    clock.now += 1500;
    // The lantern at (.62, .7) of the 800 x 600 world answers any stroke within its reach, and the
    // painting clock lights its first dot for the first stroke.
    surface.engine.begin({ material: 'vine', x: 496, y: 420, pressure: 0.5, startedAt: clock.now, seed: 3 });
    frame();
    expect(answers).toEqual([2]);
    surface.engine.end();
    frame();
    expect(answers).toEqual([2]);
  });
});
