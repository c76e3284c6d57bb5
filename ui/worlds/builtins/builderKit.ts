import type { SceneItem, SceneLife, SceneRecord, SceneShape, SceneSky, SceneWake } from '../../document/types';

// What every built-in world's builder shares. Builders draw on the 1280 x 720 design canvas in
// design pixels; the shapes, lights and drifts they emit are stored in scene units (7.2 design
// pixels each) and item positions in fractions of the world.

export const design = { width: 1280, height: 720, unit: 7.2 } as const;

/** A design length in scene units. */
export const u = (p: number): number => p / design.unit;

export type Point = readonly [number, number];

/** A shape in design pixels, relative to its group's design point. */
export type DesignShape = SceneShape;

// Shapes, written in design pixels. `group` turns them into units.

export const poly = (pts: readonly Point[], c: string, a?: number): DesignShape => ({ k: 'poly', pts, c, a });
export const path = (pts: readonly Point[], c: string, a?: number): DesignShape => ({ k: 'path', pts, c, a });
export const ell = (x: number, y: number, rx: number, ry: number, c: string, a?: number): DesignShape => ({
  k: 'ell',
  x,
  y,
  rx,
  ry,
  c,
  a,
});
export const circle = (x: number, y: number, r: number, c: string, a?: number): DesignShape => ell(x, y, r, r, c, a);
export const line = (pts: readonly Point[], c: string, w: number, a?: number): DesignShape => ({ k: 'line', pts, c, w, a });
/** A line drawn as curves through its points. */
export const curvedLine = (pts: readonly Point[], c: string, w: number, a?: number): DesignShape => ({
  k: 'line',
  pts,
  c,
  w,
  a,
  curve: true,
});
export const ring = (x: number, y: number, rx: number, ry: number, c: string, w: number, a?: number): DesignShape => ({
  k: 'ring',
  x,
  y,
  rx,
  ry,
  c,
  w,
  a,
});
export const glow = (x: number, y: number, rx: number, ry: number, rgb: string, a?: number): DesignShape => ({
  k: 'glow',
  x,
  y,
  rx,
  ry,
  rgb,
  a,
});

/** A segment of an `outline`: straight to a point, or quadratic through a control to an end. */
export type Segment = { readonly l: Point } | { readonly q: readonly [control: Point, end: Point] };
export const l = (to: Point): Segment => ({ l: to });
export const q = (control: Point, end: Point): Segment => ({ q: [control, end] });

/** A `path` shape's points: every segment becomes one cubic triple. */
export function outline(start: Point, segments: readonly Segment[]): Point[] {
  const pts: Point[] = [start];
  let from = start;
  for (const segment of segments) {
    if ('l' in segment) {
      const to = segment.l;
      pts.push(lerp(from, to, 1 / 3), lerp(from, to, 2 / 3), to);
      from = to;
    } else {
      const [c, to] = segment.q;
      pts.push(
        [from[0] + (2 / 3) * (c[0] - from[0]), from[1] + (2 / 3) * (c[1] - from[1])],
        [to[0] + (2 / 3) * (c[0] - to[0]), to[1] + (2 / 3) * (c[1] - to[1])],
        to,
      );
      from = to;
    }
  }
  return pts;
}

const lerp = (a: Point, b: Point, t: number): Point => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];

/** n + 1 points of the quadratic curve from a through control c to b. */
export function bend(a: Point, c: Point, b: Point, n = 8): Point[] {
  return Array.from({ length: n + 1 }, (_, i): Point => {
    const t = i / n;
    const s = 1 - t;
    return [s * s * a[0] + 2 * s * t * c[0] + t * t * b[0], s * s * a[1] + 2 * s * t * c[1] + t * t * b[1]];
  });
}

/** A rounded rectangle as one `path`; the corner is at most half the shorter side. */
export function rrect(x: number, y: number, w: number, h: number, r: number, c: string, a?: number): DesignShape {
  const k = Math.min(r, w / 2, h / 2);
  const pts = outline(
    [x + k, y],
    [
      l([x + w - k, y]),
      q([x + w, y], [x + w, y + k]),
      l([x + w, y + h - k]),
      q([x + w, y + h], [x + w - k, y + h]),
      l([x + k, y + h]),
      q([x, y + h], [x, y + h - k]),
      l([x, y + k]),
      q([x, y], [x + k, y]),
    ],
  );
  return path(pts, c, a);
}

/** Points of a curve from x0 to x1 every `step` design pixels (the end included). */
export function sampled(curve: (x: number) => number, x0: number, x1: number, step: number): Point[] {
  const count = Math.round((x1 - x0) / step);
  return Array.from({ length: count + 1 }, (_, i): Point => {
    const x = x0 + (i * (x1 - x0)) / count;
    return [x, curve(x)];
  });
}

