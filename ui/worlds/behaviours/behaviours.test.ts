// @vitest-environment happy-dom
import { Container, Graphics, Sprite } from 'pixi.js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { straightPath, strokeOf } from '../../../tests/fixtures/strokes';
import type { StrokeRecord } from '../../document/types';
import { behaviourOrder, createBehaviour } from '../behaviourRegistry';
import type { SceneBehaviour } from '../sceneTypes';
import { WorldScene } from '../worldScene';
import { collectEraseTargets } from '../eraseTargets';
import { worldBackdrops } from '../backdrops';
import { pickCoralHue } from './coralShapes';

const size = { width: 1280, height: 720, unit: 7.2 };
const make = (name: string, options = {}): SceneBehaviour => createBehaviour(name, options, size);

/** Strokes of every family across the scene: fire, water, vine, wind, and a tap. */
const painting: StrokeRecord[] = [
  strokeOf('campfire', straightPath(300, 520, 500, 8), { id: 1, seed: 11 }),
  strokeOf('river', straightPath(600, 900, 560, 8), { id: 2, seed: 22 }),
  strokeOf('vine', straightPath(200, 420, 600, 6), { id: 3, seed: 33 }),
  strokeOf('breeze', straightPath(100, 700, 300, 10), { id: 4, seed: 44 }),
  strokeOf('stone', [[640, 400]], { id: 5, seed: 55 }),
];

const round = (v: number) => Math.round(v * 1000) / 1000;
/** The drawn tree as data: kind, transform, alpha, visibility and drawn bounds of every node. */
function treeOf(node: Container): unknown {
  const kind = node instanceof Graphics ? 'graphics' : node instanceof Sprite ? 'sprite' : 'container';
  const bounds = node instanceof Graphics ? node.bounds : null;
  return [
    kind,
    node.label,
    round(node.x),
    round(node.y),
    round(node.scale.x),
    round(node.scale.y),
    round(node.rotation),
    round(node.alpha),
    node.visible,
    bounds && [round(bounds.minX), round(bounds.minY), round(bounds.maxX), round(bounds.maxY)],
    node.children.map(treeOf),
  ];
}

const frames = (made: SceneBehaviour, strokes: readonly StrokeRecord[], times: readonly number[], frozen = false) => {
  for (const t of times) made.update(t, frozen, strokes, null);
  return made;
};

describe.each(behaviourOrder)('%s', (name) => {
  beforeEach(() => {
    const refuse = () => {
      throw new Error('behaviours draw from their seeds and the world clock');
    };
    vi.spyOn(Math, 'random').mockImplementation(refuse);
    vi.spyOn(Date, 'now').mockImplementation(refuse);
  });
  afterEach(() => vi.restoreAllMocks());

  it('grows the same tree from the same options and strokes', () => {
    const times = [0, 0.5, 3, 3.1, 9];
    const a = frames(make(name), painting, times);
    const b = frames(make(name), painting, times);
    expect(treeOf(a.node)).toEqual(treeOf(b.node));
    expect(a.answers?.() ?? 0).toBe(b.answers?.() ?? 0);
  });

  it('rests in a frozen picture that does not follow the time', () => {
    const early = frames(make(name), painting, [2], true);
    const late = frames(make(name), painting, [917.3], true);
    expect(treeOf(early.node)).toEqual(treeOf(late.node));
  });

  it('stays finite with no strokes, absurd options and absurd times', () => {
    const wild = { count: 1e9, every: 0, lasts: 0, period: 0, size: 1e6, radius: -5, rate: 1e9, seeds: -3, kind: 99 };
    for (const options of [{}, wild]) {
      const made = make(name, options);
      for (const t of [0, 1e-9, 1e7, -4]) {
        made.update(t, false, [], null);
        made.update(t, false, painting, null);
      }
      const answers = made.answers?.() ?? 0;
      expect(Number.isFinite(answers) && answers >= 0).toBe(true);
      const walk = (node: Container): void => {
        expect([node.x, node.y, node.rotation, node.alpha].every(Number.isFinite)).toBe(true);
        node.children.forEach(walk);
      };
      walk(made.node);
    }
  });
});

describe('a custom scene naming every behaviour', () => {
  it('lays out and updates with strokes, moving and frozen', () => {
    const record = {
      seed: 9,
      sky: worldBackdrops.valley,
      items: behaviourOrder.map((name) => ({ t: 'behaviour' as const, name })),
    };
    const scene = new WorldScene(record, createBehaviour);
    scene.layout(1280, 720, 1280, 720);
    expect(scene.behaviours).toHaveLength(behaviourOrder.length);
    for (const [t, frozen] of [
      [1, false],
      [2, false],
      [3, true],
    ] as const) {
      scene.update(t, frozen, painting);
      expect(Number.isFinite(scene.answers())).toBe(true);
    }
  });
});

