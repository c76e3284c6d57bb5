import type { CloudSearch } from './cloudSearch';
import { foldAngle, type PointCloud } from './pointCloud';

const rounds = 3;
const singular = 1e-9;
/** The fitted map may change the area only this much, and is then held to these bounds. */
const areaLimits = [0.65, 1.6] as const;
const scaleLimits = [0.82, 1.18] as const;
const shearX = 0.22;
const shearY = 0.18;

/** The drawn cloud moved onto a template; when its last matching still holds, the squared distances it found. */
export interface AlignedCloud extends PointCloud {
  readonly squared: Float64Array | null;
}

/** A cloud with its directions also as vectors, so that each move maps them without turning angles back into vectors. */
export interface DirectedCloud extends PointCloud {
  readonly us: Float64Array;
  readonly vs: Float64Array;
}

export function directed(cloud: PointCloud): DirectedCloud {
  const us = new Float64Array(cloud.size);
  const vs = new Float64Array(cloud.size);
  for (let i = 0; i < cloud.size; i++) {
    us[i] = Math.cos(cloud.angles[i]);
    vs[i] = Math.sin(cloud.angles[i]);
  }
  return { ...cloud, us, vs };
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

function det3(a: number, b: number, c: number, d: number, e: number, f: number, g: number, h: number, i: number): number {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

/**
 * Moves a copy of the drawn cloud onto the template by a constrained affine map: each round
 * matches every drawn point to its nearest template point, fits the map by least squares and
 * applies it, within limits of scale and shear that keep one letter from becoming another.
 */
export function alignCloud(drawn: DirectedCloud, template: PointCloud, search: CloudSearch): AlignedCloud {
  const n = drawn.size;
  const xs = drawn.xs.slice();
  const ys = drawn.ys.slice();
  const angles = drawn.angles.slice();
  const us = drawn.us.slice();
  const vs = drawn.vs.slice();
  const squared = new Float64Array(n);
  const aligned = (matched: boolean): AlignedCloud => ({ size: n, xs, ys, angles, squared: matched ? squared : null });
  for (let round = 0; round < rounds; round++) {
    let sxx = 0,
      sxy = 0,
      syy = 0,
      sx = 0,
      sy = 0;
    let sxu = 0,
      syu = 0,
      su = 0,
      sxv = 0,
      syv = 0,
      sv = 0;
    for (let i = 0; i < n; i++) {
      const j = search.nearest(xs[i], ys[i], angles[i]);
      squared[i] = search.squared;
      const x = xs[i];
      const y = ys[i];
      const u = template.xs[j];
      const v = template.ys[j];
      sxx += x * x;
      sxy += x * y;
      syy += y * y;
      sx += x;
      sy += y;
      sxu += x * u;
      syu += y * u;
      su += u;
      sxv += x * v;
      syv += y * v;
      sv += v;
    }
    const det = det3(sxx, sxy, sx, sxy, syy, sy, sx, sy, n);
    if (Math.abs(det) < singular) return aligned(true);
    let a = det3(sxu, sxy, sx, syu, syy, sy, su, sy, n) / det;
    let b = det3(sxx, sxu, sx, sxy, syu, sy, sx, su, n) / det;
    const tx = det3(sxx, sxy, sxu, sxy, syy, syu, sx, sy, su) / det;
    let c = det3(sxv, sxy, sx, syv, syy, sy, sv, sy, n) / det;
    let d = det3(sxx, sxv, sx, sxy, syv, sy, sx, sv, n) / det;
    const ty = det3(sxx, sxy, sxv, sxy, syy, syv, sx, sy, sv) / det;
    const area = a * d - b * c;
    if (area < areaLimits[0] || area > areaLimits[1] || a <= 0 || d <= 0) return aligned(true);
    const root = Math.sqrt(area);
    a = clamp(a / root, ...scaleLimits);
    d = clamp(d / root, ...scaleLimits);
    b = clamp(b / root, -shearX, shearX);
    c = clamp(c / root, -shearY, shearY);
    for (let i = 0; i < n; i++) {
      const x = xs[i];
      const y = ys[i];
      xs[i] = a * x + b * y + tx;
      ys[i] = c * x + d * y + ty;
      const u = us[i];
      const v = vs[i];
      us[i] = a * u + b * v;
      vs[i] = c * u + d * v;
      angles[i] = foldAngle(Math.atan2(vs[i], us[i]));
    }
  }
  return aligned(false);
}
