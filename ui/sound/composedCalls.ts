import type { CreationKit } from './creationKit';
import { Characters, CreationVoices, type Character, type CreationPart } from './creationVoices';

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
    voices.bell({
      pitch: k.pitch(degree),
      start: start + t * m,
      level: 0.7 * loud,
      decay: 1.4 + 0.8 * k.random(),
      bright: key.bright,
      pan: k.pan(),
    });
    const alone = !parts.some((part) => part === 'glide' || part === 'pluck' || part === 'run');
    if (alone)
      voices.bell({
        pitch: k.pitch(degree + 2),
        start: start + (t + 0.2) * m,
        level: 0.5 * loud,
        decay: 2,
        bright: key.bright,
        pan: k.pan(),
      });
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

/** The call of a living brush composed from its voices and its family's character. */
export function playComposed(kit: CreationKit, material: string): void {
  const parts = CreationVoices.get(material);
  const character = Characters.get(material);
  if (parts && character) composedFigure(kit, parts, character, familyIndex.get(material) ?? 0);
}
