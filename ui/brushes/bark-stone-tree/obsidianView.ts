import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { arcAxes, StoneView, type StonePiece, type StoneRule } from './stoneView';
import type { MotionMesh } from '../kit/motionMesh';
import type { Drawing } from '../kit/drawnPieces';

const most = 106;
const timing = { shoot: 280, after: 20, apart: 45, tapApart: 50 };
/** Per tone: body, light face, dark face. */
const tones = [
  [0x3a3c54, 0x5f6288, 0x25273a],
  [0x40384f, 0x6a5f86, 0x282236],
  [0x333f4e, 0x56688a, 0x1f2a38],
];
const colours = { halo: 0xd8d9f6, edge: 0x14141f, flash: 0xcfc6ff, shadow: 0x2a2a38, bands: [0x9b7fe0, 0x58c4c0] };
const tapFan = [-0.78, -0.38, 0, 0.38, 0.78];

export interface Shard extends StonePiece {
  readonly kind: 'shard';
  readonly length: number;
  readonly angle: number;
  readonly width: number;
  readonly belly: number;
  readonly bend: number;
  readonly split: number;
  readonly tone: number;
  readonly flash: number;
  readonly phase: number;
  readonly distance: number;
}

export interface Splinter extends StonePiece {
  readonly kind: 'splinter';
  readonly length: number;
  readonly angle: number;
}

function shardOf(r: () => number, x: number, y: number, length: number, angle: number, bornAt: number, distance: number): Shard {
  return {
    kind: 'shard',
    x,
    y,
    length,
    angle,
    bornAt,
    distance,
    width: length * (0.2 + 0.12 * r()),
    belly: 0.5 + 0.2 * r(),
    bend: (r() - 0.5) * 0.22 * length,
    split: (r() - 0.5) * 0.5,
    tone: Math.floor(3 * r()),
    flash: 4 + 6 * r(),
    phase: 12 * r(),
  };
}

/** Fans of black glass shards shooting up along the stroke, splinters on the ground between them. */
export function obsidianModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: (Shard | Splinter)[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 15 + 10 * s.pressure + 4 * (1 - clamp(s.speed)));
  const shards: Shard[] = [];
  const splinters: Splinter[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    tapFan.forEach((e, k) => {
      const length = (24 + 18 * p.pressure) * (1 - 0.45 * Math.abs(e)) * (0.8 + 0.4 * r());
      shards.push(
        shardOf(r, p.x + 14 * e, p.y - 3 * Math.abs(e), length, -Math.PI / 2 + 0.9 * e, p.time + timing.tapApart * k, p.distance),
      );
    });
  } else {
    for (const s of samples) {
      if (shards.length >= most) break;
      const n = Array.from({ length: 6 }, () => r());
      const speed = clamp(s.speed);
      const a = 14 + 26 * s.pressure + 12 * (1 - speed);
      const count = 2 + (s.pressure > 0.45 ? 1 : 0) + (n[0] < 0.4 ? 1 : 0);
      const fan = 0.35 + 0.5 * s.speed;
      for (let k = 0; k < count && shards.length < most; k++) {
        const i = k / (count - 1) - 0.5;
        const x = s.x - Math.sin(s.angle) * 10 * i;
        const y = s.y + Math.cos(s.angle) * 5 * i + 1;
        const length = a * (1 - 0.7 * Math.abs(i)) * (0.75 + 0.5 * r());
        shards.push(
          shardOf(r, x, y, length, -Math.PI / 2 + 2 * fan * i + (n[1] - 0.5) * 0.2, s.time + timing.after + timing.apart * k, s.distance),
        );
      }
      if (n[2] < 0.6)
        splinters.push({
          kind: 'splinter',
          x: s.x + (n[3] - 0.5) * 36,
          y: s.y + 3 + 5 * n[4],
          length: 3 + 5 * n[5],
          angle: Math.PI * n[3],
          bornAt: s.time + timing.after,
        });
    }
  }
  const pieces = [...splinters, ...shards].sort((p, q) => p.y - q.y || p.x - q.x);
  return { pieces, phase };
}

