import { clamp } from '../document/brushHelpers';
import { CreationLoudness } from './creationLoudness';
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
