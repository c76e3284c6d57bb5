// @vitest-environment happy-dom
import { Graphics, type Container, type StrokeInstruction } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { viewOf } from '../first/testing';
import { PaletteMesh } from './paletteMesh';
import { trees } from './testing';

const tap: StrokePoint[] = [{ x: 200, y: 150, time: 0, pressure: 0.5, speed: 0, distance: 0 }];
/** The trees' container of a tree view, and its sprites. */
const spritesOf = (view: { container: Container }) => (view.container.children[0] as Container).children as Container[];

describe('trees', () => {
  test.each(trees)('%s: trees already planted keep their drawings while the pen moves on', (material) => {
    const full = wavePoints({ width: 600, duration: 3000 });
    const growing: StrokePoint[] = full.slice(0, Math.floor(full.length / 2));
    const view = viewOf(fixtureStroke(material, growing));
    view.update(1500, 1.5, false);
    const before = spritesOf(view).length;
    expect(before).toBeGreaterThan(1);
    const graphics = spritesOf(view)
      .slice(0, before - 1)
      .flatMap((sprite) => sprite.children.filter((c): c is Graphics => c instanceof Graphics));
    const clears = graphics.map((g) => vi.spyOn(g, 'clear'));
    for (const point of full.slice(growing.length)) {
      growing.push(point);
      view.update(point.time, point.time / 1000, false);
    }
    expect(spritesOf(view).length).toBeGreaterThan(before);
    expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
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
  /** The shown graphics under a node, with the alpha they show at. */
  const shownUnder = (node: Container, alpha = 1): Graphics[] =>
    !node.visible || alpha * node.alpha <= 0
      ? []
      : [...(node instanceof Graphics ? [node] : []), ...node.children.flatMap((child) => shownUnder(child, alpha * node.alpha))];
  const isLimb = (s: { action: string }): s is StrokeInstruction => {
    const stroke = s as StrokeInstruction;
    return stroke.action === 'stroke' && stroke.data.style.width === 1.6 && stroke.data.style.color === 0x4a3a2e;
  };

  test('shows a limb only with the layer it holds, leaving the trunk as it stands then', () => {
    const view = viewOf(fixtureStroke('cedar', wavePoints({ width: 500 })));
    const faults = new Set<string>();
    for (let clock = 0; clock <= 4000; clock += 16) {
      view.update(clock, clock / 1000, false);
      for (const [i, sprite] of spritesOf(view).entries()) {
        if (!sprite.visible) continue;
        const [, trunk, crown] = sprite.children as [Graphics, Graphics, Container];
        const trunkTop = trunk.getBounds().minY;
        let limbs = 0;
        let layers = 0;
        for (const g of shownUnder(crown)) {
          const strokes = g.context.instructions.filter(isLimb);
          if (strokes.length === 0) layers++;
          for (const limb of strokes) {
            limbs++;
            const { minX, maxX, maxY } = limb.data.path.bounds;
            const foot = Math.max(g.toGlobal({ x: minX, y: maxY }).y, g.toGlobal({ x: maxX, y: maxY }).y);
            if (foot < trunkTop - 0.5) faults.add(`tree ${i}: a limb above the trunk at ${clock} ms`);
          }
        }
        if (limbs > layers) faults.add(`tree ${i}: ${limbs} limbs for ${layers} layers at ${clock} ms`);
      }
    }
    expect([...faults].slice(0, 5)).toEqual([]);
    view.destroy();
  });
});