/** Points of a curve every `step` design pixels from x0 while x stays within x1. */
export function stepped(curve: (x: number) => number, x0: number, x1: number, step: number): Point[] {
  const pts: Point[] = [];
  for (let i = 0; x0 + i * step <= x1; i++) {
    const x = x0 + i * step;
    pts.push([x, curve(x)]);
  }
  return pts;
}

/** A cloud's drift in design pixels, kept out of the wind. */
export const drift = (speed: number, start: number, span: number, margin: number): SceneLife['drift'] => ({
  speed: u(speed),
  start: u(start),
  span: u(span),
  margin: u(margin),
  air: false,
});

export const wake = (kinds: readonly string[], reach: number, base: number, gain: number, quiet = false): SceneWake => ({
  kinds,
  reach,
  base,
  gain,
  ...(quiet && { quiet: true }),
});

/** The shape in scene units about a design origin. */
function inUnits(shape: DesignShape, ox: number, oy: number): SceneShape {
  const at = ([x, y]: Point): Point => [u(x - ox), u(y - oy)];
  switch (shape.k) {
    case 'poly':
    case 'path':
      return { ...shape, pts: shape.pts.map(at) };
    case 'line':
      return { ...shape, pts: shape.pts.map(at), w: u(shape.w) };
    case 'ring':
      return { ...shape, x: u(shape.x - ox), y: u(shape.y - oy), rx: u(shape.rx), ry: u(shape.ry), w: u(shape.w) };
    case 'ell':
    case 'glow':
      return { ...shape, x: u(shape.x - ox), y: u(shape.y - oy), rx: u(shape.rx), ry: u(shape.ry) };
  }
}

export interface GroupOptions {
  readonly id?: string;
  readonly s?: number;
  readonly r?: number;
  readonly lit?: readonly DesignShape[];
  readonly wake?: SceneWake;
  readonly life?: SceneLife;
  /** The design point the shapes are drawn about (default the origin: shapes relative to the group). */
  readonly origin?: Point;
}

/** A group at a world fraction (x, y); its shapes are in design pixels about `origin`. */
export function group(x: number, y: number, shapes: readonly DesignShape[], options: GroupOptions = {}): SceneItem {
  const [ox, oy] = options.origin ?? [0, 0];
  const { origin: _, lit, ...rest } = options;
  return {
    t: 'group',
    x,
    y,
    items: shapes.map((shape) => inUnits(shape, ox, oy)),
    ...rest,
    ...(lit && { lit: lit.map((shape) => inUnits(shape, ox, oy)) }),
  };
}

/** A group at the centre top of the world, its shapes in absolute design pixels. */
export const centred = (shapes: readonly DesignShape[], options: Omit<GroupOptions, 'origin'> = {}): SceneItem =>
  group(0.5, 0, shapes, { ...options, origin: [design.width / 2, 0] });

/** A group at a design point, its shapes about that point. */
export const groupAt = (px: number, py: number, shapes: readonly DesignShape[], options: Omit<GroupOptions, 'origin'> = {}): SceneItem =>
  group(px / design.width, py / design.height, shapes, options);

export interface LightOptions {
  readonly id?: string;
  readonly pulse?: number;
  readonly wake?: SceneWake;
  readonly life?: SceneLife;
}

/** A glow light at a world fraction with radii in design pixels. */
export function light(x: number, y: number, rx: number, ry: number, rgb: string, a: number, options: LightOptions = {}): SceneItem {
  return { t: 'light', x, y, rx: u(rx), ry: u(ry), rgb, a, ...options };
}

export const behaviour = (name: string, options: Readonly<Record<string, number>>, id?: string): SceneItem => ({
  t: 'behaviour',
  name,
  options,
  ...(id !== undefined && { id }),
});

/** The generator a builder draws from, with the skips that keep later items where they are. */
export interface Draws {
  (): number;
  skip(count: number): void;
}

export function draws(random: () => number): Draws {
  const next = (() => random()) as Draws;
  next.skip = (count) => {
    for (let i = 0; i < count; i++) random();
  };
  return next;
}

