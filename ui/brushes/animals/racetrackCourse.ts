import { clamp, pointAtDistance, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { vectorLength } from '../kit/geometry';

/** A closed loop round the stroke in equal samples, and when the loop reaches each. */
export interface RacetrackCourse {
  readonly x: readonly number[];
  readonly y: readonly number[];
  /** The stroke's speed beside each sample. */
  readonly speed: readonly number[];
  /** The way the loop runs at each sample, from the sample before it to the one after the next, and its sine and cosine. */
  readonly heading: readonly number[];
  readonly headingSin: readonly number[];
  readonly headingCos: readonly number[];
  /** Seconds at which the loop reaches each sample. */
  readonly at: readonly number[];
  /** Seconds for one lap. */
  readonly period: number;
  /** Pixels round the loop. */
  readonly length: number;
}

/** Below this distance two points give no heading. */
const noHeading = 0.01;

/** The stroke's heading at distance d, from 10 px before to 10 px after. */
function headingAt(stroke: StrokeRecord, d: number): number {
  const a = pointAtDistance(stroke, d - 10);
  const b = pointAtDistance(stroke, d + 10);
  return vectorLength(b.x - a.x, b.y - a.y) < noHeading ? 0 : Math.atan2(b.y - a.y, b.x - a.x);
}

/**
 * The loop `radius` px either side of the stroke: out along one side, round the end, back along
 * the other and round the start; flown at `speed` px/s, faster where the stroke was drawn fast.
 */
export function racetrackCourse(stroke: StrokeRecord, radius: number, speed: number): RacetrackCourse {
  const L = strokeLength(stroke);
  const h = Math.PI * radius;
  const P = 2 * L + 2 * h;
  const n = Math.max(12, Math.ceil(P / 6));
  const x: number[] = [];
  const y: number[] = [];
  const speeds: number[] = [];
  for (let i = 0; i < n; i++) {
    const q = (P * i) / n;
    let m: number;
    let a: number;
    if (q < L) [m, a] = [q, 0];
    else if (q < L + h) [m, a] = [L, (q - L) / radius];
    else if (q < 2 * L + h) [m, a] = [L - (q - L - h), Math.PI];
    else [m, a] = [0, Math.PI + (q - 2 * L - h) / radius];
    const g = headingAt(stroke, m);
    const c = pointAtDistance(stroke, m);
    x.push(c.x + radius * (-Math.sin(g) * Math.cos(a) + Math.cos(g) * Math.sin(a)));
    y.push(c.y + radius * (Math.cos(g) * Math.cos(a) + Math.sin(g) * Math.sin(a)));
    speeds.push(c.speed);
  }
  const at = [0];
  for (let i = 0; i < n; i++) at.push(at[i] + P / n / (speed * (0.55 + 0.9 * speeds[i])));
  const period = at.pop()!;
  const heading: number[] = [];
  for (let i = 0; i < n; i++) {
    const before = (i - 1 + n) % n;
    const after = (i + 2) % n;
    heading.push(Math.atan2(y[after] - y[before], x[after] - x[before]));
  }
  const headingSin = heading.map(Math.sin);
  const headingCos = heading.map(Math.cos);
  return { x, y, speed: speeds, heading, headingSin, headingCos, at, period, length: P };
}

/** The distance round the course flown by course time t. */
export function courseDistanceAt(course: RacetrackCourse, t: number): number {
  const { at, period, length } = course;
  const n = at.length;
  if (!(period > 0)) return 0;
  const time = cycle(t, period);
  let i = 0;
  let j = n - 1;
  while (i < j) {
    const m = (i + j + 1) >> 1;
    if (at[m] <= time) i = m;
    else j = m - 1;
  }
  const next = i + 1 < n ? at[i + 1] : period;
  const f = next > at[i] ? (time - at[i]) / (next - at[i]) : 0;
  return ((i + f) * length) / n;
}

/** A place on the course: where, the way it heads (and that way's sine and cosine) and its speed. */
export interface CoursePoint {
  x: number;
  y: number;
  heading: number;
  sin: number;
  cos: number;
  speed: number;
}

/** A course point to write places into. */
export function coursePoint(): CoursePoint {
  return { x: 0, y: 0, heading: 0, sin: 0, cos: 1, speed: 0 };
}

/** The course's place, heading and speed at distance d round it. */
export function coursePointAt(course: RacetrackCourse, d: number): CoursePoint {
  return coursePointInto(course, d, coursePoint());
}

/** `coursePointAt` written into `out`, for views that place many points a frame. */
export function coursePointInto(course: RacetrackCourse, d: number, out: CoursePoint): CoursePoint {
  const { x, y, speed, length } = course;
  const n = x.length;
  const q = length > 0 ? (d / length) * n : 0;
  // Most places asked for lie on the first lap: no floating modulo for them.
  const r = q >= 0 && q < n ? q : cycle(q, n);
  const i = Math.floor(r) % n;
  const f = r - Math.floor(r);
  const j = i + 1 === n ? 0 : i + 1;
  out.x = x[i] + (x[j] - x[i]) * f;
  out.y = y[i] + (y[j] - y[i]) * f;
  out.heading = course.heading[i];
  out.sin = course.headingSin[i];
  out.cos = course.headingCos[i];
  out.speed = speed[i] + (speed[j] - speed[i]) * f;
  return out;
}

/** The course time at which the loop reaches distance d (to the nearest sample). */
export function courseTimeAt(course: RacetrackCourse, d: number): number {
  const n = course.at.length;
  return course.at[Math.min(n - 1, Math.max(0, Math.round(d / (course.length / n))))] ?? 0;
}

/** A member's course: radius clamp(base + share x L, base, most), speed base + drawn x the stroke's mean speed. */
export interface CourseRule {
  readonly radiusBase: number;
  readonly radiusLength: number;
  readonly radiusMost: number;
  readonly speedBase: number;
  readonly speedDrawn: number;
}

/** The racetrack a member flies or swims round a stroke (with at least one point). */
export function memberCourse(stroke: StrokeRecord, rule: CourseRule): RacetrackCourse {
  const radius = clamp(rule.radiusBase + rule.radiusLength * strokeLength(stroke), rule.radiusBase, rule.radiusMost);
  return racetrackCourse(stroke, radius, rule.speedBase + rule.speedDrawn * meanOf(stroke.points, 'speed'));
}
