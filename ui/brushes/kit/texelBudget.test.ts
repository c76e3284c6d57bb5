// @vitest-environment happy-dom
import { Container, Graphics } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { StillLayers } from './stillLayers';
import { TexelBudget, texelBudgetOf, type TexelHolder } from './texelBudget';

/** A holder that notes when it was displaced. */
function holder(texels: number, density: number, evicted: string[], name: string): TexelHolder {
  return { texels, density, evict: () => evicted.push(name) };
}

describe('TexelBudget', () => {
  test('a denser holder takes the room of sparser ones, sparsest first, and only as much as it needs', () => {
    const evicted: string[] = [];
    const budget = new TexelBudget(100);
    const sparse = holder(40, 0.001, evicted, 'sparse');
    const sparser = holder(40, 0.0001, evicted, 'sparser');
    const near = holder(20, 0.3, evicted, 'near');
    for (const h of [sparse, sparser, near]) expect(budget.take(h)).toBe(true);
    expect(budget.free).toBe(0);
    // Half a step above `near`: it displaces neither `near` nor more than it needs.
    const dense = holder(30, 0.5, evicted, 'dense');
    expect(budget.room(dense.density)).toBe(80);
    expect(budget.take(dense)).toBe(true);
    expect(evicted).toEqual(['sparser']);
    expect(budget.held).toBe(90);
    // A holder about as sparse as those held finds no room and displaces none.
    expect(budget.take(holder(20, 0.002, evicted, 'late'))).toBe(false);
    expect(evicted).toEqual(['sparser']);
  });

  test('no room to be had displaces nobody; giving back twice gives back once', () => {
    const evicted: string[] = [];
    const budget = new TexelBudget(100);
    const sparse = holder(60, 0.001, evicted, 'sparse');
    budget.take(sparse);
    budget.take(holder(40, 1, evicted, 'dense'));
    expect(budget.take(holder(70, 2, evicted, 'large'))).toBe(false);
    expect(evicted).toEqual([]);
    budget.give(sparse);
    budget.give(sparse);
    expect(budget.held).toBe(40);
  });
});

describe('kept layers under a full budget', () => {
  /** A layer of one stage kept once it has rested, with a square of `side` drawn by `shapes` circles. */
  function keptLayer(stage: Container, side: number, shapes: number) {
    const layers = new StillLayers();
    const g = new Graphics();
    for (let i = 0; i < shapes; i++) g.circle(side / 80 + ((i % 40) * side) / 40, side / 80 + (Math.floor(i / 40) * side) / 40, side / 80);
    g.rect(0, 0, side, side).fill({ color: 0xffffff, alpha: 0.1 });
    stage.addChild(g);
    layers.add(g);
    const settle = (frames: number) => {
      for (let i = 0; i < frames; i++) layers.settle();
    };
    settle(3);
    return { g, settle };
  }

  test('a layer of many triangles takes the room of plain large layers, which go back to vectors and stay so', () => {
    const stage = new Container({ isRenderGroup: true });
    const plain = Array.from({ length: 8 }, () => keptLayer(stage, 2048, 0));
    expect(plain.every(({ g }) => g.isCachedAsTexture)).toBe(true);
    const dense = keptLayer(stage, 1024, 1600);
    expect(dense.g.isCachedAsTexture).toBe(true);
    expect(plain.filter(({ g }) => !g.isCachedAsTexture)).toHaveLength(1);
    // The displaced layer waits for room of its own: it is not kept again over the dense one.
    for (const layer of plain) layer.settle(24);
    expect([dense.g.isCachedAsTexture, plain.filter(({ g }) => g.isCachedAsTexture).length]).toEqual([true, 7]);
    expect(texelBudgetOf(dense.g)!.held).toBe(7 * 2048 * 2048 + 1024 * 1024);
  });

  test('a layer is budgeted at the power-of-two size of the texture it is given', () => {
    const stage = new Container({ isRenderGroup: true });
    const { g } = keptLayer(stage, 33, 0);
    expect([g.isCachedAsTexture, texelBudgetOf(g)!.held]).toEqual([true, 64 * 64]);
  });
});
