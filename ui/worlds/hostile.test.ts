// @vitest-environment happy-dom
import { createBehaviour } from './behaviourRegistry';
import { Container, Graphics, Sprite } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { hostileScene } from '../../tests/fixtures/scenes';
import { straightPath, strokeOf } from '../../tests/fixtures/strokes';
import { readScene } from '../document/sceneRecord';
import { collectEraseTargets } from './eraseTargets';
import { sceneNodeBudget, WorldScene } from './worldScene';

const drawnNodes = (node: Container): number =>
  (node instanceof Graphics || node instanceof Sprite ? 1 : 0) + node.children.reduce((sum, child) => sum + drawnNodes(child), 0);

describe('the heaviest custom scene a file may carry', () => {
  it('lays out within the node budget, updates under wild wind and strokes, and never throws', () => {
    const record = readScene(JSON.parse(JSON.stringify(hostileScene())));
    expect(record).not.toBeNull();
    const strokes = Array.from({ length: 40 }, (_, i) =>
      strokeOf(i % 2 ? 'river' : 'campfire', straightPath(0, 4000, i * 20), { id: i + 1 }),
    );
    const scene = new WorldScene(record, createBehaviour);
    for (const [width, height] of [
      [3840, 2160],
      [1, 1],
    ]) {
      scene.layout(width, height, width, height);
      scene.environment({ moisture: () => 1, wind: () => ({ x: 1e9, y: -1e9 }) });
      for (let frame = 0; frame < 3; frame++) scene.update(frame * 1e6, frame === 2, strokes);
      const drawn = drawnNodes(scene.backdrop) + drawnNodes(scene.scenery) + drawnNodes(scene.foreground);
      // The budget, and the sky.
      expect(drawn).toBe(sceneNodeBudget + 1);
      expect(collectEraseTargets(scene)).toHaveLength(sceneNodeBudget);
      expect(scene.live).toHaveLength(1800);
      expect(scene.answers()).toBeLessThanOrEqual(1800);
      for (const { node } of scene.live) expect([node.x, node.y, node.rotation, node.alpha].every(Number.isFinite)).toBe(true);
    }
  });
});
