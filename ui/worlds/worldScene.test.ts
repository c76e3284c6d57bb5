// @vitest-environment happy-dom
import { Container, Graphics, Sprite } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { handmadeScene } from '../../tests/fixtures/scenes';
import { strokeOf } from '../../tests/fixtures/strokes';
import { behaviourNames } from '../document/behaviourNames';
import { readScene } from '../document/sceneRecord';
import type { SceneItem, SceneRecord, StrokeRecord } from '../document/types';
import { worldBackdrops } from './backdrops';
import { behaviourOrder, behaviourRegistry, createBehaviour } from './behaviourRegistry';
import { builtInWorlds } from './builtInWorlds';
import { collectEraseTargets } from './eraseTargets';
import { WorldScene } from './worldScene';

const sky = worldBackdrops.valley;
const scene = (items: SceneItem[], front?: SceneItem[]): SceneRecord => ({ seed: 5, sky, items, ...(front && { front }) });

function laidOut(record: SceneRecord, width = 1280, height = 720): WorldScene {
  const made = new WorldScene(record, createBehaviour);
  made.layout(width, height, width, height);
  return made;
}

/** The tree as data: kind, position, scale, rotation and alpha of every node, depth first. */
function treeOf(node: Container): unknown {
  const kind = node instanceof Graphics ? 'graphics' : node instanceof Sprite ? 'sprite' : 'container';
  const round = (v: number) => Math.round(v * 1e6) / 1e6;
  return [kind, round(node.x), round(node.y), round(node.scale.x), round(node.rotation), round(node.alpha), node.children.map(treeOf)];
}

const water = (id: number, x: number, y: number): StrokeRecord => strokeOf('river', [[x, y]], { id });

