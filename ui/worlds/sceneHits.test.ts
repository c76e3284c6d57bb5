// @vitest-environment happy-dom
import { CanvasSource, Container, Graphics, Sprite, Texture } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { LineMesh } from '../brushes/kit/lineMesh';
import { collectEraseTargets, onePart } from './eraseTargets';
import { nodeHitsDisc, nodeHitsPoint } from './sceneHits';

/** A stage with the node inside a group, transforms up to date. */
function staged<T extends Container>(node: T, group = new Container()): T {
  const stage = new Container();
  stage.addChild(group);
  group.addChild(node);
  return node;
}

/**
 * A 2-D canvas of 4 x 4 texels whose pixels the hit test reads: opaque in the middle four
 * texels, transparent around them, as a glow's radial gradient is at its edge.
 */
function glowCanvas(): HTMLCanvasElement {
  const data = new Uint8ClampedArray(4 * 4 * 4);
  for (const [x, y] of [
    [1, 1],
    [2, 1],
    [1, 2],
    [2, 2],
  ])
    data[(y * 4 + x) * 4 + 3] = 200;
  const canvas = document.createElement('canvas');
  canvas.width = 4;
  canvas.height = 4;
  (canvas as unknown as { getContext: () => unknown }).getContext = () => ({ getImageData: () => ({ data }) });
  return canvas;
}

describe('nodeHitsPoint', () => {
  it('misses a part that is hidden, transparent, destroyed, or inside a hidden or transparent group', () => {
    const cases: [string, (node: Graphics, group: Container) => void][] = [
      ['hidden', (node) => (node.visible = false)],
      ['transparent', (node) => (node.alpha = 0)],
      ['not renderable', (node) => (node.renderable = false)],
      ['in a hidden group', (_, group) => (group.visible = false)],
      ['in a transparent group', (_, group) => (group.alpha = 0)],
    ];
    for (const [name, hide] of cases) {
      const group = new Container();
      const node = staged(new Graphics().rect(0, 0, 10, 10).fill(0xffffff), group);
      expect(nodeHitsPoint(node, { x: 5, y: 5 }), name).toBe(true);
      hide(node, group);
      expect(nodeHitsPoint(node, { x: 5, y: 5 }), name).toBe(false);
      expect(nodeHitsDisc(node, { x: 5, y: 5 }, 4), name).toBe(false);
      expect(nodeHitsPoint(group, { x: 5, y: 5 }), name).toBe(false);
    }
    const gone = staged(new Graphics().rect(0, 0, 10, 10).fill(0xffffff));
    gone.destroy();
    expect([nodeHitsPoint(gone, { x: 5, y: 5 }), nodeHitsDisc(gone, { x: 5, y: 5 }, 4)]).toEqual([false, false]);
  });

  it('hits a graphics only on its geometry, through the transforms above it', () => {
    const group = new Container({ x: 100, y: 50, scale: 2 });
    const node = staged(new Graphics().circle(0, 0, 10).fill(0xffffff), group);
    expect(nodeHitsPoint(node, { x: 115, y: 50 })).toBe(true);
    expect(nodeHitsPoint(node, { x: 118, y: 68 })).toBe(false);
    expect(nodeHitsPoint(group, { x: 115, y: 50 })).toBe(true);
  });

  it('misses the transparent texels of a canvas glow, and hits a texture that is not a canvas anywhere', () => {
    const glow = staged(new Sprite({ texture: new Texture({ source: new CanvasSource({ resource: glowCanvas() }) }), anchor: 0.5 }));
    glow.setSize(40, 40);
    expect(nodeHitsPoint(glow, { x: 0, y: 0 })).toBe(true);
    expect(nodeHitsPoint(glow, { x: -15, y: -15 })).toBe(false);
    expect(nodeHitsPoint(glow, { x: 25, y: 0 })).toBe(false);
    const plain = staged(new Sprite({ texture: Texture.WHITE, anchor: 0.5 }));
    plain.setSize(40, 40);
    expect(nodeHitsPoint(plain, { x: -19, y: -19 })).toBe(true);
    expect(nodeHitsDisc(glow, { x: -30, y: -30 }, 14)).toBe(false);
    expect(nodeHitsDisc(glow, { x: -30, y: 0 }, 24)).toBe(true);
  });

  it('keeps to the graphics masks on the node and above it', () => {
    const group = new Container();
    const node = staged(new Graphics().rect(0, 0, 100, 100).fill(0xffffff), group);
    const mask = new Graphics().rect(0, 0, 50, 100).fill(0xffffff);
    group.parent!.addChild(mask);
    group.mask = mask;
    expect(nodeHitsPoint(node, { x: 25, y: 50 })).toBe(true);
    expect(nodeHitsPoint(node, { x: 75, y: 50 })).toBe(false);
  });
});

describe('nodeHitsDisc', () => {
  it('finds a graze on a thin line through its edges when centre, rim and grid all miss', () => {
    const line = staged(new Graphics().moveTo(0, 0).lineTo(100, 100).stroke({ width: 0.2, color: 0xffffff }));
    // The centre lies 7.07 px from the line, just inside the radius.
    const centre = { x: 55, y: 45 };
    expect(nodeHitsPoint(line, centre)).toBe(false);
    expect(nodeHitsDisc(line, centre, 7.1)).toBe(true);
    expect(nodeHitsDisc(line, centre, 7)).toBe(false);
  });

  it('does not hit a part erased everywhere under the disc, and hits it where a spot is left', () => {
    const node = staged(new Graphics().rect(0, 0, 100, 100).fill(0xffffff));
    expect(nodeHitsDisc(node, { x: 50, y: 50 }, 10, () => false)).toBe(false);
    const left = (p: { x: number }) => p.x > 58;
    expect(nodeHitsDisc(node, { x: 50, y: 50 }, 10, left)).toBe(true);
  });

  it('rejects a node whose bounds lie beyond the radius, and reaches into a container’s children', () => {
    const group = new Container();
    staged(new Graphics().rect(0, 0, 10, 10).fill(0xffffff), group);
    group.addChild(new Graphics({ x: 200 }).rect(0, 0, 10, 10).fill(0xffffff));
    expect(nodeHitsDisc(group, { x: 205, y: 5 }, 3)).toBe(true);
    expect(nodeHitsDisc(group, { x: 100, y: 5 }, 20)).toBe(false);
  });
});

describe('a part drawn as line meshes', () => {
  it('is one erase target under its path, hit on its lines and missed beside them', () => {
    const lines = new LineMesh(2, 2, { width: 4, colour: 0xffffff });
    lines.lay(0, [0, 0, 100, 0]);
    lines.lay(1, [0, 50, 100, 50]);
    const part = onePart(new Container({ children: [lines] }));
    const scenery = new Container({ children: [new Container({ children: [new Graphics().rect(0, 0, 1, 1).fill(0), part] })] });
    const scene = { backdrop: new Container(), scenery, foreground: new Container(), background: null, targets: () => [] };
    expect(collectEraseTargets(scene).map(({ id, node }) => [id, node])).toEqual([
      ['@erase/world/0/0', scenery.children[0].children[0]],
      ['@erase/world/0/1', part],
    ]);
    expect(nodeHitsPoint(part, { x: 50, y: 1 })).toBe(true);
    expect(nodeHitsPoint(part, { x: 50, y: 25 })).toBe(false);
    expect(nodeHitsDisc(part, { x: 50, y: 40 }, 12)).toBe(true);
    expect(nodeHitsDisc(part, { x: 50, y: 25 }, 12)).toBe(false);
  });
});
