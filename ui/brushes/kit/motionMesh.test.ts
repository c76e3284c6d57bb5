// @vitest-environment happy-dom
import { Buffer, GraphicsContext } from 'pixi.js';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import { graphicsUnder, motionMeshesUnder } from '../first/testing';
import { brushRegistry } from '../registry';
import { crossShape, MotionMesh } from './motionMesh';
import { DrawnBody, layDrawing } from './drawnPieces';
import { MotionClock, motionOffset, motionProgram, motionShows, motionSize, motionStrength, type MotionLook } from './motionProgram';

const twinkle: MotionLook = { motion: 'twinkle', rate: 2, phase: 0, from: 0.5, still: 0.6, sizeBase: 2, sizeGrowth: 3 };

afterEach(() => vi.restoreAllMocks());

describe('motion meshes', () => {
  test('bounds cover the laid pieces at their largest size, and only those laid last', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(crossShape([0, Math.PI / 2]), clock);
    mesh.begin();
    for (let i = 0; i < 20; i++) mesh.add(100 + 10 * i, 50, 0xffffff, 1, twinkle);
    mesh.end();
    // Arms reach 2 + 3 = 5 each way at full strength.
    expect(mesh.bounds.minX).toBeCloseTo(95, 6);
    expect(mesh.bounds.maxX).toBeCloseTo(295, 6);
    expect(mesh.bounds.minY).toBeCloseTo(45, 6);
    mesh.begin();
    mesh.add(10, 10, 0xffffff, 1, twinkle, 1);
    mesh.end();
    expect([mesh.bounds.minX, mesh.bounds.maxX, mesh.bounds.minY, mesh.bounds.maxY]).toEqual([5, 15, 5, 15]);
    expect(mesh.geometry.indexCount).toBe(12);
    mesh.begin();
    mesh.end();
    expect(mesh.visible).toBe(false);
    mesh.destroy();
    clock.destroy();
  });

  test.each([
    ['a twinkle below its threshold', twinkle, 0.1, false, false],
    ['a twinkle at its crest', twinkle, Math.PI / 4, false, true],
    ['a twinkle frozen at a still strength past its threshold', twinkle, 0.1, true, true],
    ['a glint frozen at no strength', { ...twinkle, motion: 'glint', power: 10, still: 0 } as const, Math.PI / 4, true, false],
    [
      'a glint before its piece is born, at its phase',
      { ...twinkle, motion: 'glint', power: 1, bornAt: 5, phase: 1 } as const,
      2,
      false,
      true,
    ],
  ])('%s', (_, look, seconds, frozen, shows) => {
    expect(motionShows(look, motionStrength(look, seconds, frozen))).toBe(shows);
  });

  // At 1 s with rate π/2 and no phase: θ = π/2, a quarter turn.
  test.each([
    ['pulse crests and pushes its full move', { motion: 'pulse' }, 1, [3, -2], 1],
    ['flicker stays within its range', { motion: 'flicker' }, 0.5 + 0.3 + 0.2 * Math.sin(2.3 * (Math.PI / 2) + 1.7), null, 1],
    ['sway holds its strength and swings', { motion: 'sway' }, 1, [3, -2], 1],
    ['drift wanders on two axes', { motion: 'drift' }, 1, [3, -2 * Math.sin(0.7 * (Math.PI / 2) + 1.3)], 1],
    ['flow is a quarter along, fading in', { motion: 'flow' }, Math.SQRT1_2, [0.75, -0.5], 1],
    ['a flow over a fifth of its turn has travelled, hidden', { motion: 'flow', power: 5 }, 0, [3, -2], 1],
    ['orbit turns its move a quarter', { motion: 'orbit' }, 1, [2, 3], 1],
    ['a wake a quarter spread', { motion: 'wake', sizeBase: 2, sizeGrowth: 4 }, 0.75, [0, 0], 3],
    ['a light a quarter turn past', { motion: 'pass', power: 2 }, 0.5, [0, 0], 1],
    ['a ramp a quarter up', { motion: 'ramp' }, 0.25, [0.75, -0.5], 1],
  ] as const)('%s', (_, motion, strength, offset, size) => {
    const look = { rate: Math.PI / 2, move: [3, -2], ...motion } as MotionLook;
    expect(motionStrength(look, 1, false)).toBeCloseTo(strength, 9);
    const [dx, dy] = motionOffset(look, 1, false);
    if (offset) {
      expect(dx).toBeCloseTo(offset[0], 9);
      expect(dy).toBeCloseTo(offset[1], 9);
    } else expect(dx).toBeCloseTo(3 * (2 * strength - 1), 9);
    expect(motionSize(look, 1, false)).toBeCloseTo(size, 9);
    // Standing still: no push, the still strength.
    expect(motionOffset(look, 1, true)).toEqual([0, 0]);
    expect(motionStrength(look, 1, true)).toBe(0);
  });

  test('a drawing lays as still pieces of its own triangles, in its colours, shown while time stands still', () => {
    const clock = new MotionClock();
    clock.set(3, true);
    const mesh = new MotionMesh(null, clock);
    const drawing = new GraphicsContext()
      .poly([0, 0, 10, 0, 10, 10, 0, 10])
      .fill({ color: 0xff0000, alpha: 0.5 })
      .circle(30, 30, 5)
      .stroke({ color: 0x0000ff, width: 2 });
    mesh.begin();
    layDrawing(mesh, drawing);
    mesh.end();
    expect(mesh.count).toBe(2);
    expect(mesh.shown()).toBe(2);
    const { aColour, aPosition } = mesh.laid();
    expect(Array.from(aColour.subarray(0, 4))).toEqual([0.5, 0, 0, 0.5]);
    expect(Array.from(aColour.subarray(aColour.length - 4))).toEqual([0, 0, 1, 1]);
    const triangles = mesh.laidTriangles();
    expect(triangles.length % 3).toBe(0);
    expect(Math.max(...triangles)).toBe(aPosition.length / 2 - 1);
    expect(mesh.bounds.maxX).toBeCloseTo(36, 0);
    mesh.destroy();
    drawing.destroy();
    clock.destroy();
  });

  test('a drawing laid about a point is scaled about it by the motion, laid at its largest', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const drawing = new GraphicsContext().poly([10, 10, 14, 10, 14, 14]).fill({ color: 0xffffff });
    mesh.begin();
    layDrawing(mesh, drawing, { motion: 'pulse', sizeBase: 0, sizeGrowth: 2 }, [10, 10]);
    mesh.end();
    const { aPosition, aScaled, aSize } = mesh.laid();
    // Where the program puts each vertex at a size: its laid place moved along its scaled offset.
    const at = (size: number) => Array.from(aPosition, (p, k) => p + aScaled[k] * (size - aSize[2]));
    expect(at(2)).toEqual([10, 10, 14, 10, 14, 14]);
    expect(at(1)).toEqual([10, 10, 12, 10, 12, 12]);
    mesh.destroy();
    drawing.destroy();
    clock.destroy();
  });

  test('a drawn body is laid again from its drawing when its curves are built anew', () => {
    const clock = new MotionClock();
    const body = new DrawnBody(new MotionMesh(null, clock));
    body.drawing.circle(0, 0, 4).fill({ color: 0xffffff });
    body.lay();
    body.drawing.circle(20, 0, 4).fill({ color: 0xffffff });
    expect(body.mesh.count).toBe(1);
    body.mesh.rebuildCurves();
    expect(body.mesh.count).toBe(2);
    body.mesh.destroy();
    body.destroy();
    clock.destroy();
  });

  test('one program serves every view; a destroyed view frees its geometry and keeps the program', () => {
    const views = ['crystals', 'garnet'].map((material) => brushRegistry.get(material)!.view(fixtureStroke(material, wavePoints(), 99)));
    for (const view of views) view.update(9000, 9, false);
    const meshes = views.flatMap((view) => motionMeshesUnder(view.container));
    // Each view's body and its moving pieces: crystals' sparkles, garnet's highlights and peaks.
    expect(meshes.length).toBe(5);
    for (const mesh of meshes) expect(mesh.shader!.glProgram).toBe(motionProgram());
    const geometry = meshes[0].geometry;
    const destroyed = vi.spyOn(geometry, 'destroy');
    views[0].destroy();
    expect(destroyed).toHaveBeenCalled();
    expect(motionProgram().vertex).toContain('uAge');
    views[1].destroy();
  });
});

