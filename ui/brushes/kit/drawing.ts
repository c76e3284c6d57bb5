import type { Graphics } from 'pixi.js';
import type { MotionShape } from './motionMesh';

/**
 * Six concentric filled discs of radii R k/6 (k = 6 down to 1), each with a sixth of the alpha.
 * One fill holds all six: each disc still blends over the others.
 */
export function softDisc(graphic: Graphics, x: number, y: number, radius: number, color: number, alpha: number): void {
  for (let k = 6; k >= 1; k--) graphic.circle(x, y, Math.max(0, (radius * k) / 6));
  graphic.fill({ color, alpha: alpha / 6 });
}

/** An eight-point star: points alternately at R and 0.18 R, the first at `rotation`, 45 degrees apart. */
export function star(graphic: Graphics, x: number, y: number, radius: number, rotation: number, color: number, alpha: number): void {
  graphic.poly(starPoints(x, y, radius, rotation)).fill({ color, alpha });
}

/** The outline `star` fills, as flat x, y pairs. */
export function starPoints(x: number, y: number, radius: number, rotation = 0): number[] {
  const points: number[] = [];
  for (let k = 0; k < 8; k++) {
    const reach = k % 2 === 0 ? radius : 0.18 * radius;
    const angle = rotation + (k * Math.PI) / 4;
    points.push(x + reach * Math.cos(angle), y + reach * Math.sin(angle));
  }
  return points;
}

/** `star` of radius 1 as a motion shape sized by its motion: a fan from its centre. */
export function starShape(): MotionShape {
  const scaled = [0, 0, ...starPoints(0, 0, 1)];
  const indices: number[] = [];
  for (let k = 0; k < 8; k++) indices.push(0, 1 + k, 1 + ((k + 1) % 8));
  return { fixed: scaled.map(() => 0), scaled, indices };
}

/** A closed outline of `count` points round an ellipse turned by `rotation`. */
export function ovalPoints(x: number, y: number, rx: number, ry: number, rotation: number, count: number): number[] {
  const cos = Math.cos(rotation);
  const sin = Math.sin(rotation);
  const points: number[] = [];
  for (let k = 0; k < count; k++) {
    const a = (2 * Math.PI * k) / count;
    const u = rx * Math.cos(a);
    const v = ry * Math.sin(a);
    points.push(x + u * cos - v * sin, y + u * sin + v * cos);
  }
  return points;
}

/** A frame at a point, turned by an angle: maps local (along, across) to canvas coordinates. */
export function frameAt(x: number, y: number, angle: number): (u: number, v: number) => [number, number] {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return (u, v) => [x + u * cos - v * sin, y + u * sin + v * cos];
}
