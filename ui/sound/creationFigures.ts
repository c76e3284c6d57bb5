import { clamp } from '../document/brushHelpers';
import { effectOf } from '../document/materialIds';
import { soundKindOf } from '../document/soundMaterials';
import { CreationLoudness } from './creationLoudness';
import { Characters, CreationVoices, type Character, type CreationPart } from './creationVoices';
import { creationRandom } from './figureRandom';
import type { PluckKind, Voices } from './voices';
import { keyOf, worldPitch, type WorldKey } from './worldKeys';

/** What a creation figure plays with: its voices, key, loudness, tempo and the seeded draws. */
export interface CreationKit {
  readonly voices: Voices;
  readonly key: WorldKey;
  readonly start: number;
  /** The level every part's level multiplies. */
  readonly loud: number;
  /** Slower worlds stretch their calls: .75 to 1.5. */
  readonly m: number;
  readonly variant: number;
  random(): number;
  pick<T>(list: readonly T[]): T;
  pitch(degree: number): number;
  pan(): number;
  /** The world's own pluck kind by chance, else the given one. */
  kind(kind: PluckKind): PluckKind;
  run(degrees: readonly number[], gap: number, kind: PluckKind, offset?: number, scale?: number): void;
  sparkles(n: number, offset: number, low: number, high: number, span: number, scale: number): void;
}

const shifts = [0, 0, 1, -1, 2];
/** The pace the calls are written for. */
const writtenPace = 0.11;

/** One creation call: a finished stroke's material and seed at a level (0 to 1), in a world. */
export interface CreationCall {
  readonly world: string;
  readonly material: string;
  /** Audio time of the call's first note. */
  readonly start: number;
  readonly level: number;
  readonly seed: number;
  /** 0 to 59: successive calls of a material differ. */
  readonly variant: number;
}

export function creationKit(voices: Voices, { world, material, start, level, seed, variant }: CreationCall): CreationKit {
  const random = creationRandom(seed, variant);
  const key = keyOf(world);
  const loud = (CreationLoudness.get(material) ?? 0) * (0.6 + 0.4 * clamp(level)) * (0.88 + 0.24 * random());
  const m = clamp((key.pace / writtenPace) ** 0.6 * (0.9 + 0.2 * random()), 0.75, 1.5);
  const pick = <T>(list: readonly T[]): T => list[(variant + Math.floor(random() * list.length)) % list.length];
  const shift = key.lift + pick(shifts);
  const pitch = (degree: number) => worldPitch(world, degree + shift);
  const pan = () => 1.2 * random() - 0.6;
  const kind = (k: PluckKind): PluckKind => (random() < 0.35 ? key.colour : k);
  return {
    voices,
    key,
    start,
    loud,
    m,
    variant,
    random,
    pick,
    pitch,
    pan,
    kind,
    run(degrees, gap, k, offset = 0, scale = 1) {
      const chosen = kind(k);
      const n = degrees.length;
      degrees.forEach((degree, i) => {
        voices.pluck({
          pitch: pitch(degree),
          start: start + offset + i * gap * m,
          level: loud * scale * (0.75 + (0.35 * i) / n),
          kind: chosen,
          pan: pan(),
        });
      });
    },
    sparkles(n, offset, low, high, span, scale) {
      voices.sparkle({ start: start + offset, n, low, high, span: span * m, level: loud * scale, random });
    },
  };
}

const brighter = (key: WorldKey, by: number) => clamp(key.bright + by);

