// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { viewOf } from '../first/testing';
import { MotionMesh } from '../kit/motionMesh';
import { PaletteMesh } from './paletteMesh';
import { trees } from './testing';

const tap: StrokePoint[] = [{ x: 200, y: 150, time: 0, pressure: 0.5, speed: 0, distance: 0 }];
/** The trees' container of a tree view, and its sprites. */
const spritesOf = (view: { container: Container }) => (view.container.children[0] as Container).children as Container[];
/** The ground and trunk of a tree sprite, laid only when it is painted (a crown of parts is laid again as they grow). */
const bodiesOf = (sprite: Container): MotionMesh[] => sprite.children.filter((child) => child instanceof MotionMesh);
/** The motion meshes a view shows: visible, under visible containers. */
const shownMeshesOf = (node: Container): MotionMesh[] =>
  !node.visible
    ? []
    : [...(node instanceof MotionMesh ? [node] : []), ...node.children.flatMap((child) => shownMeshesOf(child as Container))];

describe('trees', () => {
  test.each(trees)('%s: trees already planted keep their drawings while the pen moves on', (material) => {
    const full = wavePoints({ width: 600, duration: 3000 });
    const growing: StrokePoint[] = full.slice(0, Math.floor(full.length / 2));
    const view = viewOf(fixtureStroke(material, growing));
    view.update(1500, 1.5, false);
    const before = spritesOf(view).length;
    expect(before).toBeGreaterThan(1);
    const bodies = spritesOf(view)
      .slice(0, before - 1)
      .flatMap(bodiesOf);
    expect(bodies.length).toBe(2 * (before - 1));
    const lays = bodies.map((body) => vi.spyOn(body, 'begin'));
    for (const point of full.slice(growing.length)) {
      growing.push(point);
      view.update(point.time, point.time / 1000, false);
    }
    expect(spritesOf(view).length).toBeGreaterThan(before);
    expect(lays.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
    view.destroy();
  });

  test.each(trees)('%s: under reduced motion every piece laid in a shown motion mesh shows at its rest', (material) => {
    const view = viewOf(fixtureStroke(material, wavePoints({ width: 500 })));
    view.update(20000, 20, true);
    const hidden = shownMeshesOf(view.container).flatMap((mesh) => {
      const { aSize, aLook } = mesh.laid();
      return Array.from({ length: aSize.length / 4 }, (_, v) => v).filter((v) => {
        const still = aSize[4 * v + 2];
        return still <= aLook[4 * v] || aLook[4 * v + 2] * (still - aLook[4 * v + 1]) <= 0;
      });
    });
    expect(hidden.length).toBe(0);
    view.destroy();
  });

  test.each(trees)('%s: a tree lower on the canvas stands in front, by its zIndex', (material) => {
    const view = viewOf(fixtureStroke(material, wavePoints({ width: 500 })));
    view.update(20000, 20, false);
    for (const sprite of spritesOf(view)) expect(sprite.zIndex).toBe(sprite.position.y);
    expect((view.container.children[0] as Container).sortableChildren).toBe(true);
    view.destroy();
  });

  test('a tap plants one tree, the birch two', () => {
    for (const material of trees) {
      const view = viewOf(fixtureStroke(material, tap));
      view.update(5000, 5, false);
      expect(spritesOf(view), material).toHaveLength(material === 'birch' ? 2 : 1);
      view.destroy();
    }
  });

  test("the grove's bird crosses over its grown trees now and then, its wings beating, and is hidden under reduced motion", () => {
    const view = viewOf(fixtureStroke('trees', wavePoints({ width: 600 })));
    view.update(0, 0, false);
    const bird = view.container.children.find((child): child is PaletteMesh => child instanceof PaletteMesh)!;
    const shown = () => bird.vertices.some((v) => v !== 0);
    const tips: number[] = [];
    let frames = 0;
    for (let clock = 5000; clock < 65000; clock += 50) {
      view.update(clock, clock / 1000, false);
      if (!shown()) continue;
      frames++;
      tips.push(bird.vertices[1]);
    }
    expect(frames).toBeGreaterThan(0);
    expect(frames).toBeLessThan(1200);
    expect(new Set(tips).size).toBeGreaterThan(1);
    view.update(66000, 66, true);
    expect(shown()).toBe(false);
    view.destroy();
  });
});

describe('a growing cedar', () => {
  /** The nodes a sprite's crown parts are posed by, in their order: a limb for each layer, then the layers. */
  const posesOf = (sprite: Container) => (sprite as unknown as { parts: { pose: Container }[] }).parts.map((part) => part.pose);
  const shows = (pose: Container) => pose.visible && pose.alpha > 0;

  test('shows a limb only with the layer it holds, leaving the trunk as it stands then', () => {
    const view = viewOf(fixtureStroke('cedar', wavePoints({ width: 500 })));
    const faults = new Set<string>();
    for (let clock = 0; clock <= 4000; clock += 16) {
      view.update(clock, clock / 1000, false);
      for (const [i, sprite] of spritesOf(view).entries()) {
        if (!sprite.visible) continue;
        const [, trunk, crown] = sprite.children as [MotionMesh, MotionMesh, Container];
        const trunkTop = trunk.getBounds().minY;
        const poses = posesOf(sprite);
        const n = poses.length / 2;
        const limbs = poses.slice(0, n).filter(shows);
        const layers = poses.slice(n).filter(shows);
        // A limb is drawn from its foot on the trunk, where it is posed.
        for (const limb of limbs)
          if (crown.toGlobal(limb.position).y < trunkTop - 0.5) faults.add(`tree ${i}: a limb above the trunk at ${clock} ms`);
        if (limbs.length > layers.length) faults.add(`tree ${i}: ${limbs.length} limbs for ${layers.length} layers at ${clock} ms`);
      }
    }
    expect([...faults].slice(0, 5)).toEqual([]);
    view.destroy();
  });
});