/** A point on a shard's outline: `f` along from foot to tip, `side` -1 left to +1 right, at a grown length. */
function shardPoint(s: Shard, f: number, side: number, length: number): [number, number] {
  const point: [number, number] = [0, 0];
  shardPointInto(point, 0, s, f, side, length);
  return point;
}

/** Writes the shard's point at `f` along and `side` across into `out` at `o`, `o` + 1. */
function shardPointInto(out: { [i: number]: number }, o: number, s: Shard, f: number, side: number, length: number): void {
  const profile = f < s.belly ? 0.8 + 0.2 * (f / s.belly) ** 0.85 : ((1 - f) / (1 - s.belly)) ** 0.85;
  const across = (s.width / 2) * side * profile + s.bend * f * f * (length / s.length);
  const cos = Math.cos(s.angle);
  const sin = Math.sin(s.angle);
  out[o] = s.x + cos * f * length - sin * across;
  out[o + 1] = s.y + sin * f * length + cos * across;
}

/** A band of light across a shard's face, from `from` to `to` along it. */
const band = new Float64Array(8);

function bandOf(s: Shard, from: number, to: number): Float64Array {
  shardPointInto(band, 0, s, from, -0.95, s.length);
  shardPointInto(band, 2, s, to, -0.95, s.length);
  shardPointInto(band, 4, s, to, s.split, s.length);
  shardPointInto(band, 6, s, from, s.split, s.length);
  return band;
}

/** The shard's outline between two sides, foot to tip and back. */
function shardOutline(s: Shard, from: number, to: number, length: number): number[] {
  const points: number[] = [];
  for (let k = 0; k <= 8; k++) points.push(...shardPoint(s, k / 8, from, length));
  for (let k = 8; k >= 0; k--) points.push(...shardPoint(s, k / 8, to, length));
  return points;
}

function paintShard(g: Drawing, s: Shard, grown: number, w: number, arrival: number): void {
  const length = Math.max(0.5, s.length * grown);
  const [body, lightFace, darkFace] = tones[s.tone];
  g.ellipse(s.x + 3, s.y + 1.5, 0.5 * s.width + 3, 2.5).fill({ color: colours.shadow, alpha: 0.18 });
  g.poly(shardOutline(s, -1.15, 1.15, length)).fill({ color: colours.halo, alpha: 0.18 });
  g.poly(shardOutline(s, -1, 1, length)).fill({ color: body });
  g.poly(shardOutline(s, -1, s.split, length)).fill({ color: mixColour(lightFace, 0xffffff, 0.15 * w) });
  g.poly(shardOutline(s, s.split, 1, length)).fill({ color: darkFace });
  g.poly([...shardPoint(s, 0.82, -1, length), ...shardPoint(s, 1, 0, length), ...shardPoint(s, 0.82, s.split, length)]).fill({
    color: 0xffffff,
    alpha: 0.35,
  });
  const ridge: number[] = [];
  for (let k = 0; k <= 8; k++) ridge.push(...shardPoint(s, k / 8, s.split, length));
  g.poly(ridge, false).stroke({ color: mixColour(lightFace, 0xffffff, 0.4), width: 0.7, alpha: 0.6 });
  for (const f of [0.3, 0.55]) {
    g.moveTo(...shardPoint(s, f, -0.8, length))
      .quadraticCurveTo(...shardPoint(s, f + 0.06, -0.4, length), ...shardPoint(s, f, s.split, length))
      .stroke({ color: 0xffffff, width: 0.5, alpha: 0.25 });
  }
  const edge = (side: number, color: number) => {
    const points: number[] = [];
    for (let k = 0; k <= 8; k++) points.push(...shardPoint(s, k / 8, side, length));
    g.poly(points, false).stroke({ color, width: 0.8, alpha: 0.8 });
  };
  edge(-1, colours.halo);
  edge(1, colours.edge);
  if (arrival < 1) g.circle(s.x, s.y, 0.6 * s.width * (1 - arrival) + 1).fill({ color: colours.flash, alpha: 0.5 * (1 - arrival) });
}

