import { clamp, mixColour } from '../../document/brushHelpers';
import type { Drawing } from '../kit/drawnPieces';
import { barkLight } from './treeView';

/** A limb from the crown's origin: its angle from straight up, its reach (of the tree's height) and bend. */
export interface SimpleLimb {
  readonly angle: number;
  readonly reach: number;
  readonly bend: number;
}

/** A lobe of a crown, at (u x half-width, v up the crown) with radius r x crown width. */
export interface CrownLobe {
  readonly u: number;
  readonly v: number;
  readonly r: number;
}

/** `count` lobes spread by the golden angle: the first `heart` near the middle; `shape` gives u, v and r from q and the angle. */
export function goldenLobes<L>(
  r: () => number,
  count: number,
  heart: number,
  near: number,
  far: readonly [number, number],
  make: (q: number, a: number) => L,
): L[] {
  return Array.from({ length: count }, (_, k) => {
    const q = k < heart ? near * r() : far[0] + far[1] * r();
    const a = 2.399 * k + 0.6 * r();
    return make(q, a);
  });
}

/** Three or more limbs {angle (k - middle) x step + jitter, reach, bend}. */
export function limbsOf(r: () => number, count: number, step: number, reach: readonly [number, number]): SimpleLimb[] {
  const middle = (count - 1) / 2;
  return Array.from({ length: count }, (_, k) => ({
    angle: (k - middle) * step + (r() - 0.5) * 0.3,
    reach: reach[0] + reach[1] * r(),
    bend: (r() - 0.5) * 0.5,
  }));
}

/** Limbs curving up from the crown's origin, dark under bark. */
export function paintLimbs(
  g: Drawing,
  limbs: readonly SimpleLimb[],
  h: number,
  girth: number,
  bark: number,
  dark: number,
  flatten = 1,
): void {
  for (const limb of limbs) {
    const length = limb.reach * h;
    const tipX = Math.sin(limb.angle) * length + limb.bend * 0.4 * length * Math.cos(limb.angle);
    const tipY = 2 - Math.cos(limb.angle) * length * flatten;
    const cx = 0.5 * tipX + limb.bend * 5;
    const cy = 2 + 0.5 * (tipY - 2);
    g.moveTo(0, 2)
      .quadraticCurveTo(cx, cy, tipX, tipY)
      .stroke({ color: dark, width: 0.7 * girth, cap: 'round' });
    g.moveTo(0, 2)
      .quadraticCurveTo(cx, cy, tipX, tipY)
      .stroke({ color: bark, width: 0.5 * girth, cap: 'round' });
  }
}

/** A trunk tapering from `foot` to `top` half-widths of its girth, shaded on its right with a light line on its left. */
export function paintTaperedTrunk(
  g: Drawing,
  height: number,
  girth: number,
  foot: number,
  top: number,
  bark: number,
  dark: number,
  bow = 0,
): void {
  const at = (f: number, side: number): [number, number] => [side * girth * (foot + (top - foot) * f) + bow * height * f * f, -height * f];
  const left = [0, 0.5, 1].flatMap((f) => at(f, -1));
  const right = [1, 0.5, 0].flatMap((f) => at(f, 1));
  g.poly([...left, ...right])
    .fill({ color: bark })
    .stroke({ color: dark, width: 1, alpha: 0.55 });
  const middle = [0, 0.5, 1].flatMap((f) => at(f, 0.25));
  g.poly([...middle, ...right]).fill({ color: dark, alpha: 0.3 });
  g.moveTo(...at(0.05, -0.6))
    .lineTo(...at(0.9, -0.55))
    .stroke({ color: barkLight(bark), width: 1, alpha: 0.5 });
}

/** A colour along a ramp of stops by a value 0..1, linear between stops. */
export function rampColour(stops: readonly number[], value: number): number {
  const at = clamp(value) * (stops.length - 1);
  const k = Math.min(stops.length - 2, Math.floor(at));
  const a = stops[k];
  const b = stops[k + 1];
  const t = at - k;
  // As `mixColour` mixes, channel by channel, without a list a call: ramps are read every frame.
  let colour = 0;
  for (let shift = 16; shift >= 0; shift -= 8)
    colour |= clamp(Math.round(((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t), 0, 255) << shift;
  return colour;
}

/** A maple leaf: a ten-point star of radii alternately 1 and 0.5, from straight up, turned and squashed. */
export function mapleLeaf(
  g: Drawing,
  x: number,
  y: number,
  size: number,
  angle: number,
  squash: number,
  colour: number,
  alpha: number,
): void {
  const points: number[] = [];
  for (let k = 0; k < 10; k++) {
    const a = -Math.PI / 2 + (k * Math.PI) / 5;
    const reach = (k % 2 === 0 ? 1 : 0.5) * size;
    const u = Math.cos(a) * reach;
    const v = Math.sin(a) * reach;
    points.push(x + u * Math.cos(angle) - v * Math.sin(angle), y + (u * Math.sin(angle) + v * Math.cos(angle)) * squash);
  }
  g.poly(points)
    .fill({ color: colour, alpha })
    .stroke({ color: mixColour(colour, 0x4a2418, 0.5), width: 0.5, alpha });
}