/** The calls written out note by note. */
const tellingFigureTable: Readonly<Record<string, (kit: CreationKit) => void>> = {
  dragon(k) {
    const { voices, start, loud, m } = k;
    voices.glide({ from: k.pitch(k.pick([2, 3])), to: k.pitch(k.pick([-4, -3])), start, length: 0.9 * m, level: loud, pan: -0.2 });
    voices.breath({ pitch: k.pitch(-6), start, length: 1.8 * m, level: 0.7 * loud });
    k.sparkles(10, 0.5, 2500, 7000, 0.6, 0.5);
  },

  fish(k) {
    const { voices, start, loud, m, key } = k;
    const n = k.pick([
      [7, 9, 11, 12],
      [6, 8, 11, 13],
      [9, 7, 11, 14],
      [7, 10, 12, 14],
    ]);
    const r = n[n.length - 1];
    voices.glide({ from: k.pitch(0), to: k.pitch(n[0]), start, length: 0.15 + 0.05 * k.random(), level: 0.7 * loud, pan: -0.3 });
    k.run(n, 0.055, k.pick<PluckKind>(['glass', 'glass', 'harp']), 0.14, 1.1);
    if (k.random() < 0.3) {
      voices.glide({ from: k.pitch(2), to: k.pitch(r - 2), start: start + 0.38, length: 0.13, level: 0.5 * loud, pan: 0.3 });
      k.run([r - 2, r, r + 1], 0.05, 'glass', 0.5, 0.9);
    }
    voices.bell({ pitch: k.pitch(r + 2), start: start + 0.4, level: 0.9 * loud, decay: 2.4, bright: brighter(key, 0.3), pan: 0.1 });
    k.sparkles(8 + Math.floor(8 * k.random()), 0.38, 3500, 11000, 0.45, 0.5);
    voices.pluck({ pitch: k.pitch(r - 3), start: start + 0.8 * m, level: 0.7 * loud, kind: 'harp', pan: 0.3 });
    voices.pluck({ pitch: k.pitch(r - 5), start: start + 0.93 * m, level: 0.6 * loud, kind: 'harp', pan: 0.3 });
    voices.breath({ pitch: k.pitch(5), start: start + 0.2, length: 1.3, level: 0.7 * loud });
  },

  rain(k) {
    const count = 3 + Math.floor(3 * k.random());
    for (let i = 0; i < count; i += 1) {
      const degree = 7 + Math.floor(7 * k.random());
      k.voices.pluck({
        pitch: k.pitch(degree),
        start: k.start + i * (0.1 + 0.14 * k.random()) * k.m,
        level: 0.6 * k.loud,
        kind: 'glass',
        decay: 0.7 + 0.5 * k.random(),
        pan: k.pan(),
      });
    }
  },

  river(k) {
    const [a, b] = k.pick([
      [3, 5],
      [2, 4],
      [4, 6],
      [5, 3],
    ]);
    k.voices.glide({ from: k.pitch(a), to: k.pitch(b), start: k.start, length: 0.4 + 0.2 * k.random(), level: 0.8 * k.loud, pan: -0.2 });
    k.voices.bell({ pitch: k.pitch(b), start: k.start + 0.35 * k.m, level: 0.6 * k.loud, decay: 1.4, bright: 0.2 });
  },

  ocean(k) {
    const { voices, start, loud, m } = k;
    const pan = k.pan();
    voices.whoosh({ start, length: 2.2 * m, centre: 700, level: 0.9 * loud, pan });
    voices.breath({ pitch: k.pitch(-6), start, length: 2.2 * m, level: 0.9 * loud });
    voices.whoosh({ start: start + 1.4 * m, length: 1.6 * m, centre: 500, level: 0.6 * loud, pan: -pan });
  },

  chain(k) {
    const degrees = k.pick([
      [4, 6, 7, 9, 11],
      [5, 7, 9, 10],
      [3, 6, 8, 9, 12],
      [4, 7, 8, 11],
    ]);
    degrees.forEach((degree, i) => {
      const at = k.start + i * 0.07 * k.m;
      const pitch = k.pitch(degree);
      k.voices.pluck({ pitch, start: at, level: 1.1 * k.loud, kind: 'wood' });
      k.voices.pluck({ pitch: 2.01 * pitch, start: at, level: 0.35 * k.loud, kind: 'glass', decay: 0.5 });
    });
  },

  butterfly(k) {
    const [a, b] = k.pick([
      [10, 12],
      [11, 13],
      [9, 12],
      [10, 14],
    ]);
    const count = 6 + Math.floor(4 * k.random());
    const side = k.random() < 0.5 ? -1 : 1;
    for (let s = 0; s < count; s += 1) {
      k.voices.pluck({
        pitch: k.pitch(s % 2 === 0 ? a : b),
        start: k.start + s * 0.06 * k.m,
        level: (0.4 + 0.04 * s) * k.loud,
        kind: 'glass',
        decay: 0.7,
        pan: side * 0.6 * (1 - (2 * s) / Math.max(1, count - 1)),
      });
    }
    k.voices.bell({
      pitch: k.pitch(b + 3),
      start: k.start + (count * 0.06 + 0.1) * k.m,
      level: 0.6 * k.loud,
      decay: 1.8,
      bright: brighter(k.key, 0.2),
    });
  },

  strobe(k) {
    const pitch = k.pitch(k.pick([5, 6]));
    for (let i = 0; i < 4; i += 1) k.voices.bell({ pitch, start: k.start + 0.5 * i, level: 0.5 * k.loud, decay: 0.5, bright: 0.6 });
  },

  lilies(k) {
    const { voices, start, loud, m, key } = k;
    voices.bell({ pitch: k.pitch(k.pick([5, 6])), start, level: 0.8 * loud, decay: 2.6, bright: 0.6, pan: -0.2 });
    voices.bell({ pitch: k.pitch(k.pick([8, 9])), start: start + 0.25 * m, level: 0.6 * loud, decay: 2.8, bright: key.bright, pan: 0.2 });
  },

  planks(k) {
    k.run(
      k.pick([
        [-1, 0, 2],
        [-2, 0, 1],
        [0, 2, 3],
      ]),
      0.16,
      'wood',
    );
  },
};
const tellingFigures = new Map(Object.entries(tellingFigureTable));