function paintSplinter(g: Drawing, s: Splinter): void {
  const cos = Math.cos(s.angle);
  const sin = Math.sin(s.angle);
  g.poly([
    s.x - cos * s.length * 0.5,
    s.y - sin * s.length * 0.25,
    s.x + cos * s.length * 0.5,
    s.y + sin * s.length * 0.25,
    s.x + 0.8,
    s.y - 1.4,
  ])
    .fill({ color: tones[0][0] })
    .stroke({ color: colours.halo, width: 0.5, alpha: 0.5 });
}

/** A light band: how far behind its top its bottom trails, its colour (null: the shard's own band colour) and its alpha. */
const lightBands = [
  { behind: 0.12, colour: null, alpha: 0.55 },
  { behind: 0.06, colour: 0xffffff, alpha: 0.25 },
] as const;
/** A band runs for this share of its shard's flash, and stands this far up its run while time stands still. */
const bandRun = { share: 0.4, still: 0.45 };
const bandTriangles = [0, 1, 2, 0, 2, 3];

/** A band's corners at share e of its run up the shard, its bottom `behind` its top. */
export function bandAt(s: Shard, e: number, behind: number): number[] {
  const at = 0.1 + 0.75 * e;
  return [...bandOf(s, Math.max(0, at - behind), at)];
}

/**
 * Lays a shard's light bands: each runs up its face once a flash, brightest halfway, every corner
 * carried along an arc fitted to its path; standing part way up, half bright, while time stands still.
 */
function layBands(mesh: MotionMesh, s: Shard | Splinter, w: number, reduced: boolean): void {
  if (s.kind === 'splinter') return;
  for (const { behind, colour, alpha } of lightBands) {
    const tint = colour ?? colours.bands[Math.floor(s.phase) % 2];
    if (reduced) {
      mesh.addTriangles(bandAt(s, bandRun.still, behind), bandTriangles, tint, 0.5 * alpha, { motion: 'still' });
      continue;
    }
    const start = bandAt(s, 0, behind);
    const axes = Array.from({ length: 4 }, (_, k) =>
      arcAxes((e) => bandAt(s, e, behind).slice(2 * k, 2 * k + 2) as [number, number]),
    ).flat();
    const look = {
      motion: 'arc',
      rate: (2 * Math.PI) / s.flash,
      phase: (2 * Math.PI * (s.phase + 0.003 * s.distance)) / s.flash,
      power: 1 / bandRun.share,
      gain: alpha * (0.5 + 0.3 * w),
      bias: 0,
      from: 0,
    } as const;
    mesh.addTriangles(start, bandTriangles, tint, 1, look, undefined, undefined, { axes });
  }
}

const rule: StoneRule<Shard | Splinter> = {
  arrival: timing.shoot,
  model: obsidianModelOf,
  paint(g, piece, arrival, w) {
    if (piece.kind === 'splinter') return paintSplinter(g, piece);
    paintShard(g, piece, easeOutBack(clamp(arrival), 1.4), w, arrival);
  },
  // Iridescent light runs up a shard's face now and then, laid once it rests.
  laidLife: { after: () => 0, lay: layBands },
  // The tip twinkles now and then.
  sparkles(s) {
    if (s.kind === 'splinter') return [];
    shardPointInto(band, 0, s, 1, 0, s.length);
    return [
      { x: band[0], y: band[1], period: 1.7 * s.flash, phase: s.phase, share: 0.05, reach: 1.5, growth: 2.5, alpha: 0.9, steady: true },
    ];
  },
};

/** Black glass shards that shoot up in fans, iridescent light running up their faces. */
export class ObsidianView extends StoneView<Shard | Splinter> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
