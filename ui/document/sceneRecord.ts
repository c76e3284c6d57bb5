import { behaviourNames } from './behaviourNames';
import { wakeKinds } from './materialIds';
import type { SceneItem, SceneRecord, SceneShape } from './types';
import { isIntegerIn, isNumberIn, isRecord, isSeed, isTextOf } from './values';

/** Limits on the work one custom scene may cause. */
export const sceneLimits = {
  items: 400,
  weight: 1800,
  shapes: 400,
  points: 128,
  copies: 600,
  /** Shape points drawn per layout over all groups and scatter copies. */
  drawnPoints: 500_000,
};

/**
 * Behaviour options that behaviours loop over or divide by, with the range each may take.
 * Other options keep the general range.
 */
const optionBounds: Readonly<Record<string, readonly [number, number]>> = {
  count: [-1e9, 1000],
  seeds: [-1e9, 1000],
  extra: [-1e9, 1000],
  every: [0.05, 100_000],
  lasts: [0.05, 100_000],
  period: [0.05, 100],
};

// Readers below throw `rejected` on the first value outside its rule; readScene turns it into null.
const rejected = new Error('scene rejected');
function reject(): never {
  throw rejected;
}

type Rule<T> = (value: unknown) => T;
/** A rule whose undefined result leaves the field out. */
type Spec = Readonly<Record<string, Rule<unknown>>>;

const num =
  (low: number, high: number): Rule<number> =>
  (v) =>
    isNumberIn(v, low, high) ? v : reject();
const coordinate = num(-1000, 1000);
const unit = num(0, 1);
const extent = num(0, 1000);
const integer =
  (low: number, high: number): Rule<number> =>
  (v) =>
    isIntegerIn(v, low, high) ? v : reject();