describe('settled views of motion meshes', () => {
  test.each([
    'crystals',
    'garnet',
    'aquamarine',
    'lapis',
    'peridot',
    'pyrite',
    'topaz',
    'turquoise',
    'emerald',
    'apple',
    'cedar',
    'baobab',
  ])('%s: a settled frame writes its time and uploads nothing, and draws through motion meshes alone', (material) => {
    const view = brushRegistry.get(material)!.view(fixtureStroke(material, wavePoints(), 4321));
    view.update(9000, 9, false);
    view.update(9016, 9, false);
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    const meshes = motionMeshesUnder(view.container);
    const times: number[] = [];
    for (let clock = 9032; clock < 9600; clock += 16) {
      view.update(clock, clock / 1000, false);
      times.push(meshes[0].clockTime());
    }
    expect(uploads).not.toHaveBeenCalled();
    expect(new Set(times).size).toBe(times.length);
    // Something twinkles over that half second.
    expect(Math.max(...meshes.map((mesh) => mesh.count))).toBeGreaterThan(0);
    expect(graphicsUnder(view.container).filter((g) => g.context.instructions.length > 0)).toEqual([]);
    view.destroy();
  });

  test('garnet under reduced motion holds every fourth grain half lit and no cross', () => {
    const view = brushRegistry.get('garnet')!.view(fixtureStroke('garnet', wavePoints(), 4321));
    view.update(9000, 9, true);
    const [body, highlights, peaks] = motionMeshesUnder(view.container);
    expect(body.shown()).toBe(body.count);
    expect(highlights.shown()).toBe(Math.ceil(highlights.count / 4));
    expect(peaks.shown()).toBe(0);
    view.update(12000, 12, true);
    expect(highlights.clockTime()).toBe(-1);
    view.destroy();
  });
});