describe('WorldScene layout', () => {
  it('builds the same tree, live phases and part ids from the same record, every time', () => {
    const a = laidOut(handmadeScene);
    const b = laidOut(handmadeScene);
    a.layout(1280, 720, 1280, 720);
    for (const container of ['backdrop', 'scenery', 'foreground'] as const) expect(treeOf(a[container])).toEqual(treeOf(b[container]));
    expect(a.live.map((l) => [l.phase, l.startX])).toEqual(b.live.map((l) => [l.phase, l.startX]));
    expect(collectEraseTargets(a).map((t) => t.id)).toEqual(collectEraseTargets(b).map((t) => t.id));
  });

  it('adds one child per item, in order, with runs of shapes split by glows and the lit list last', () => {
    const made = laidOut(handmadeScene);
    expect(made.scenery.children).toHaveLength(handmadeScene.items.length);
    expect(made.foreground.children).toHaveLength(1);
    const kinds = (node: Container) =>
      node.children.map((child) => (child instanceof Graphics ? 'g' : child instanceof Sprite ? 's' : 'c'));
    // ell, ell | glow | ring: two graphics runs around the glow sprite.
    expect(kinds(made.scenery.children[3])).toEqual(['g', 's', 'g']);
    // poly, path, then the lit glow in its own container.
    expect(kinds(made.scenery.children[4])).toEqual(['g', 'c']);
    expect(made.scenery.children[4].children[1].alpha).toBe(0.2);
    // Five scatter copies, each its shapes and its lit container.
    expect(made.scenery.children[7].children.map(kinds)).toEqual(Array(5).fill(['g', 'c']));
    expect(made.backdrop.children).toEqual([made.background]);
  });

  it('names items with ids and behaviour parts as targets, in construction order', () => {
    const made = laidOut(handmadeScene);
    expect(made.targets().map((t) => t.id)).toEqual(['near-hills', 'lantern', 'moon', 'clock', 'clock-hands']);
    expect(made.targets()[1].node).toBe(made.scenery.children[4]);
  });

  it('makes live instances only for items that move, pulse or answer; one per scatter copy', () => {
    const copies = (life?: object): SceneItem => ({
      t: 'scatter',
      n: 3,
      seed: 9,
      x: [0, 1],
      y: [0, 1],
      s: [1, 1],
      items: [{ k: 'ell', x: 0, y: 0, rx: 1, ry: 1, c: '#ffffff' }],
      ...life,
    });
    expect(laidOut(scene([copies({ life: { twinkle: { rate: 1 } } })])).live).toHaveLength(3);
    expect(laidOut(scene([copies()])).live).toHaveLength(0);
    expect(laidOut(scene([{ t: 'light', x: 0.5, y: 0.5, rx: 2, ry: 2, rgb: '1,2,3', a: 0.5, pulse: 2 }])).live).toHaveLength(1);
  });

  it('stands scatter copies on a named ridge from either list, and adds nothing for an empty front', () => {
    const ridge: SceneItem = { t: 'ridge', base: 0.6, amp: 0, rise: 0, seed: 1, c: '#000000', ref: 'r' };
    const copy: SceneItem = { t: 'scatter', n: 2, seed: 3, x: [0.2, 0.8], y: [0, 1], s: [1, 1], ridge: 'r', dy: 0.1, items: [] };
    const made = laidOut(scene([ridge], [copy]), 1000, 500);
    for (const child of made.foreground.children[0].children) expect(child.y).toBeCloseTo(0.7 * 500);
    expect(laidOut(scene([ridge], [])).foreground.children).toHaveLength(0);
  });

  it('measures ordinary scenes in units of min(H, .75 W) / 100', () => {
    expect(laidOut(scene([]), 1000, 500).unit).toBe(5);
    expect(laidOut(scene([]), 400, 900).unit).toBe(3);
  });

  it('holds all 45 behaviours, each node one child of its item', () => {
    expect([...behaviourRegistry.keys()]).toEqual(behaviourOrder);
    expect([...behaviourRegistry.values()].every((factory) => typeof factory === 'function')).toBe(true);
    expect(new Set(behaviourOrder)).toEqual(new Set(behaviourNames));
    const made = laidOut(
      scene([
        { t: 'behaviour', name: 'boats' },
        { t: 'group', x: 0, y: 0, items: [] },
      ]),
    );
    expect(made.behaviours).toHaveLength(1);
    expect(made.scenery.children[0]).toBe(made.behaviours[0].node);
  });

  it('destroys the textures it owns with its nodes, and keeps the shared glow texture', () => {
    const made = laidOut(handmadeScene);
    const sky = made.background!.texture;
    const band = (made.scenery.children[0].children[0] as Sprite).texture;
    const glow = (made.scenery.children[3].children[1] as Sprite).texture;
    // The same sky at the same size is kept rather than painted again.
    made.layout(1280, 720, 1280, 720);
    expect([made.background!.texture, sky.destroyed, band.destroyed]).toEqual([sky, false, true]);
    made.layout(640, 360, 640, 360);
    expect([sky.destroyed, glow.destroyed]).toEqual([true, false]);
    made.destroy();
    expect(made.scenery.destroyed).toBe(true);
    expect(glow.destroyed).toBe(false);
  });

  it('draws nothing and answers 0 without a record', () => {
    const made = laidOut(null as unknown as SceneRecord);
    made.update(1, false, [water(1, 0, 0)]);
    expect([made.scenery.children.length, made.background, made.answers()]).toEqual([0, null, 0]);
  });
});

