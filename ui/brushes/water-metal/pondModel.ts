import { angleDifference, clamp, resampleStroke, seededRandom, smoothPasses, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { unitVector } from '../kit/geometry';
import { meanOf } from '../kit/timing';
import { periodicNoise } from './shoreNoise';

const spacing = { least: 10, perLength: 160, beyond: 2 };
const tapShape = {
  below: 14,
  points: 16,
  radius: 13,
  pressure: 9,
  noise: 0.07,
  stretchX: 1.1,
  stretchY: 0.92,
  timeStep: 4,
};
const loopShape = {
  longerThan: 70,
  within: 0.18,
  bins: 36,
  least: 12,
  marginBase: 4,
  marginPressure: 6,
  marginSlow: 5,
  noise: 0.05,
  sweep: 180,
};
const openShape = {
  bend: 0.8,
  leastTurn: 0.001,
  widthBase: 11,
  widthSlow: 16,
  widthPressure: 10,
  keep: 0.6,
  take: 0.4,
  narrowest: 6,
  ends: 0.6,
  middle: 0.4,
  noise: 0.14,
  capPoints: 5,
};
const padScale = { per: 90, least: 0.8, most: 1.3 };
const placing = { tries: 30, shrink: 0.02, clearShore: 1.15, clearShorePx: 1.5, clearDiscs: 2, reach: 0.85 };
const pads = {
  perArea: 2400,
  fewest: 2,
  most: 10,
  sizeBase: 4,
  sizeRandom: 4.5,
  tones: 3,
  delayBase: 250,
  delayRandom: 500,
};
const lilies = {
  secondAbove: 5200,
  secondChance: 0.6,
  sizeBase: 5.6,
  sizeRandom: 2,
  cream: 0.3,
  delayBase: 700,
  delayRandom: 500,
};
const reeds = {
  tapShare: 4.5,
  share: 44,
  least: 14,
  offsetBase: 1,
  offsetRandom: 2.5,
  skip: 0.22,
  heightBase: 6,
  heightRandom: 7,
  heightPer: 70,
  heightLeast: 0.75,
  heightMost: 1.2,
  cattail: 0.14,
  cattailHeight: 4,
  stemsBase: 2,
  stemsRandom: 2,
  lean: 0.7,
  delayBase: 150,
  delayRandom: 250,
  stepBase: 0.7,
  stepRandom: 0.6,
  most: 44,
};
const streaks = {
  perArea: 5000,
  base: 2,
  fewest: 2,
  most: 7,
  thicknessBase: 1.3,
  thicknessRandom: 1.4,
  rateBase: 0.15,
  rateRandom: 0.25,
  fillBase: 0.5,
  fillRandom: 0.25,
  narrowest: 16,
  shortest: 10,
  longest: 64,
  travelMargin: 3,
  travel: 0.8,
  delay: 250,
};
const rings = {
  above: [6000, 16000],
  periodBase: 6000,
  periodRandom: 4000,
  tries: 30,
  fromShore: 9,
  clearDiscs: 7,
  reach: 0.85,
  longest: 30,
  delay: 400,
  occupies: 4,
};

/** A point of the pond's shore, with the centre it spreads from and the unit vector from there. */
export interface ShorePoint {
  readonly x: number;
  readonly y: number;
  readonly cx: number;
  readonly cy: number;
  readonly nx: number;
  readonly ny: number;
  readonly time: number;
}

export interface LilyPad {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly angle: number;
  readonly tone: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface WaterLily {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly turn: number;
  readonly cream: boolean;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Reed {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly cattail: boolean;
  readonly stems: number;
  readonly lean: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface LightStreak {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly thickness: number;
  readonly rate: number;
  readonly phase: number;
  readonly travel: number;
  readonly bornAt: number;
}

export interface PondRing {
  readonly x: number;
  readonly y: number;
  readonly reach: number;
  readonly period: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface PondModel {
  readonly phase: number;
  readonly tap: boolean;
  readonly shore: readonly ShorePoint[];
  readonly area: number;
  readonly pads: readonly LilyPad[];
  readonly lilies: readonly WaterLily[];
  readonly reeds: readonly Reed[];
  readonly streaks: readonly LightStreak[];
  readonly rings: readonly PondRing[];
}

interface Spot {
  readonly x: number;
  readonly y: number;
}

interface Disc extends Spot {
  readonly radius: number;
}

const shorePointOf = (x: number, y: number, cx: number, cy: number, time: number): ShorePoint => {
  const n = unitVector(x - cx, y - cy, { x: 0, y: -1 });
  return { x, y, cx, cy, nx: n.x, ny: n.y, time };
};

/** The shore of a tap: a small round pond about the point. */
function tapShore(stroke: StrokeRecord, noise: (q: number) => number): ShorePoint[] {
  const p = stroke.points[0];
  const t = tapShape;
  return Array.from({ length: t.points }, (_, k) => {
    const a = (2 * Math.PI * k) / t.points;
    const radius = (t.radius + t.pressure * clamp(p.pressure)) * (1 + t.noise * noise(k / t.points));
    return shorePointOf(
      p.x + radius * t.stretchX * Math.cos(a),
      p.y + radius * t.stretchY * Math.sin(a),
      p.x,
      p.y,
      p.time + t.timeStep * k,
    );
  });
}

/** Whether the stroke closes on itself: long enough and ending near its start. */
function closesLoop(stroke: StrokeRecord, length: number): boolean {
  const first = stroke.points[0];
  const last = stroke.points[stroke.points.length - 1];
  return length > loopShape.longerThan && Math.hypot(last.x - first.x, last.y - first.y) <= loopShape.within * length;
}

type Sample = ReturnType<typeof resampleStroke>[number];

/** The shore of a closed loop: 36 angle bins about the samples' centroid, filled in a sweep once the loop closes. */
function loopShore(stroke: StrokeRecord, samples: readonly Sample[], noise: (q: number) => number): ShorePoint[] {
  const n = loopShape.bins;
  const cx = samples.reduce((sum, s) => sum + s.x, 0) / samples.length;
  const cy = samples.reduce((sum, s) => sum + s.y, 0) / samples.length;
  const sums = new Array<number>(n).fill(0);
  const counts = new Array<number>(n).fill(0);
  const times = new Array<number>(n).fill(Infinity);
  for (const s of samples) {
    const bin = Math.min(n - 1, Math.floor(((Math.atan2(s.y - cy, s.x - cx) + Math.PI) / (2 * Math.PI)) * n));
    sums[bin] += Math.hypot(s.x - cx, s.y - cy);
    counts[bin] += 1;
    times[bin] = Math.min(times[bin], s.time);
  }
  const filled = counts.map((c) => c > 0);
  const radii = sums.map((sum, k) => (filled[k] ? sum / counts[k] : 0));
  const binTimes = times.slice();
  for (let k = 0; k < n; k++) {
    if (filled[k]) continue;
    let back = 1;
    while (!filled[(k - back + n) % n]) back++;
    let ahead = 1;
    while (!filled[(k + ahead) % n]) ahead++;
    const a = (k - back + n) % n;
    const b = (k + ahead) % n;
    const u = back / (back + ahead);
    radii[k] = radii[a] + (radii[b] - radii[a]) * u;
    binTimes[k] = times[a] + (times[b] - times[a]) * u;
  }
  let smooth = radii;
  for (let pass = 0; pass < 2; pass++) {
    const previous = smooth;
    smooth = previous.map((self, k) => (previous[(k - 1 + n) % n] + 2 * self + previous[(k + 1) % n]) / 4);
  }
  const first = stroke.points[0];
  let closing = samples[samples.length - 1].time;
  for (let i = samples.length - 1; i >= 0; i--) {
    const s = samples[i];
    if (!(s.distance > loopShape.longerThan && Math.hypot(s.x - first.x, s.y - first.y) <= loopShape.within * s.distance)) break;
    closing = s.time;
  }
  const margin =
    loopShape.marginBase +
    loopShape.marginPressure * meanOf(stroke.points, 'pressure') +
    loopShape.marginSlow * (1 - meanOf(stroke.points, 'speed'));
  return smooth.map((radius, k) => {
    const a = -Math.PI + ((k + 0.5) / n) * 2 * Math.PI;
    const r = Math.max(loopShape.least, radius + margin) * (1 + loopShape.noise * noise(k / n));
    return shorePointOf(cx + r * Math.cos(a), cy + r * Math.sin(a), cx, cy, Math.max(binTimes[k], closing) + (loopShape.sweep * k) / n);
  });
}

/** The shore of an open pond along the path: widest in its middle, never wider than a bend allows. */
function openShore(samples: readonly Sample[], length: number, noise: (q: number) => number): ShorePoint[] {
  const o = openShape;
  const count = samples.length;
  const xs = smoothPasses(
    samples.map((s) => s.x),
    2,
  );
  const ys = smoothPasses(
    samples.map((s) => s.y),
    2,
  );
  const at = (i: number) => Math.min(count - 1, Math.max(0, i));
  const directions = xs.map((_, i) => Math.atan2(ys[at(i + 1)] - ys[at(i - 1)], xs[at(i + 1)] - xs[at(i - 1)]));
  const bend = xs.map((_, i) => {
    const span = Math.hypot(xs[at(i + 1)] - xs[at(i - 1)], ys[at(i + 1)] - ys[at(i - 1)]) || 1;
    return (o.bend * span) / Math.max(Math.abs(angleDifference(directions[at(i - 1)], directions[at(i + 1)])), o.leastTurn);
  });
  const widths = samples.map((s) => o.widthBase + o.widthSlow * (1 - clamp(s.speed)) + o.widthPressure * clamp(s.pressure));
  for (let i = 1; i < count; i++) widths[i] = o.keep * widths[i - 1] + o.take * widths[i];
  for (let i = count - 2; i >= 0; i--) widths[i] = o.keep * widths[i + 1] + o.take * widths[i];
  const shaped = widths.map((w, i) => {
    const q = clamp(samples[i].distance / length);
    return Math.max(o.narrowest, Math.min(w * (o.ends + o.middle * Math.sin(Math.PI * q)) * (1 + o.noise * noise(q)), bend[i]));
  });
  const averaged = smoothPasses(shaped, 1, false);
  const half = averaged.map((w, i) => Math.min(bend[i], w));
  const side = (i: number, s: number) => {
    const nx = -Math.sin(directions[i]);
    const ny = Math.cos(directions[i]);
    return shorePointOf(xs[i] + s * nx * half[i], ys[i] + s * ny * half[i], xs[i], ys[i], samples[i].time);
  };
  /** Five points round an end, from the +normal side through the tip (forward at the end, backward at the start). */
  const cap = (i: number, forward: number) => {
    const nx = -Math.sin(directions[i]);
    const ny = Math.cos(directions[i]);
    const tx = forward * Math.cos(directions[i]);
    const ty = forward * Math.sin(directions[i]);
    return Array.from({ length: o.capPoints }, (_, k) => {
      const a = (Math.PI * (k + 1)) / (o.capPoints + 1);
      const u = forward * Math.cos(a);
      const v = Math.sin(a);
      return shorePointOf(xs[i] + half[i] * (u * nx + v * tx), ys[i] + half[i] * (u * ny + v * ty), xs[i], ys[i], samples[i].time);
    });
  };
  const left = samples.map((_, i) => side(i, 1));
  const right = samples.map((_, i) => side(count - 1 - i, -1));
  return [...left, ...cap(count - 1, 1), ...right, ...cap(0, -1)];
}

/** Twice the signed area by the shoelace formula, halved and made positive. */
function shoreArea(shore: readonly ShorePoint[]): number {
  let twice = 0;
  shore.forEach((p, i) => {
    const q = shore[(i + 1) % shore.length];
    twice += p.x * q.y - q.x * p.y;
  });
  return Math.abs(twice) / 2;
}

function perimeterOf(shore: readonly ShorePoint[]): number[] {
  const along = [0];
  for (let i = 1; i <= shore.length; i++) {
    const a = shore[i - 1];
    const b = shore[i % shore.length];
    along.push(along[i - 1] + Math.hypot(b.x - a.x, b.y - a.y));
  }
  return along;
}

/** The samples of the pond's stroke: every max(10, length/160) px, and the last point when it lies beyond. */
function pondSamples(stroke: StrokeRecord, length: number): Sample[] {
  const every = Math.max(spacing.least, length / spacing.perLength);
  const samples = resampleStroke(stroke, () => every);
  const last = stroke.points[stroke.points.length - 1];
  const end = samples[samples.length - 1];
  if (end && last.distance > end.distance + spacing.beyond) {
    const before = stroke.points[stroke.points.length - 2] ?? last;
    samples.push({ ...last, angle: Math.atan2(last.y - before.y, last.x - before.x) });
  }
  return samples;
}

export const emptyPond: PondModel = { phase: 0, tap: true, shore: [], area: 0, pads: [], lilies: [], reeds: [], streaks: [], rings: [] };

/** The pond of a stroke: its shore, and the pads, lilies, reeds, light streaks and rings placed on it. */
export function pondModelOf(stroke: StrokeRecord): PondModel {
  if (stroke.points.length === 0) return emptyPond;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const noise = periodicNoise(Array.from({ length: 9 }, () => 2 * r() - 1));
  const length = strokeLength(stroke);
  const samples = pondSamples(stroke, length);
  const tap = length < tapShape.below || samples.length < 2;
  const shore = tap
    ? tapShore(stroke, noise)
    : closesLoop(stroke, length)
      ? loopShore(stroke, samples, noise)
      : openShore(samples, length, noise);
  const area = shoreArea(shore);
  const h = clamp(Math.sqrt(area) / padScale.per, padScale.least, padScale.most);

  const nearestShore = (p: Spot) => {
    let best = shore[0];
    let distance = Infinity;
    for (const s of shore) {
      const d = Math.hypot(s.x - p.x, s.y - p.y);
      if (d < distance) {
        distance = d;
        best = s;
      }
    }
    return { distance, time: best.time };
  };
  const interior = (): Spot => {
    const s = shore[Math.min(shore.length - 1, Math.floor(r() * shore.length))];
    const f = Math.sqrt(r()) * placing.reach;
    return { x: s.cx + (s.x - s.cx) * f, y: s.cy + (s.y - s.cy) * f };
  };
  const discs: Disc[] = [];
  const clearOf = (p: Spot, radius: number, gap: number) => discs.every((d) => Math.hypot(d.x - p.x, d.y - p.y) >= d.radius + radius + gap);
  /** A disc placed clear of the shore and of every disc so far; null when none of the tries fits. */
  const place = (size: number): Disc | null => {
    for (let attempt = 0; attempt < placing.tries; attempt++) {
      const radius = size * (1 - placing.shrink * attempt);
      const p = interior();
      if (nearestShore(p).distance >= placing.clearShore * radius + placing.clearShorePx && clearOf(p, radius, placing.clearDiscs)) {
        const disc = { ...p, radius };
        discs.push(disc);
        return disc;
      }
    }
    return null;
  };

  const padList: LilyPad[] = [];
  const padCount = tap ? 1 : Math.round(clamp(area / pads.perArea, pads.fewest, pads.most));
  for (let k = 0; k < padCount; k++) {
    const spot = place((pads.sizeBase + pads.sizeRandom * r()) * h);
    // A pad that finds no place still draws its values, so later pieces keep theirs.
    const angle = 2 * Math.PI * r();
    const tone = Math.floor(pads.tones * r());
    const padPhase = 2 * Math.PI * r();
    const delay = pads.delayBase + pads.delayRandom * r();
    if (spot) padList.push({ ...spot, angle, tone, phase: padPhase, bornAt: nearestShore(spot).time + delay });
  }

  const lilyList: WaterLily[] = [];
  const lilyCount = tap ? 0 : 1 + (area > lilies.secondAbove && r() < lilies.secondChance ? 1 : 0);
  for (let k = 0; k < lilyCount; k++) {
    const spot = place((lilies.sizeBase + lilies.sizeRandom * r()) * h);
    const turn = 2 * Math.PI * r();
    const cream = r() < lilies.cream;
    const lilyPhase = 2 * Math.PI * r();
    const delay = lilies.delayBase + lilies.delayRandom * r();
    if (spot)
      lilyList.push({ x: spot.x, y: spot.y, size: spot.radius, turn, cream, phase: lilyPhase, bornAt: nearestShore(spot).time + delay });
  }

  const along = perimeterOf(shore);
  const perimeter = along[along.length - 1];
  const reedList: Reed[] = [];
  const step = tap ? perimeter / reeds.tapShare : Math.max(reeds.least, perimeter / reeds.share);
  const heightScale = clamp(Math.sqrt(area) / reeds.heightPer, reeds.heightLeast, reeds.heightMost);
  let i = 0;
  for (let position = r() * step; position < perimeter && reedList.length < reeds.most && step > 0;) {
    while (i < shore.length - 1 && along[i + 1] < position) i++;
    const a = shore[i];
    const b = shore[(i + 1) % shore.length];
    const u = clamp((position - along[i]) / Math.max(0.001, along[i + 1] - along[i]));
    const n = unitVector(a.nx + (b.nx - a.nx) * u, a.ny + (b.ny - a.ny) * u, { x: a.nx, y: a.ny });
    const offset = reeds.offsetBase + reeds.offsetRandom * r();
    const skipped = r() < reeds.skip;
    const height = (reeds.heightBase + reeds.heightRandom * r()) * heightScale;
    const cattail = r() < reeds.cattail;
    const stems = reeds.stemsBase + Math.floor(reeds.stemsRandom * r());
    const lean = reeds.lean * (r() - 0.5);
    const reedPhase = 2 * Math.PI * r();
    const delay = reeds.delayBase + reeds.delayRandom * r();
    if (!skipped) {
      reedList.push({
        x: a.x + (b.x - a.x) * u + n.x * offset,
        y: a.y + (b.y - a.y) * u + n.y * offset,
        height: height + (cattail ? reeds.cattailHeight : 0),
        cattail,
        stems,
        lean,
        phase: reedPhase,
        bornAt: a.time + (b.time - a.time) * u + delay,
      });
    }
    position += step * (reeds.stepBase + reeds.stepRandom * r());
  }
  reedList.sort((p, q) => p.y - q.y);

  const streakList: LightStreak[] = [];
  const streakCount = tap ? 1 : Math.round(clamp(streaks.base + area / streaks.perArea, streaks.fewest, streaks.most));
  for (let k = 0; k < streakCount; k++) {
    const p = interior();
    const thickness = streaks.thicknessBase + streaks.thicknessRandom * r();
    const rate = streaks.rateBase + streaks.rateRandom * r();
    const streakPhase = 2 * Math.PI * r();
    const fill = streaks.fillBase + streaks.fillRandom * r();
    const span = spanAt(shore, p);
    if (!span) continue;
    const width = span.to - span.from;
    const streakLength = clamp(width * fill, streaks.shortest, streaks.longest);
    const centre = { x: (span.from + span.to) / 2, y: p.y };
    streakList.push({
      ...centre,
      length: streakLength,
      thickness,
      rate,
      phase: streakPhase,
      travel: Math.max(0, (width - streakLength) / 2 - streaks.travelMargin) * streaks.travel,
      bornAt: nearestShore(centre).time + streaks.delay,
    });
  }

  const ringList: PondRing[] = [];
  const ringCount = tap ? 1 : 1 + rings.above.filter((a) => area > a).length;
  for (let k = 0; k < ringCount; k++) {
    const period = rings.periodBase + rings.periodRandom * r();
    const ringPhase = r();
    for (let attempt = 0; attempt < rings.tries; attempt++) {
      const p = interior();
      const near = nearestShore(p);
      if (near.distance < rings.fromShore || !clearOf(p, 0, rings.clearDiscs)) continue;
      ringList.push({
        ...p,
        reach: Math.min(rings.reach * near.distance, rings.longest),
        period,
        phase: ringPhase,
        bornAt: near.time + rings.delay,
      });
      discs.push({ ...p, radius: rings.occupies });
      break;
    }
  }

  return { phase, tap, shore, area, pads: padList, lilies: lilyList, reeds: reedList, streaks: streakList, rings: ringList };
}

/** The first span of the shore across a point's height that holds the point and is wide enough for a streak. */
function spanAt(shore: readonly ShorePoint[], p: Spot): { from: number; to: number } | null {
  const crossings: number[] = [];
  shore.forEach((a, i) => {
    const b = shore[(i + 1) % shore.length];
    if (a.y <= p.y === b.y <= p.y) return;
    crossings.push(a.x + ((p.y - a.y) / (b.y - a.y)) * (b.x - a.x));
  });
  crossings.sort((a, b) => a - b);
  for (let k = 0; k + 1 < crossings.length; k += 2) {
    const from = crossings[k];
    const to = crossings[k + 1];
    if (from <= p.x && p.x <= to && to - from >= streaks.narrowest) return { from, to };
  }
  return null;
}
