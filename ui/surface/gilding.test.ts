// @vitest-environment happy-dom
import { Container, Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import type { SurfaceRecord } from '../document/types';
import { finishLimits, gestureSteps, Gilding, type GildingCandidate } from './gilding';

/** A 100 x 50 picture at (x, y) inside a world container scaled by `scale`. */
function creation(x: number, y: number, scale = 1): Container {
  const world = new Container();
  world.scale.set(scale);
  const node = new Graphics().rect(0, 0, 100, 50).fill(0xffffff);
  node.position.set(x, y);
  world.addChild(node);
  world.updateLocalTransform();
  return node;
}

const at = (sx: number, sy: number) => ({ x: sx, y: sy, sx, sy, pressure: 0.5 });
const candidate = (id: number, node: Container, limit: number, surface: SurfaceRecord = {}): GildingCandidate<number> => ({
  id,
  node,
  surface,
  limit,
});

describe('a finish or erase gesture', () => {
  it('normalises a touch to the target: its centre and radii in the node’s own bounds', () => {
    const node = creation(0, 0, 2);
    const gilding = new Gilding(at(100, 50), false);
    gilding.touch(100, 50, 10, [candidate(1, node, finishLimits.strokes)], []);
    expect(gilding.lists().strokes).toEqual([{ id: 1, points: [{ x: 0.5, y: 0.5, rx: 0.05, ry: 0.1 }] }]);
  });

  it('takes the first 200 creations it touches and no more', () => {
    const nodes = Array.from({ length: 250 }, (_, id) => candidate(id + 1, creation(0, 0), finishLimits.strokes));
    const gilding = new Gilding(at(50, 25), false);
    gilding.touch(50, 25, 12, nodes, []);
    const { strokes } = gilding.lists();
    expect(strokes).toHaveLength(200);
    expect(strokes.at(-1)!.id).toBe(200);
  });

  it('touches nothing across an empty area, and a repeated touch is kept once', () => {
    const node = creation(0, 0);
    const gilding = new Gilding(at(500, 500), false);
    gilding.touch(500, 500, 12, [candidate(1, node, 200)], []);
    expect(gilding.empty).toBe(true);
    gilding.touch(50, 25, 12, [candidate(1, node, 200)], []);
    gilding.touch(50, 25, 12, [candidate(1, node, 200)], []);
    expect(gilding.lists().strokes[0].points).toHaveLength(1);
  });

  it('adds no new target where a creation is already erased', () => {
    const erased: SurfaceRecord = { erasure: { paint: [{ finish: 'erase', points: [{ x: 0.5, y: 0.5, rx: 0.3, ry: 0.3 }] }] } };
    const node = creation(0, 0);
    const gilding = new Gilding(at(50, 25), true);
    gilding.touch(50, 25, 4, [candidate(1, node, 4096, erased)], []);
    expect(gilding.empty).toBe(true);
    gilding.touch(4, 4, 4, [candidate(1, node, 4096, erased)], []);
    expect(gilding.lists().strokes.map((s) => s.id)).toEqual([1]);
  });

  it('skips hidden and destroyed targets', () => {
    const hidden = creation(0, 0);
    hidden.visible = false;
    const gone = creation(0, 0);
    gone.destroy();
    const gilding = new Gilding(at(50, 25), false);
    gilding.touch(50, 25, 12, [candidate(1, hidden, 200), candidate(2, gone, 200)], []);
    expect(gilding.empty).toBe(true);
  });

  it('touches every 3 document pixels along a drag', () => {
    const steps = gestureSteps({ x: 0, y: 0, sx: 0, sy: 0, pressure: 0.2 }, { x: 10, y: 0, sx: 20, sy: 0, pressure: 0.6 });
    expect(steps).toHaveLength(4);
    expect(steps.at(-1)).toEqual({ x: 10, y: 0, sx: 20, sy: 0, pressure: 0.6 });
    expect(steps[0].sx).toBe(5);
    expect(gestureSteps(at(1, 1), at(1, 1))).toHaveLength(1);
    // A tiny view of an absurdly large document: one screen move is bounded.
    expect(gestureSteps(at(0, 0), { ...at(1, 0), x: 1e12 })).toHaveLength(1024);
  });
});
