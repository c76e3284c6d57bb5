import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { MotionMesh } from '../kit/motionMesh';
import { acrossPath, ringOf, ringOutline, discDrawing, StoneView, type StonePiece, type StoneRule } from './stoneView';
import { layDrawingAbout, type Drawing } from '../kit/drawnPieces';

const most = 80;
const timing = {
  knap: 880,
  drop: 1 / 2.2,
  scarFrom: 0.4 * (360 / 880),
  scarOver: 0.55,
  flakeFlight: 320,
  flakeAfter: 240,
  after: 25,
  loose: 120,
  spark: 0.5,
};
const colours = {
  crust: 0xe6dfcf,
  crustWet: 0x6e6a64,
  shade: 0xb9ad98,
  rust: 0xc79b6a,
  core: 0x56626f,
  coreWet: 0x2a3140,
  rim: 0x3a3f48,
  flakeEdge: 0x8e9db0,
  glow: 0xfff1c8,
  spark: 0xffb04a,
  sparkTip: 0xfff6dc,
  shadow: 0x4a4a58,
};

export interface Nodule extends StonePiece {
  readonly kind: 'nodule';
  readonly r: number;
  readonly ring: readonly number[];
  readonly scar: { readonly angle: number; readonly size: number } | null;
  readonly stains: readonly number[];
  /** Seconds between bursts of sparks; 0 for a nodule that strikes none. */
  readonly spark: number;
  readonly phase: number;
}

export interface Flake extends StonePiece {
  readonly kind: 'flake';
  readonly fromX: number;
  readonly fromY: number;
  readonly length: number;
  readonly angle: number;
}

/** Chalky flint nodules along the stroke, some knapped open, their flakes lying round them. */
export function flintModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: (Nodule | Flake)[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const nodules: Nodule[] = [];
  const flakes: Flake[] = [];
  const nodule = (x: number, y: number, radius: number, bornAt: number, knapped: boolean) => {
    const ring = ringOf(r, 11, 0.72, 0.5);
    const scar = knapped ? { angle: -Math.PI / 2 + (r() - 0.5) * 1.6, size: 0.5 + 0.3 * r() } : null;
    const stains = [r(), r(), r()];
    const spark = knapped && r() < 0.4 ? 4 + 6 * r() : 0;
    nodules.push({ kind: 'nodule', x, y, r: radius, ring, scar, stains, spark, bornAt, phase: 12 * r() });
    if (!knapped) return;
    const count = 1 + Math.floor(3 * r());
    for (let k = 0; k < count; k++) {
      const b = 2 * Math.PI * r();
      const reach = radius * (1.1 + 0.6 * r());
      flakes.push({
        kind: 'flake',
        x: x + Math.cos(b) * reach,
        y: y + 0.4 * radius * Math.sin(b) + 0.35 * radius,
        length: 3 + 4 * r(),
        angle: Math.PI * r(),
        fromX: x,
        fromY: y - 0.4 * radius,
        bornAt: bornAt + timing.flakeAfter,
      });
    }
  };
  const samples = resampleStroke(stroke, (s) => 16 + 10 * s.pressure + 6 * (1 - clamp(s.speed)));
  if (samples.length === 1) {
    const p = samples[0];
    nodule(p.x, p.y, 11 + 5 * p.pressure, p.time, true);
  } else {
    for (const s of samples) {
      if (nodules.length >= most) break;
      const n = Array.from({ length: 5 }, () => r());
      const speed = clamp(s.speed);
      const radius = 6.5 + 7 * s.pressure + 3 * (1 - speed) + 2 * n[0];
      const at = acrossPath(s, (n[1] - 0.5) * (4 + 14 * s.speed));
      nodule(at.x, at.y, radius, s.time + timing.after, n[2] < 0.35 + 0.4 * s.pressure + 0.2 * (1 - speed));
      if (s.speed > 0.45 && n[3] < 0.6) {
        flakes.push({
          kind: 'flake',
          x: s.x + (n[4] - 0.5) * 30,
          y: s.y + 4,
          length: 4,
          angle: Math.PI * n[4],
          fromX: s.x,
          fromY: s.y - 8,
          bornAt: s.time + timing.loose,
        });
      }
    }
  }
  const pieces = [...nodules, ...flakes].sort((a, b) => a.y - b.y);
  return { pieces, phase };
}