describe('laying a scene out again', () => {
  const record = { seed: 9, sky: worldBackdrops.meadow, items: [{ t: 'behaviour' as const, name: 'wildflowers' }] };
  const vine = [strokeOf('vine', straightPath(200, 500, 600, 6), { id: 1, seed: 3 })];

  it('keeps what behaviours grew at the same record and world size, and starts again at another size', () => {
    const scene = new WorldScene(record, createBehaviour);
    scene.layout(1280, 720, 1280, 720);
    const grown = scene.behaviours[0];
    scene.update(10, false, vine);
    scene.layout(1400, 800, 1280, 720);
    expect(scene.behaviours[0]).toBe(grown);
    expect(scene.scenery.children[0]).toBe(grown.node);
    scene.update(10.1, false, vine);
    expect(scene.answers()).toBe(1);
    scene.layout(1280, 700, 1280, 700);
    expect(scene.behaviours[0]).not.toBe(grown);
    scene.setScene({ ...record });
    const again = scene.behaviours[0];
    scene.layout(1280, 700, 1280, 700);
    expect(scene.behaviours[0]).not.toBe(again);
  });
});

describe('textures behaviours draw with', () => {
  it('frees the planet and caustic textures with their scene and keeps the shared pearl texture', () => {
    const record = {
      seed: 9,
      sky: worldBackdrops.reef,
      items: ['planet-ground', 'caustic-net', 'marine-snow'].map((name) => ({ t: 'behaviour' as const, name })),
    };
    const scene = new WorldScene(record, createBehaviour);
    scene.layout(640, 360, 640, 360);
    const [planet, caustic, snow] = scene.behaviours.map((made) => (made.node.children[0] as Sprite).texture);
    scene.layout(800, 600, 800, 600);
    expect([planet.destroyed, caustic.destroyed, snow.destroyed]).toEqual([true, true, false]);
  });

  it.each([
    [0, 0xef8479],
    [0.27, 0xf5a46d],
    [0.999, 0xa99be0],
    [1, 0xa99be0],
    [1 + 1e-12, 0xa99be0],
  ])('a coral hue drawn at %f is the set of body %i, the last one when rounding runs past the end', (draw, body) => {
    expect(pickCoralHue(draw).body).toBe(body);
  });
});

/** Whether a behaviour, updated once, clears no graphics over the next 30 frames. */
function drawsNoGraphicsAgain(name: string, strokes: readonly StrokeRecord[]): boolean {
  const behaviour = make(name);
  behaviour.update(1, false, strokes, null);
  const clear = vi.spyOn(Graphics.prototype, 'clear');
  try {
    for (let frame = 1; frame <= 30; frame++) behaviour.update(1 + frame / 30, false, strokes, null);
    return clear.mock.calls.length === 0;
  } finally {
    clear.mockRestore();
  }
}

describe('behaviours whose parts keep their shapes', () => {
  it.each([
    'aurora-ribbon',
    'banner-cloud',
    'rising-motes',
    'snowfall',
    'table-anemone',
    'alpenglow',
    'soaring-bird',
    'wildflowers',
    'bee',
    'wind-grass',
  ])('%s moves over later frames without drawing any graphics again', (name) => expect(drawsNoGraphicsAgain(name, painting)).toBe(true));
});

describe('behaviours that answer strokes, with none painted', () => {
  it.each(['stroke-echoes', 'sand-bloom', 'frost', 'floor-reflections', 'boats', 'planet-life'])(
    '%s draws no graphics again at rest',
    (name) => expect(drawsNoGraphicsAgain(name, [])).toBe(true),
  );
});

describe('behaviours drawn with meshes', () => {
  /** The part paths each named when it drew its parts into graphics. */
  const one = ['@erase/world/0/0'];
  const three = ['@erase/world/0/0', '@erase/world/0/1', '@erase/world/0/2'];
  const pathsBefore: Record<string, string[]> = {
    'aurora-ribbon': one,
    'banner-cloud': three,
    'rising-motes': one,
    snowfall: one,
    'table-anemone': one,
    'wind-grass': three,
    alpenglow: ['@erase/world/0/0', '@erase/world/0/1/0', '@erase/world/0/1/1', '@erase/world/0/1/2', '@erase/world/0/2'],
    wildflowers: one,
    bee: one,
    'soaring-bird': one,
    'pollen-drift': one,
    'door-light': ['@erase/world/0/0', '@erase/world/0/1', '@erase/world/0/2', '@erase/world/0/3', '@erase/world/0/4'],
    wisps: one,
    'shooting-star': one,
    'bird-flock': one,
    'light-shaft': ['shaft', '@erase/world/0/1'],
    'light-drop': one,
    'planet-life': ['@erase/world/0/0', '@erase/world/0/1'],
    boats: [...one, ...Array.from({ length: 8 }, (_, k) => `boat-${k}`)],
  };

  it.each(Object.keys(pathsBefore))('%s names its parts by the same paths as when they were graphics', (name) => {
    const scene = new WorldScene({ seed: 1, sky: worldBackdrops.blank, items: [{ t: 'behaviour', name }] }, createBehaviour);
    scene.layout(1280, 720, 1280, 720);
    scene.update(2, false, painting);
    const ids = collectEraseTargets(scene).map((target) => target.id);
    expect(ids).toEqual(pathsBefore[name]);
  });
});
