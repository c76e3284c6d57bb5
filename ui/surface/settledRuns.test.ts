// @vitest-environment happy-dom
import { Bounds, Container, Graphics, TexturePool } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { StillLayers } from '../brushes/kit/stillLayers';
import { SettledRuns, texelsOf } from './settledRuns';

/** A layer of `count` strokes, each a 100 x 50 rectangle, `step` units right of the one before. */
function layerOf(count: number, step = 10) {
  const layer = new Container();
  for (let i = 0; i < count; i++) {
    const stroke = new Container({ label: `s${i}` });
    stroke.addChild(new Graphics().rect(step * i, 0, 100, 50).fill(0xffffff));
    layer.addChild(stroke);
  }
  return layer;
}

/** Runs `frames` frames at `resolution`. */
function bakeFrames(runs: SettledRuns, layer: Container, frames: number, resolution = 1, still = (_: Container) => true) {
  for (let i = 0; i < frames; i++) {
    runs.beginFrame(resolution);
    runs.bake(layer, still, resolution);
  }
}

describe('settled runs', () => {
  it('wait for the resolution to hold after a zoom or resize, then bake again at it', () => {
    const runs = new SettledRuns();
    const layer = layerOf(3);
    bakeFrames(runs, layer, 3);
    expect(runs.figures()).toMatchObject({ runs: 1, strokes: 3 });
    // 120 x 50 units at 1 texel a unit: 128 x 64 texels as the texture pool hands them out.
    expect(runs.figures().texels).toBe(128 * 64);
    runs.beginFrame(2);
    runs.bake(layer, () => true, 2);
    expect(runs.figures().runs).toBe(0);
    expect(layer.children.map((child) => child.label)).toEqual(['s0', 's1', 's2']);
    bakeFrames(runs, layer, 2, 2);
    expect(runs.figures()).toMatchObject({ runs: 1, texels: 256 * 128 });
  });

  it('keep within their texel budget: past it strokes are drawn live, and a lower budget opens the oldest runs', () => {
    const one = 128 * 64;
    const runs = new SettledRuns(2 * one);
    const layer = layerOf(3, 200);
    const still = new Set<Container>();
    for (const node of layer.children) {
      still.add(node as Container);
      bakeFrames(runs, layer, 3, 1, (node) => still.has(node));
    }
    // Each stroke is a run of its own (two together would span 512 texels); the third does not fit.
    expect(runs.figures()).toMatchObject({ runs: 2, strokes: 2, texels: 2 * one, bytes: 2 * one * 4 });
    expect(layer.children.at(-1)!.label).toBe('s2');
    runs.setBudget(one);
    expect(runs.figures()).toMatchObject({ runs: 1, strokes: 1 });
    expect(layer.children.map((node) => node.label)).toEqual(['s0', 'settled run', 's2']);
    expect(runs.members(layer).map((node) => node.label)).toEqual(['s0', 's1', 's2']);
  });

  it("let the kept textures of their strokes' pieces go", () => {
    const layer = new Container({ isRenderGroup: true }).addChild(layerOf(1));
    const piece = layer.children[0].children[0] as Graphics;
    const still = new StillLayers();
    still.add(piece);
    for (let i = 0; i < 3; i++) still.settle();
    expect(still.kept(piece)).toBe(true);
    bakeFrames(new SettledRuns(), layer, 3);
    expect(still.kept(piece)).toBe(false);
    expect(piece.isCachedAsTexture).toBe(false);
  });
});

describe('texels of a cached texture', () => {
  it.each([
    ['whole units', [0, 0, 64, 32], 2],
    ['fractional edges that round out past a power of two', [0.5, 0.25, 64.2, 32.1], 2],
    ['fractional edges within one', [10.4, 3.6, 40.2, 20.9], 1.5],
  ] as const)('counts what the texture pool hands out for the bounds rounded out (%s)', (_, [minX, minY, maxX, maxY], resolution) => {
    const rounded = new Bounds(minX, minY, maxX, maxY).ceil();
    const texture = TexturePool.getOptimalTexture({ width: rounded.width, height: rounded.height, resolution });
    expect(texelsOf(new Bounds(minX, minY, maxX, maxY), resolution)).toBe(texture.source.pixelWidth * texture.source.pixelHeight);
    TexturePool.returnTexture(texture);
  });
});
