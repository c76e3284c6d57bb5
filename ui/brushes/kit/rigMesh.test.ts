// @vitest-environment happy-dom
import { Buffer, Container, Graphics } from 'pixi.js';
import { expect, test, vi } from 'vitest';
import { BandMesh } from './bandMesh';
import { mostBones, RigLayer, RigMesh, WavingLine } from './rigMesh';

function bird() {
  const rig = new Container();
  const body = rig.addChild(new Graphics().ellipse(0, 0, 4, 2).fill(0x884422));
  const wing = body.addChild(new Container()).addChild(new Graphics().poly([0, 0, 5, -1, 4, 1]).fill({ color: 0xffffff, alpha: 0.5 }));
  return { rig, body, wing };
}

test('a rig is laid once, and posing it writes its pieces’ transforms, alphas and tints and uploads nothing', () => {
  const { rig, body, wing } = bird();
  const mesh = new RigMesh(rig);
  mesh.pose();
  const pieces = mesh.geometry.getBuffer('aBone').data.length;
  expect(pieces).toBeGreaterThan(3);
  const uploads = vi.spyOn(Buffer.prototype, 'update');
  body.position.set(10, 0);
  wing.parent!.rotation = Math.PI / 2;
  wing.alpha = 0.4;
  body.tint = 0xff0000;
  mesh.pose();
  expect(uploads).not.toHaveBeenCalled();
  const bones = mesh.shader!.resources.rig.uniforms.uBones as Float32Array;
  // The body: moved; the wing: turned a quarter under it, faded and tinted with it.
  expect(Array.from(bones.subarray(0, 7))).toEqual([1, 0, 0, 1, 10, 0, 1]);
  expect(Array.from(bones.subarray(12, 19)).map((v) => Math.round(v * 1e6) / 1e6)).toEqual([0, 1, -1, 0, 10, 0, 0.4]);
  expect(Array.from(bones.subarray(20, 23))).toEqual([1, 0, 0]);
  wing.visible = false;
  mesh.pose();
  expect(bones[18]).toBe(0);
  expect(mesh.bounds.maxX).toBeCloseTo(14, 6);
  uploads.mockRestore();
  mesh.destroy();
  expect(rig.destroyed).toBe(true);
});

test('a piece drawn anew or added lays the rig again', () => {
  const { rig, wing } = bird();
  const mesh = new RigMesh(rig);
  mesh.pose();
  const laid = mesh.geometry;
  mesh.pose();
  expect(mesh.geometry).toBe(laid);
  wing.clear().circle(0, 0, 3).fill(0xffffff);
  mesh.pose();
  expect(mesh.geometry).not.toBe(laid);
  const again = mesh.geometry;
  rig.addChild(new Graphics().rect(0, 0, 2, 2).fill(0));
  mesh.pose();
  expect(mesh.geometry).not.toBe(again);
  mesh.destroy();
});

test.each([
  ['graphics alone', () => bird().rig, true],
  ['a mask', () => Object.assign(bird().rig, { mask: new Graphics() }), false],
  ['a mesh among its pieces', () => bird().rig.addChild(new RigMesh(new Container())).parent!, false],
])('a tree of %s may be drawn as a rig', (_, tree, draws) => {
  expect(RigMesh.draws(tree())).toBe(draws);
});

test('a band among the pieces is copied in where it moved, its positions alone uploaded', () => {
  const { rig } = bird();
  const band = rig.addChild(new BandMesh(3, 0x336699, 0.5));
  band.lay([0, 0, 5, 0, 10, 0], [1, 1, 1]);
  const mesh = new RigMesh(rig);
  mesh.pose();
  const positions = mesh.geometry.getBuffer('aPosition');
  const uploads = vi.spyOn(Buffer.prototype, 'update');
  mesh.pose();
  expect(uploads).not.toHaveBeenCalled();
  band.lay([0, 0, 5, 2, 10, 4], [1, 1, 1]);
  mesh.pose();
  expect(uploads.mock.contexts).toEqual([positions]);
  // The band's vertices lie first, and they alone are uploaded.
  const data = positions.data as Float32Array;
  expect(Array.from(data.subarray(0, 12))).toEqual(Array.from(band.vertices));
  expect(uploads.mock.calls).toEqual([[4 * 12, 0]]);
  // Its tint and alpha are its bone's.
  const bones = mesh.shader!.resources.rig.uniforms.uBones as Float32Array;
  expect(bones[12 * 2 + 6]).toBe(0.5);
  uploads.mockRestore();
  mesh.destroy();
});

test('a waving line is laid once with its waves, and its gain, bend and the clock are posed as uniforms', () => {
  const { rig } = bird();
  const waves = [0, 0, 0, 0, 0, 0, 1, 0.5, 2, 1, 0.5, 2];
  const line = rig.addChild(
    new WavingLine(new Float32Array([0, 0, 1, 0, 0, 5, 1, 5]), new Uint32Array([0, 1, 2, 1, 3, 2]), new Float32Array(waves), 0x336699, 0.7),
  );
  const mesh = new RigMesh(rig);
  mesh.pose();
  const laid = mesh.geometry;
  const data = laid.getBuffer('aWave').data as Float32Array;
  // Drawings lay still waves; the line its own, last.
  expect(data.length).toBe(1.5 * (laid.getBuffer('aPosition').data as Float32Array).length);
  expect(Array.from(data.subarray(data.length - 12))).toEqual(waves);
  expect(Array.from(data.subarray(0, data.length - 12)).every((w) => w === 0)).toBe(true);
  const uploads = vi.spyOn(Buffer.prototype, 'update');
  line.gain = 0.8;
  line.bend = 0.3;
  mesh.clock(1.5);
  mesh.pose();
  expect(uploads).not.toHaveBeenCalled();
  expect(mesh.geometry).toBe(laid);
  const { uBones, uClock } = mesh.shader!.resources.rig.uniforms;
  expect([uBones[12 * 2 + 7], uBones[12 * 2 + 11], uClock]).toEqual([Math.fround(0.8), Math.fround(0.3), 1.5]);
  uploads.mockRestore();
  expect(mesh.bounds.maxY).toBeCloseTo(5, 6);
  mesh.destroy();
});

test('a rig layer draws its pieces by as few rig meshes as hold them, in the order added', () => {
  const layer = new Container();
  const drawn = new RigLayer(layer);
  const pieces = Array.from({ length: mostBones + 6 }, (_, i) => drawn.add(new Graphics().circle(i, 0, 1).fill(0xffffff)));
  expect(layer.children.map((mesh) => (mesh as RigMesh).rig.children.length)).toEqual([mostBones, 6]);
  expect((layer.children[1] as RigMesh).rig.children[0]).toBe(pieces[mostBones]);
  for (const mesh of [...layer.children]) mesh.destroy();
  expect(pieces.every((piece) => piece.destroyed)).toBe(true);
});
