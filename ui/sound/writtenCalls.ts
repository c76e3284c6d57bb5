import { clamp } from '../document/brushHelpers';
import type { CreationKit } from './creationKit';
import type { PluckKind } from './voices';
import type { WorldKey } from './worldKeys';

const brighter = (key: WorldKey, by: number) => clamp(key.bright + by);

/** The creation calls written out note by note. */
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
export const tellingFigures: ReadonlyMap<string, (kit: CreationKit) => void> = new Map(Object.entries(tellingFigureTable));