describe('WorldScene update', () => {
  const wakeGroup = (wake: object): SceneRecord =>
    scene([
      {
        t: 'group',
        x: 0.5,
        y: 0.5,
        items: [{ k: 'ell', x: 0, y: 0, rx: 1, ry: 1, c: '#ffffff' }],
        wake: { kinds: ['water'], reach: 10, base: 0.2, gain: 0.5, ...wake },
      },
    ]);
  // 1280 x 720: unit 7.2, reach 72 pixels, the group at (640, 360).
  const at = (distance: number) => [water(1, 640 + distance, 360)];

  it('turns a wake on at level .6 and off below .5, and counts it as an answer meanwhile', () => {
    const made = laidOut(wakeGroup({}));
    const steps: [number, number][] = [
      [60, 0],
      [5, 1],
      [18, 1],
      [25, 0],
      [18, 0],
      [5, 1],
    ];
    for (const [distance, answers] of steps) {
      made.update(1, false, at(distance));
      expect(made.answers(), `at ${distance} px`).toBe(answers);
    }
    // A stroke of another kind stirs nothing.
    made.update(1, false, [strokeOf('vine', [[640, 360]], { id: 2 })]);
    expect(made.answers()).toBe(0);
  });

  it('never answers when quiet or when its base is .6 or more, though it still brightens', () => {
    for (const wake of [{ quiet: true }, { base: 0.6 }]) {
      const made = laidOut(wakeGroup(wake));
      made.update(1, false, at(0));
      expect(made.answers()).toBe(0);
      expect(made.scenery.children[0].alpha).toBeGreaterThan(0.6);
    }
  });

  it('holds twinkles at .75 of their alpha and rises at .4 under reduced motion', () => {
    const made = laidOut(
      scene([
        { t: 'light', x: 0.5, y: 0.5, rx: 2, ry: 2, rgb: '1,2,3', a: 0.8, life: { twinkle: { rate: 3 } } },
        { t: 'group', x: 0.5, y: 0.5, items: [], life: { rise: { height: 10, rate: 0.5 } } },
      ]),
    );
    made.update(12.3, true);
    const [light, rising] = made.scenery.children;
    expect(light.alpha).toBeCloseTo(0.6);
    expect(rising.y).toBeCloseTo(360 - 0.4 * 10 * 7.2);
    expect(rising.alpha).toBeCloseTo(Math.sin(0.4 * Math.PI));
  });

  it('leaves a frozen scene and parts that only answer strokes alone until the strokes change', () => {
    const made = laidOut(
      scene([
        { t: 'light', x: 0.5, y: 0.5, rx: 2, ry: 2, rgb: '1,2,3', a: 0.8, life: { twinkle: { rate: 3 } } },
        { t: 'group', x: 0.5, y: 0.5, items: [], wake: { kinds: ['any'], reach: 10, base: 0.2, gain: 0.5 } },
      ]),
    );
    const strokes = [water(1, 600, 360)];
    made.update(1, true, strokes);
    const [light, group] = made.scenery.children;
    light.alpha = group.alpha = 0.123;
    made.update(2, true, strokes);
    expect([light.alpha, group.alpha]).toEqual([0.123, 0.123]);
    // Moving again, the twinkle is stepped every frame; the wake still waits for a change of strokes.
    made.update(3, false, strokes);
    light.alpha = group.alpha = 0.123;
    made.update(4, false, strokes);
    expect(light.alpha).not.toBe(0.123);
    expect(group.alpha).toBe(0.123);
    made.update(3, false, [...strokes, water(2, 640, 360)]);
    expect(group.alpha).toBeGreaterThan(0.6);
  });

  it('moves drifting, orbiting and swaying parts through their transforms', () => {
    const made = laidOut(
      scene([
        { t: 'group', x: 0.5, y: 0.5, items: [], life: { drift: { speed: 10, start: 0, span: 100, margin: 5 } } },
        { t: 'group', x: 0.5, y: 0.5, items: [], life: { orbit: { rx: 10, ry: 5, rate: 1, phase: 0 } } },
        { t: 'group', x: 0.5, y: 0.5, items: [], life: { sway: { amp: 0.2, rate: 1 }, spin: { rate: 0.5 } } },
      ]),
    );
    const [drift, orbit, sway] = made.scenery.children;
    const graphicsBefore = made.scenery.children.map((c) => c.children.length);
    made.update(2, false);
    // (0 + 10 x 7.2 x 2) mod (100 x 7.2) - 5 x 7.2
    expect(drift.x).toBeCloseTo(144 - 36);
    expect(orbit.x).toBeCloseTo(640 + Math.cos(2) * 72);
    expect(orbit.y).toBeCloseTo(360 + Math.sin(2) * 36);
    const phase = made.live[2].phase;
    expect(sway.rotation).toBeCloseTo(Math.sin(2 + phase) * 0.2 + 2 * 0.5);
    expect(made.scenery.children.map((c) => c.children.length)).toEqual(graphicsBefore);
  });

  it('leans swaying parts with the painted wind and carries drifting ones on it', () => {
    const made = laidOut(
      scene([
        { t: 'group', x: 0.5, y: 0.5, items: [], life: { sway: { amp: 0, rate: 0, wind: 0.5 } } },
        { t: 'group', x: 0.5, y: 0.5, items: [], life: { drift: { speed: 0, start: 10, span: 100 } } },
      ]),
    );
    made.environment({ moisture: () => 0, wind: () => ({ x: 3, y: 1 }) });
    made.update(1, false);
    const [sway, drift] = made.scenery.children;
    expect(sway.rotation).toBeCloseTo(2 * 0.5);
    expect(drift.x).toBeCloseTo(72 - 0.6 * 1280 + 150);
    expect(drift.y).toBeCloseTo(390);
  });

  it('leans a part drawn with the still scenery in the wind’s steps, so that its batch is packed again a step, not a frame', () => {
    const made = laidOut(scene([{ t: 'group', x: 0.5, y: 0.5, items: [], life: { sway: { amp: 0, rate: 0, wind: 0.5 } } }]));
    made.environment({ moisture: () => 0, wind: (x, y, t = 0) => ({ x: t, y: 0 }) });
    const [leaning] = made.scenery.children;
    const at = (t: number) => (made.update(t, false), leaning.rotation);
    expect(at(1.01)).toBeCloseTo(0.5);
    expect(at(1.05)).toBe(at(1.01));
    expect(at(1.07)).toBeCloseTo(0.5 * (16 / 15));
  });
});