/** Contours of runs, as degrees above a family's line. */
const runShapes: readonly (readonly number[])[] = [
  [0, 2, 4],
  [0, 2, 4, 7],
  [4, 2, 0],
  [0, 4, 2, 5],
  [2, 0, 2, 4],
  [0, 1, 2, 4],
  [7, 4, 2, 0],
  [0, 2, 0, 4, 2],
];

/**
 * A call composed from its parts and its family's character: a bed of breath and whoosh from the
 * start, a line of glide, pluck, run and bell one after another, and sparkles where the line rings
 * out. `index` tells the brushes of one family apart: each sits a little apart in pitch and shape.
 */
function composedFigure(k: CreationKit, parts: readonly CreationPart[], c: Character, index: number): void {
  const { voices, start, loud, m, key } = k;
  const has = (part: CreationPart) => parts.includes(part);
  const line = c.base + (index % 3) - 1;
  const shapes = [runShapes[index % runShapes.length], runShapes[(index + 3) % runShapes.length]];
  let t = 0;
  let last = line;

  if (has('glide')) {
    const from = line + k.pick([0, 2]);
    const to = from + c.rise * k.pick([4, 5, 7]);
    const length = 0.25 + 0.15 * k.random();
    voices.glide({ from: k.pitch(from), to: k.pitch(to), start, length: length * m, level: 0.8 * loud, pan: k.pan() });
    t += 0.8 * length;
    last = to;
  }
  if (has('breath')) voices.breath({ pitch: k.pitch(line - 5), start, length: (1.1 + 0.5 * k.random()) * m, level: 0.6 * loud });
  if (has('whoosh')) {
    const length = (0.8 + 0.6 * k.random()) * m;
    voices.whoosh({ start: start + 0.04 * m, length, centre: c.centre * (0.85 + 0.3 * k.random()), level: 0.55 * loud, pan: k.pan() });
  }
  if (has('pluck')) {
    last = has('glide') ? last : line + k.pick([0, 2, 4]);
    voices.pluck({ pitch: k.pitch(last), start: start + t * m, level: 0.95 * loud, kind: k.kind(c.kind), pan: k.pan() });
    t += 0.14;
  }
  if (has('run')) {
    const degrees = k.pick(shapes).map((step) => last + step);
    k.run(degrees, c.gap, c.kind, t * m, 0.85);
    t += degrees.length * c.gap;
    last = degrees[degrees.length - 1];
  }
  const ringsAt = t;
  if (has('bell')) {
    const degree = last + k.pick([2, 3, 5]);
    voices.bell({ pitch: k.pitch(degree), start: start + t * m, level: 0.7 * loud, decay: 1.4 + 0.8 * k.random(), bright: key.bright, pan: k.pan() });
    const alone = !parts.some((part) => part === 'glide' || part === 'pluck' || part === 'run');
    if (alone) voices.bell({ pitch: k.pitch(degree + 2), start: start + (t + 0.2) * m, level: 0.5 * loud, decay: 2, bright: key.bright, pan: k.pan() });
  }
  if (has('sparkles')) k.sparkles(5 + Math.floor(5 * k.random()), Math.max(0.05, ringsAt) * m, c.band[0], c.band[1], 0.5, 0.45);
}

/** Each living brush's place among the brushes of its family, counted in registry order. */
const familyIndex: ReadonlyMap<string, number> = (() => {
  const seen = new Map<Character, number>();
  const index = new Map<string, number>();
  for (const [id, character] of Characters) {
    const i = seen.get(character) ?? 0;
    seen.set(character, i + 1);
    index.set(id, i);
  }
  return index;
})();

/** The band of an effect's four ticks in Hz: the sparkle's own, where hearing is keenest. */
const effectBand = [3000, 9000] as const;

/** The call of a finished stroke, in the world's key; sounds, letters and colour play nothing here. */
export function playCreation(voices: Voices, call: CreationCall): void {
  const { material } = call;
  if (soundKindOf(material) !== undefined) return;
  const kit = creationKit(voices, call);
  if (effectOf(material) !== null) {
    kit.sparkles(4, 0, effectBand[0], effectBand[1], 0.35, 0.4);
    return;
  }
  const telling = tellingFigures.get(material);
  if (telling) {
    telling(kit);
    return;
  }
  const parts = CreationVoices.get(material);
  const character = Characters.get(material);
  if (parts && character) composedFigure(kit, parts, character, familyIndex.get(material) ?? 0);
}