// The canonical form of a scene record: the fields `readScene` keeps, in the order it writes them.
type Fields = readonly string[];
const itemFields: Readonly<Record<string, Fields>> = {
  band: ['t', 'y0', 'y1', 'stops', 'id', 'a'],
  ridge: ['t', 'base', 'amp', 'rise', 'seed', 'c', 'id', 'dip', 'tilt', 'a', 'crest', 'ref'],
  behaviour: ['t', 'name', 'id', 'options'],
  group: ['t', 'x', 'y', 'items', 'id', 's', 'r', 'wake', 'life', 'lit'],
  light: ['t', 'x', 'y', 'rx', 'ry', 'rgb', 'a', 'id', 'pulse', 'wake', 'life'],
  scatter: ['t', 'n', 'seed', 'x', 'y', 's', 'items', 'id', 'dy', 'ridge', 'tone', 'depth', 'flip', 'wake', 'life', 'lit'],
};
const shapeFields: Readonly<Record<string, Fields>> = {
  poly: ['k', 'pts', 'c', 'a'],
  path: ['k', 'pts', 'c', 'a'],
  ell: ['k', 'x', 'y', 'rx', 'ry', 'c', 'a', 'r'],
  line: ['k', 'pts', 'c', 'w', 'a', 'curve'],
  ring: ['k', 'x', 'y', 'rx', 'ry', 'c', 'w', 'a'],
  glow: ['k', 'x', 'y', 'rx', 'ry', 'rgb', 'a'],
};
const lifeFields: Readonly<Record<string, Fields>> = {
  sway: ['amp', 'rate', 'wind'],
  twinkle: ['rate', 'phase'],
  drift: ['speed', 'start', 'at', 'span', 'margin', 'air'],
  rise: ['height', 'rate', 'phase'],
  wander: ['rx', 'ry', 'rate', 'phase'],
  orbit: ['rx', 'ry', 'rate', 'phase', 'lean'],
  spin: ['rate'],
};
const wakeFields: Fields = ['kinds', 'reach', 'base', 'gain', 'quiet'];

type Loose = Readonly<Record<string, unknown>>;

/**
 * Stored numbers keep nine significant digits: engines may differ in the last bit of a sine or a
 * power, and the record (its text, its hash) must be the same in Node and in every browser.
 */
export const storedNumber = (v: number): number => (v === 0 ? 0 : Number.isInteger(v) ? v : Number(v.toPrecision(9)));

/** A value with every number in its stored form. */
function stored<T>(value: T): T {
  if (typeof value === 'number') return storedNumber(value) as T;
  if (Array.isArray(value)) return value.map(stored) as T;
  return value;
}

/** The present fields of a value in the given order, their numbers in stored form. */
function ordered(
  value: Loose,
  fields: Fields,
  each: (key: string, field: unknown) => unknown = (_, field) => stored(field),
): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const key of fields) {
    const field = value[key];
    if (field !== undefined) out[key] = each(key, field);
  }
  return out;
}

const canonicalShape = (shape: SceneShape): SceneShape => ordered(shape, shapeFields[shape.k]) as unknown as SceneShape;
const canonicalLife = (life: Loose) => ordered(life, Object.keys(lifeFields), (part, field) => ordered(field as Loose, lifeFields[part]));

function canonicalItem(item: SceneItem): SceneItem {
  return ordered(item as unknown as Loose, itemFields[item.t], (key, field) => {
    if (key === 'items' || key === 'lit') return (field as SceneShape[]).map(canonicalShape);
    if (key === 'wake') return ordered(field as Loose, wakeFields);
    if (key === 'life') return canonicalLife(field as Loose);
    if (key === 'options') return Object.fromEntries(Object.entries(field as Loose).map(([name, v]) => [name, stored(v)]));
    return stored(field);
  }) as unknown as SceneItem;
}

/**
 * A built world's record in the canonical form of `readScene`, so that reading it back gives it
 * unchanged (the built-in worlds' tests check that it does, and that it keeps every limit).
 */
export function sceneRecord(seed: number, sky: SceneSky, items: readonly SceneItem[], front: readonly SceneItem[] = []): SceneRecord {
  const record = { seed, sky, items: items.map(canonicalItem) };
  return front.length > 0 ? { ...record, front: front.map(canonicalItem) } : record;
}

export interface EdgeTufts {
  /** The two sides' x ranges, fractions of the width: left first. */
  readonly sides: readonly (readonly [number, number])[];
  /** Tufts on each side. */
  readonly count: number;
  /** Height 720 (low + spread draw). */
  readonly low: number;
  readonly spread: number;
  /** Lean `lean` (draw - .5). */
  readonly lean: number;
  readonly blade: (height: number, lean: number, index: number) => DesignShape;
  readonly sway: (height: number) => NonNullable<SceneLife['sway']>;
}

/** Grass tufts standing along the bottom edge at both sides, in front of the painting. */
export function edgeTufts(draw: Draws, tufts: EdgeTufts): SceneItem[] {
  return tufts.sides.flatMap(([from, to]) =>
    Array.from({ length: tufts.count }, (_, index) => {
      const x = 1280 * (from + draw() * (to - from));
      const h = 720 * (tufts.low + tufts.spread * draw());
      draw.skip(1);
      const lean = tufts.lean * (draw() - 0.5);
      return group(x / 1280, 1.01, [tufts.blade(h, lean, index)], { life: { sway: tufts.sway(h) } });
    }),
  );
}