describe('readScene copies', () => {
  it('draw exactly as the record they were read from', () => {
    const copy = readScene(JSON.parse(JSON.stringify(handmadeScene)))!;
    expect(treeOf(laidOut(copy).scenery)).toEqual(treeOf(laidOut(handmadeScene).scenery));
  });
});

describe('WorldScene at rest', () => {
  /** Every node under the scene's three containers with what a step may change of it. */
  function looks(scene: WorldScene): Map<Container, string> {
    const seen = new Map<Container, string>();
    const walk = (node: Container) => {
      const drawn = node instanceof Graphics ? node.context.instructions.length : 0;
      seen.set(node, [node.x, node.y, node.rotation, node.scale.x, node.scale.y, node.alpha, node.visible, drawn].join());
      for (const child of node.children) walk(child);
    };
    for (const root of [scene.backdrop, scene.scenery, scene.foreground]) walk(root);
    return seen;
  }

  /** Whether a node is drawn in a render group of its own or under one, below the scene's containers. */
  const drawnApart = (node: Container, roots: readonly Container[]) => {
    for (let at: Container | null = node; at && !roots.includes(at); at = at.parent) if (at.isRenderGroup) return true;
    return false;
  };

  it.each(Object.keys(builtInWorlds))('%s moves only parts drawn apart from the scenery that stands still', (world) => {
    const made = laidOut(builtInWorlds[world]);
    const roots = [made.backdrop, made.scenery, made.foreground];
    expect(roots.every((root) => root.isRenderGroup)).toBe(true);
    made.update(1, false);
    const first = looks(made);
    made.update(2.5, false);
    const moved = [...looks(made)].filter(([node, look]) => first.get(node) !== look).map(([node]) => node);
    expect(moved.length).toBeGreaterThan(0);
    expect(moved.filter((node) => !drawnApart(node, roots))).toEqual([]);
  });
});