const sceneSeed: Rule<number> = (v) => (isSeed(v) ? v : reject());
const seed = num(0, 4294967295);
const colour: Rule<string> = (v) => (typeof v === 'string' && /^#[0-9a-f]{6}$/i.test(v) ? v : reject());
const lightColour: Rule<string> = (v) => {
  const m = typeof v === 'string' ? /^(\d{1,3}),(\d{1,3}),(\d{1,3})$/.exec(v) : null;
  return m && m.slice(1).every((c) => Number(c) <= 255) ? (v as string) : reject();
};
const id: Rule<string> = (v) => (isTextOf(v, 1, 64) ? v : reject());
const flag: Rule<boolean> = (v) => (typeof v === 'boolean' ? v : reject());
const onlyTrue: Rule<true | undefined> = (v) => (flag(v) ? true : undefined);
const onlyFalse: Rule<false | undefined> = (v) => (flag(v) ? undefined : false);
const oneOf =
  (names: readonly string[]): Rule<string> =>
  (v) =>
    typeof v === 'string' && names.includes(v) ? v : reject();

function list<T>(rule: Rule<T>, min: number, max: number): Rule<T[]> {
  // Array.from visits holes too (as undefined, which no rule takes), where map would keep them.
  return (v) => (Array.isArray(v) && v.length >= min && v.length <= max ? Array.from(v, (entry) => rule(entry)) : reject());
}

const pair =
  (rule: Rule<number>): Rule<[number, number]> =>
  (v) =>
    Array.isArray(v) && v.length === 2 ? [rule(v[0]), rule(v[1])] : reject();

const pointList = (min: number) => list(pair(coordinate), min, sceneLimits.points);
const pathPoints: Rule<[number, number][]> = (v) => {
  const pts = pointList(4)(v);
  return (pts.length - 1) % 3 === 0 ? pts : reject();
};

/** Copies the required and the present optional fields, in that order. */
function fields(value: unknown, required: Spec, optional: Spec = {}): Record<string, unknown> {
  if (!isRecord(value)) reject();
  const out: Record<string, unknown> = {};
  for (const [key, rule] of Object.entries(required)) out[key] = rule(value[key]);
  for (const [key, rule] of Object.entries(optional)) {
    if (value[key] === undefined) continue;
    const kept = rule(value[key]);
    if (kept !== undefined) out[key] = kept;
  }
  return out;
}

const record =
  (required: Spec, optional: Spec = {}): Rule<Record<string, unknown>> =>
  (v) =>
    fields(v, required, optional);

const alpha = { a: unit };
const oval = { x: coordinate, y: coordinate, rx: extent, ry: extent };

const shapeSpecs: Readonly<Record<string, readonly [Spec, Spec]>> = {
  poly: [{ pts: pointList(3), c: colour }, alpha],
  path: [{ pts: pathPoints, c: colour }, alpha],
  ell: [
    { ...oval, c: colour },
    { ...alpha, r: num(-7, 7) },
  ],
  line: [
    { pts: pointList(2), c: colour, w: num(0, 100) },
    { ...alpha, curve: onlyTrue },
  ],
  ring: [{ ...oval, c: colour, w: num(0, 100) }, alpha],
  glow: [{ ...oval, rgb: lightColour }, alpha],
};

const shape: Rule<SceneShape> = (v) => {
  const k = isRecord(v) ? v.k : undefined;
  const spec = typeof k === 'string' && Object.hasOwn(shapeSpecs, k) ? shapeSpecs[k] : reject();
  return { k, ...fields(v, ...spec) } as SceneShape;
};
const shapes = list(shape, 0, sceneLimits.shapes);

const optionKey = /^[a-z][A-Za-z0-9]{0,23}$/;
const behaviourOptions: Rule<Record<string, number>> = (v) => {
  if (!isRecord(v)) reject();
  const entries = Object.entries(v);
  if (entries.length > 16) reject();
  return Object.fromEntries(
    entries.map(([key, value]) => {
      const [low, high] = Object.hasOwn(optionBounds, key) ? optionBounds[key] : [-1e9, 1e9];
      return optionKey.test(key) && isNumberIn(value, low, high) ? [key, value] : reject();
    }),
  );
};

const bandStop: Rule<unknown[]> = (v) => {
  if (!Array.isArray(v) || v.length < 2 || v.length > 3) reject();
  return v.length === 3 ? [unit(v[0]), colour(v[1]), unit(v[2])] : [unit(v[0]), colour(v[1])];
};

const wake: Rule<unknown> = (v) => {
  const read = fields(v, { kinds: list(oneOf(wakeKinds), 1, 5), reach: num(1, 1000), base: unit, gain: num(0, 4) }, { quiet: onlyTrue });
  return { ...read, kinds: [...new Set(read.kinds as string[])] };
};

const phase = { phase: unit };
const lifeParts: Spec = {
  sway: record({ amp: unit, rate: num(0, 20) }, { wind: num(0, 4) }),
  twinkle: record({ rate: num(0, 20) }, phase),
  drift: record({ speed: num(-100, 100) }, { start: extent, at: unit, span: num(1, 1000), margin: extent, air: onlyFalse }),
  rise: record({ height: num(0, 500), rate: unit }, phase),
  wander: record({ rx: num(-500, 500), ry: num(-500, 500), rate: num(0, 5) }, phase),
  orbit: record({ rx: extent, ry: extent, rate: num(-5, 5) }, { ...phase, lean: unit }),
  spin: record({ rate: num(-5, 5) }),
};
const life: Rule<unknown> = (v) => fields(v, {}, lifeParts);

const living = { wake, life };
const shaped = { ...living, lit: shapes };

/** Per item kind: required fields, optional fields, whether wake and life are kept. */
const itemSpecs: Readonly<Record<string, readonly [Spec, Spec, boolean]>> = {
  band: [{ y0: coordinate, y1: coordinate, stops: list(bandStop, 1, 16) }, alpha, false],
  ridge: [
    { base: coordinate, amp: unit, rise: num(-2, 2), seed, c: colour },
    { dip: num(-2, 2), tilt: num(-2, 2), ...alpha, crest: colour, ref: id },
    false,
  ],
  behaviour: [{ name: oneOf(behaviourNames) }, { options: behaviourOptions }, false],
  group: [{ x: coordinate, y: coordinate, items: shapes }, { s: num(0, 100), r: num(-7, 7), ...shaped }, true],
  light: [{ ...oval, rgb: lightColour, a: unit }, { pulse: num(0, 10), ...living }, true],
  scatter: [
    {
      n: integer(1, sceneLimits.copies),
      seed,
      x: pair(coordinate),
      y: pair(coordinate),
      s: pair(num(0, 100)),
      items: shapes,
    },
    { dy: num(-2, 2), ridge: id, tone: unit, depth: onlyTrue, flip: onlyTrue, ...shaped },
    true,
  ],
};

const item: Rule<SceneItem> = (v) => {
  const t = isRecord(v) ? v.t : undefined;
  const spec = typeof t === 'string' && Object.hasOwn(itemSpecs, t) ? itemSpecs[t] : reject();
  const [required, optional, keepsLife] = spec;
  const read = fields(v, required, { id, ...optional });
  if (!keepsLife) fields(v, {}, living);
  return { t, ...read } as SceneItem;
};

const items = list(item, 0, sceneLimits.items);

const sky: Rule<unknown> = record(
  { base: colour },
  {
    gradient: list((v) => (Array.isArray(v) && v.length >= 2 ? [unit(v[0]), colour(v[1])] : reject()), 0, 16),
    glows: list(record({ x: num(-2, 3), y: num(-2, 3), color: lightColour, alpha: unit, reach: num(0, 2) }), 0, 8),
  },
);

function weightOf(entry: SceneItem): number {
  if (entry.t === 'scatter') return entry.n;
  return entry.t === 'band' || entry.t === 'ridge' ? 0 : 1;
}

function drawnPointsOf(entry: SceneItem): number {
  if (entry.t !== 'group' && entry.t !== 'scatter') return 0;
  const perCopy = [...entry.items, ...(entry.lit ?? [])].reduce((sum, s) => sum + ('pts' in s ? s.pts.length : 1), 0);
  return perCopy * (entry.t === 'scatter' ? entry.n : 1);
}

/** Unique ids; a scatter's ridge must be a ridge reference made earlier. */
function crossChecked(all: readonly SceneItem[]): boolean {
  const ids = new Set<string>();
  const refs = new Set<string>();
  for (const entry of all) {
    if (entry.id !== undefined) {
      if (ids.has(entry.id)) return false;
      ids.add(entry.id);
    }
    if (entry.t === 'ridge' && entry.ref !== undefined) refs.add(entry.ref);
    if (entry.t === 'scatter' && entry.ridge !== undefined && !refs.has(entry.ridge)) return false;
  }
  return true;
}

/** A clean copy of a custom scene within every limit, or null. Never throws. */
export function readScene(value: unknown): SceneRecord | null {
  try {
    const read = fields(value, { seed: sceneSeed, sky, items }, { front: items });
    const back = read.items as SceneItem[];
    const front = (read.front as SceneItem[] | undefined) ?? [];
    const all = [...back, ...front];
    if (all.reduce((sum, entry) => sum + weightOf(entry), 0) > sceneLimits.weight) return null;
    if (all.reduce((sum, entry) => sum + drawnPointsOf(entry), 0) > sceneLimits.drawnPoints) return null;
    if (!crossChecked(all)) return null;
    const scene = { seed: read.seed, sky: read.sky, items: back } as SceneRecord;
    return front.length > 0 ? { ...scene, front } : scene;
  } catch {
    return null;
  }
}