function paintNodule(g: Drawing, n: Nodule, g0: number, w: number): void {
  const drop = easeOutCubic(clamp(g0 / timing.drop));
  const y = n.y - 20 * (1 - drop);
  const alpha = drop;
  const crust = mixColour(colours.crust, colours.crustWet, 0.35 * w);
  g.ellipse(n.x + 0.15 * n.r, n.y + 0.55 * n.r, n.r, 0.3 * n.r).fill({ color: colours.shadow, alpha: 0.16 * alpha });
  g.poly(ringOutline(n.x, y, 1.07 * n.r, n.ring, 0.72)).stroke({ color: 0xffffff, width: 1.6, alpha: 0.2 * alpha });
  g.poly(ringOutline(n.x, y, n.r, n.ring, 0.72))
    .fill({ color: crust, alpha })
    .stroke({ color: colours.shade, width: 1, alpha: 0.8 * alpha });
  g.poly(ringOutline(n.x + 0.12 * n.r, y + 0.15 * n.r, 0.7 * n.r, n.ring, 0.72)).fill({ color: colours.shade, alpha: 0.35 * alpha });
  n.stains.forEach((d, k) => {
    const a = 2 * Math.PI * d + k;
    g.circle(n.x + 0.55 * n.r * Math.cos(a), y + 0.4 * n.r * Math.sin(a), (0.1 + 0.08 * d) * n.r).fill({
      color: colours.rust,
      alpha: 0.35 * alpha,
    });
  });
  if (!n.scar) return;
  const open = easeOutCubic(clamp((g0 - timing.scarFrom) / timing.scarOver));
  if (open <= 0) return;
  const size = 0.95 * 0.62 * n.scar.size * n.r * open;
  const sx = n.x + Math.cos(n.scar.angle) * 0.25 * n.r;
  const sy = y + Math.sin(n.scar.angle) * 0.2 * n.r;
  const core = mixColour(colours.core, colours.coreWet, 0.2 * w);
  g.ellipse(sx, sy, 1.12 * size, 0.82 * size).fill({ color: colours.rim, alpha: 0.9 });
  g.ellipse(sx, sy, size, 0.72 * size).fill({ color: core });
  for (const k of [0.35, 0.6, 0.85])
    g.ellipse(sx + 0.1 * size, sy + 0.05 * size, k * size, 0.72 * k * size).stroke({ color: 0xffffff, width: 0.5, alpha: 0.16 });
  g.ellipse(sx - 0.35 * size, sy - 0.3 * size, 0.22 * size, 0.12 * size).fill({ color: 0xffffff, alpha: 0.6 });
  if (open < 1) {
    for (let k = 0; k < 4; k++) {
      const a = n.scar.angle + (k - 1.5) * 0.7;
      g.circle(
        sx + Math.cos(a) * size * (1 + 1.5 * open),
        sy + Math.sin(a) * size * (1 + 1.5 * open) - 4 * Math.sin(Math.PI * open),
        0.8,
      ).fill({ color: crust, alpha: 1 - open });
    }
  }
}

function paintFlake(g: Drawing, f: Flake, flight: number): void {
  const e = easeOutCubic(clamp(flight));
  const x = f.fromX + (f.x - f.fromX) * e;
  const y = f.fromY + (f.y - f.fromY) * e - 10 * Math.sin(Math.PI * e);
  const a = f.angle + (1 - e) * 6;
  const at = (u: number, v: number): [number, number] => [x + Math.cos(a) * u - Math.sin(a) * v, y + Math.sin(a) * u + Math.cos(a) * v];
  g.poly([...at(-0.5 * f.length, -0.3 * f.length), ...at(0.5 * f.length, 0), ...at(-0.3 * f.length, 0.35 * f.length)])
    .fill({ color: colours.core })
    .stroke({ color: colours.flakeEdge, width: 0.6 });
}

/** A spark's line: its width, and its ends' reach out and drop (px at the burst's end) as shares of the line's. */
const sparkLine = { width: 0.9, inner: { reach: 0.6, drop: 5 }, outer: { reach: 1, drop: 8 } };
const quad = [0, 1, 2, 0, 2, 3];

/**
 * Lays a nodule's burst of sparks: once every `spark` seconds a glow swells from its scar and fades
 * as three sparks fly out and drop, each stage a drop motion whose share q runs 0..1 through the burst.
 */
function laySparks(mesh: MotionMesh, n: Nodule | Flake, _w: number, reduced: boolean): void {
  if (n.kind === 'flake' || !n.scar || n.spark === 0 || reduced) return;
  const burst = {
    motion: 'drop',
    rate: (2 * Math.PI) / n.spark,
    phase: (2 * Math.PI * n.phase) / n.spark,
    power: n.spark / timing.spark,
    from: 0,
    gain: 1,
    bias: 0,
  } as const;
  const sx = n.x + Math.cos(n.scar.angle) * 0.25 * n.r;
  const sy = n.y + Math.sin(n.scar.angle) * 0.2 * n.r;
  layDrawingAbout(mesh, discDrawing(sx, sy, 3, colours.glow), { ...burst, gain: 0.4, sizeBase: 6, sizeGrowth: -3 }, [sx, sy]);
  for (let k = 0; k < 3; k++) {
    const a = n.scar.angle + (k - 1) * 0.6;
    const reach = 10 + 4 * k;
    const [cos, sin] = [Math.cos(a), Math.sin(a)];
    const { inner, outer } = sparkLine;
    // Across the line as it runs halfway through the burst.
    const [dx, dy] = [
      (outer.reach - inner.reach) * reach * cos * 0.5,
      (outer.reach - inner.reach) * reach * sin * 0.5 + (outer.drop - inner.drop) * 0.25,
    ];
    const across = sparkLine.width / 2 / Math.hypot(dx, dy);
    const [nx, ny] = [-dy * across, dx * across];
    const ends = [inner, outer].map((end) => [end.reach * reach * cos, end.reach * reach * sin, 0, end.drop]);
    const points = [sx - nx, sy - ny, sx + nx, sy + ny, sx + nx, sy + ny, sx - nx, sy - ny];
    mesh.addTriangles(points, quad, colours.spark, 1, burst, undefined, undefined, { axes: [ends[0], ends[0], ends[1], ends[1]].flat() });
    layDrawingAbout(mesh, discDrawing(sx, sy, 0.7, colours.sparkTip), { ...burst, axes: [reach * cos, reach * sin, 0, outer.drop] });
  }
}

const rule: StoneRule<Nodule | Flake> = {
  arrival: timing.knap,
  arrivalOf: (piece) => (piece.kind === 'flake' ? timing.flakeFlight : timing.knap),
  model: flintModelOf,
  paint(g, piece, arrival, w) {
    if (piece.kind === 'flake') return paintFlake(g, piece, arrival);
    paintNodule(g, piece, arrival, w);
  },
  // Now and then a knapped nodule strikes sparks from its scar, laid once it rests.
  laidLife: { after: () => 0, lay: laySparks },
};

/** Chalky flint nodules that drop and split open to dark glassy flint, now and then striking sparks. */
export class FlintView extends StoneView<Nodule | Flake> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
