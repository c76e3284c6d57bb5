// @vitest-environment happy-dom
import { createBehaviour } from './behaviourRegistry';
import { readFileSync } from 'node:fs';
import { Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { handmadeScene } from '../../tests/fixtures/scenes';
import { collectEraseTargets } from './eraseTargets';
import { WorldScene } from './worldScene';

const committedIds = JSON.parse(readFileSync('tests/fixtures/scenes/handmade-ids.json', 'utf8')) as string[];

function laidOut(width: number, height: number): WorldScene {
  const scene = new WorldScene(handmadeScene, createBehaviour);
  scene.layout(width, height, width, height);
  return scene;
}

describe('collectEraseTargets', () => {
  it('names the parts of a scene by the committed ids at every canvas size', () => {
    for (const [width, height] of [
      [1280, 720],
      [640, 360],
      [1920, 1400],
    ]) {
      expect(
        collectEraseTargets(laidOut(width, height)).map((target) => target.id),
        `${width} x ${height}`,
      ).toEqual(committedIds);
    }
  });

  it('takes named parts whole, walks the rest down to graphics and sprites, and never the sky', () => {
    const scene = laidOut(1280, 720);
    const targets = collectEraseTargets(scene);
    const byId = new Map(targets.map((target) => [target.id, target.node]));
    expect(byId.get('lantern')).toBe(scene.scenery.children[4]);
    expect(byId.get('@erase/world/3/1')).toBe(scene.scenery.children[3].children[1]);
    expect(targets.some((target) => target.node === scene.background)).toBe(false);
    expect(new Set(targets.map((target) => target.node)).size).toBe(targets.length);
  });

  it('skips destroyed nodes, and tells when a behaviour rebuilt its parts', () => {
    const scene = laidOut(1280, 720);
    const before = scene.partsVersion;
    const behaviour = scene.behaviours[0].node;
    const part = behaviour.addChild(new Graphics().circle(0, 0, 4).fill(0xffffff));
    expect(scene.partsVersion).toBeGreaterThan(before);
    expect(collectEraseTargets(scene).map((target) => target.node)).toContain(part);
    part.destroy();
    expect(collectEraseTargets(scene).map((target) => target.node)).not.toContain(part);
  });
});
