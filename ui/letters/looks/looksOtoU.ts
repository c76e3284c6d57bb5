import { mixColour } from '../../document/brushHelpers';
import { ovalPoints } from '../../brushes/kit/drawing';
import {
  ageOf,
  at,
  chunkedStroke,
  cycle,
  discs,
  each,
  runEnds,
  glowStroke,
  marks,
  newDots,
  offsetStroke,
  rand,
  stroke,
  type LookFrame,
} from '../lookContext';
import { traceRuns, type LetterTrace } from '../letterTrace';
import { grown, repeating, type LetterLook } from './lookKit';

/** Orbit: fine ring letters with nodes, beads running along and moons circling the letter. */
const orbit: LetterLook = {
  colour: 0x6a6ee0,
  moving: false,
  ink(f) {
    stroke(f.ink, f.trace, 0.75 * f.w, 0x1f2a80, 0.5);
    stroke(f.ink, f.trace, 0.4 * f.w, 0x6a76e8);
    stroke(f.ink, f.trace, 0.14 * f.w, 0xdde2ff, 0.9);
    const ends = runEnds(f.trace);
    discs(f.ink, ends, 0.85 * f.w, 0x2a348f);
    discs(f.ink, ends, 0.85 * f.w, 0xb6c4ff, 1, 1.8);
    discs(f.ink, ends, 0.22 * f.w, 0xffffff, 1, 0, 0.25 * f.w);
  },
  fx(f) {
    const { length } = f.trace;
    const beads = Math.max(1, Math.round(length / 120));
    for (let k = 0; k < beads; k++) {
      const dot = at(f, ((30 + 30 * rand(f, k, 0)) * f.time + (k * length) / beads) % Math.max(1, length));
      f.fx.put('glow', dot.x, dot.y, 4 * f.w, 4 * f.w, 0.7, 0x8c96ff);
      f.fx.put('dot', dot.x, dot.y, 1.1 * f.w, 1.1 * f.w, 1, 0xfff3c4);
      f.fx.put('ring', dot.x, dot.y, 2.4 * f.w, 2.4 * f.w, 0.6, 0xfff3c4);
    }
    if (!f.lead) return;
    const moons = [0xffe49a, 0xb6c4ff, 0xffb0c8];
    for (let k = 0; k < 3; k++) {
      const radius = Math.max(24, f.letter.r * (1.05 + 0.18 * k));
      const flat = 0.36 + 0.12 * k;
      const tilt = -0.5 + 0.9 * k;
      f.g.poly(ovalPoints(f.letter.cx, f.letter.cy, radius, radius * flat, tilt, 48)).stroke({ width: 1.2, color: 0x6a6ee0, alpha: 0.35 });
      const a = (0.6 + 0.35 * k) * (1 + 3 * f.burst) * f.time + 2.1 * k;
      const u = radius * Math.cos(a);
      const v = radius * flat * Math.sin(a);
      const size = Math.max(4, 0.9 * f.w);
      f.fx.put(
        'dot',
        f.letter.cx + u * Math.cos(tilt) - v * Math.sin(tilt),
        f.letter.cy + u * Math.sin(tilt) + v * Math.cos(tilt),
        size,
        size,
        1,
        moons[k],
        0,
        true,
      );
    }
  },
};

const petalColours = [0xf4a8c0, 0xf8c4d4, 0xee88aa, 0xffd8e2];

/** Petals: a thin stem set with petals, blossoms opening and petals falling in the breeze. */
const petals: LetterLook = {
  colour: 0xf09ab8,
  moving: false,
  ink(f) {
    stroke(f.ink, f.trace, 0.5 * f.w, 0x4e8a4a, 0.95);
    const placed: { x: number; y: number; angle: number; colour: number }[] = [];
    each(f, 0.9 * f.w, (dot, n) => {
      const angle = Math.atan2(dot.ty, dot.tx) + (n % 2 ? 0.75 : -0.75);
      placed.push({ x: dot.x, y: dot.y, angle, colour: petalColours[Math.floor(rand(f, n, 0) * petalColours.length)] });
    });
    for (const colour of petalColours) {
      const mine = placed.filter((p) => p.colour === colour);
      for (const p of mine)
        f.ink.poly(
          ovalPoints(p.x + Math.cos(p.angle) * 1.2 * f.w, p.y + Math.sin(p.angle) * 1.2 * f.w, 1.2 * f.w, 0.375 * f.w, p.angle, 10),
        );
      if (mine.length > 0) f.ink.fill({ color: colour });
    }
    for (const p of placed) f.ink.moveTo(p.x, p.y).lineTo(p.x + Math.cos(p.angle) * 1.9 * f.w, p.y + Math.sin(p.angle) * 1.9 * f.w);
    if (placed.length > 0) f.ink.stroke({ width: Math.max(0.6, 0.08 * f.w), color: 0xffffff, alpha: 0.8 });
  },
  fx(f) {
    each(f, 26, (dot, n) => {
      if (n % 3) return;
      const open = grown(ageOf(f, dot), 500 * rand(f, n, 1), 1000);
      if (open <= 0) return;
      const size = 2.2 * f.w * open;
      for (let k = 0; k < 5; k++) {
        const a = (2 * Math.PI * k) / 5 + 0.2 * f.time + n;
        f.fx.put(
          'petal',
          dot.x + Math.cos(a) * 0.5 * size,
          dot.y + Math.sin(a) * 0.5 * size,
          0.6 * size,
          size,
          1,
          petalColours[k % 4],
          a + Math.PI / 2,
        );
      }
      f.fx.put('dot', dot.x, dot.y, 0.45 * size, 0.45 * size, 1, 0xf6c447);
    });
    repeating(
      f,
      14,
      1,
      (n) => 4 + 3 * rand(f, n, 2),
      (dot, u, n) => {
        const flutter = Math.sin(9 * u + n);
        f.fx.put(
          'petal',
          dot.x + 26 * u + 4 * flutter,
          dot.y + 80 * u,
          0.7 * f.w,
          1.1 * f.w,
          Math.sin(Math.PI * u),
          petalColours[n % 4],
          2 * flutter,
        );
      },
    );
    newDots(f, 700, 8, (dot, age, n) =>
      f.fx.put('petal', dot.x + 6 * age, dot.y + 40 * age, 0.6 * f.w, f.w, 1 - age, petalColours[n % 4], 3 * age),
    );
  },
};

/** The trace between two distances. */
function section(trace: LetterTrace, from: number, to: number): LetterTrace {
  return { dots: trace.dots.filter((dot) => dot.s >= from && dot.s <= to), length: Math.max(0, to - from) };
}

/** Quicksilver: heavy liquid chrome with a sheen, a running band of light and rolling pearls. */
const quicksilver: LetterLook = {
  colour: 0xaab6c8,
  moving: true,
  ink(f) {
    const t = 1.4 * f.w;
    stroke(f.ink, f.trace, 1.35 * t, 0x2f3644, 0.95);
    chunkedStroke(f.ink, f.trace, t, (dot) =>
      mixColour(0x7d8ba2, 0xf6f9ff, 0.5 + 0.5 * Math.sin(0.08 * dot.s + 0.8 * f.time + 2 * dot.ny)),
    );
    const long = traceRuns(f.trace).filter(([first, last]) => last - first >= 2);
    for (const [first, last] of long) {
      offsetStroke(f.ink, { dots: f.trace.dots.slice(first, last + 1), length: f.trace.length }, -0.27 * t, 0.24 * t, 0xffffff, 0.8);
    }
    const band = ((95 * f.time) % (f.trace.length + 44)) - 22;
    const lit = section(f.trace, band - 22, band + 22);
    if (lit.dots.length > 1) stroke(f.ink, lit, 0.85 * t, 0xffffff, 0.85);
  },
  fx(f) {
    const { length } = f.trace;
    const pearls = Math.max(1, Math.round(length / 150));
    for (let k = 0; k < pearls; k++) {
      const dot = at(f, ((24 + 18 * rand(f, k, 0)) * f.time + (k * length) / pearls) % Math.max(1, length));
      const a = f.w * (2.3 + 0.4 * Math.sin(2 * f.time + k));
      f.fx.put('dot', dot.x, dot.y, 1.2 * a, 1.2 * a, 1, 0x2f3644);
      f.fx.put('dot', dot.x, dot.y, a, a, 1, 0xc8d2e2);
      f.fx.put('dot', dot.x - 0.2 * a, dot.y - 0.2 * a, 0.34 * a, 0.34 * a, 1, 0xffffff);
    }
    const band = at(f, ((95 * f.time) % (length + 44)) - 22);
    f.fx.put('star', band.x, band.y, 4 * f.w, 4 * f.w, 0.9, 0xffffff, 0, true);
  },
};

/** Rune: carved runes with studs that glow as if woken, embers rising. */
const rune: LetterLook = {
  colour: 0xe0a030,
  moving: true,
  ink(f) {
    const p = 0.55 + 0.35 * Math.sin(1.4 * f.time) + 0.5 * f.burst;
    stroke(f.ink, f.trace, 2 * f.w, 0x7d7060, 0.35);
    stroke(f.ink, f.trace, 1.5 * f.w, 0x2a2118);
    glowStroke(f.ink, f.trace, 0.8 * f.w, 0xf0a020, p, 3.4);
    stroke(f.ink, f.trace, 0.55 * f.w, mixColour(0xb86a10, 0xffc850, Math.min(1, p)));
    stroke(f.ink, f.trace, 0.18 * f.w, 0xfff0c0, Math.min(1, 0.85 * p));
    const ends = runEnds(f.trace);
    discs(f.ink, ends, 0.8 * f.w, 0x2a2118);
    discs(f.ink, ends, 0.35 * f.w, 0xffc850);
  },
  fx(f) {
    const glow = at(f, (70 * f.time) % Math.max(1, f.trace.length));
    f.fx.put('glow', glow.x, glow.y, 8 * f.w, 8 * f.w, 0.6, 0xffb030, 0, true);
    repeating(
      f,
      12,
      0.6,
      (n) => 1.8 + 1.6 * rand(f, n, 0),
      (dot, u) => f.fx.put('dot', dot.x, dot.y - 36 * u, 0.35 * f.w, 0.35 * f.w, 1 - u, 0xffc850, 0, true),
    );
    if (f.burst > 0) each(f, 20, (dot) => f.fx.put('glow', dot.x, dot.y, 6 * f.w, 6 * f.w, f.burst, 0xffb030, 0, true));
  },
};

const stars = (f: LookFrame) => marks(f.trace, 0.3, 26, 3, 48);

/** Starlight: a constellation of stars joined by thin lines, a shooting star crossing now and then. */
const starlight: LetterLook = {
  colour: 0xf0c850,
  moving: false,
  ink(f) {
    stroke(f.ink, f.trace, 0.36 * f.w, 0x3a48a8, 0.85);
    discs(f.ink, stars(f), 1.05 * f.w, 0x1c2670, 0.94);
  },
  fx(f) {
    stars(f).forEach((star, k) => {
      const a = 0.7 + 0.3 * Math.sin(2.4 * f.time + 2.3 * k);
      const size = f.w * (1.7 + 0.8 * rand(f, k, 0)) * (0.85 + 0.3 * a);
      f.fx.put('glow', star.x, star.y, 2.4 * size, 2.4 * size, 0.5 * a, 0xffd766, 0, true);
      f.fx.put('star', star.x, star.y, size, size, a, 0xfff0b0, 0.3 * f.time + k);
    });
    const shooting = cycle(f, 6.5);
    if (!f.lead || f.reduced || shooting.u >= 0.22) return;
    const u = shooting.u / 0.22;
    const { cx, cy, r } = f.letter;
    const from = { x: cx - 1.4 * r, y: cy - 1.1 * r };
    const to = { x: cx + 1.4 * r, y: cy + 0.6 * r };
    for (let k = 0; k < 9; k++) {
      const v = u - 0.03 * k;
      if (v < 0) break;
      f.fx.put(
        'glow',
        from.x + (to.x - from.x) * v,
        from.y + (to.y - from.y) * v,
        (1.6 - 0.15 * k) * f.w,
        (1.6 - 0.15 * k) * f.w,
        0.9 * (1 - k / 9),
        0xfff0b0,
        0,
        true,
      );
    }
  },
};

/** Tide: deep and bright water strokes with waves running along, ripples, crests and bubbles. */
const tide: LetterLook = {
  colour: 0x2a86d8,
  moving: true,
  ink(f) {
    stroke(f.ink, f.trace, 1.7 * f.w, 0x15518f, 0.95);
    stroke(f.ink, f.trace, 1.3 * f.w, 0x2a86d8);
    offsetStroke(f.ink, f.trace, (dot) => 0.28 * f.w * Math.sin(0.09 * dot.s - 3 * f.time), 0.42 * f.w, 0xa6e4ff, 0.9);
    offsetStroke(f.ink, f.trace, (dot) => 0.3 * f.w * Math.sin(0.09 * dot.s - 3 * f.time + 2.4), 0.2 * f.w, 0xffffff, 0.6);
  },
  fx(f) {
    repeating(
      f,
      16,
      0.6,
      (n) => 2.2 + 1.5 * rand(f, n, 0),
      (dot, u) => {
        const size = f.w * (1.5 + 8 * u);
        f.fx.put('ring', dot.x, dot.y, size, 0.6 * size, 0.7 * (1 - u), 0x7fc6f2);
      },
    );
    each(f, 8, (dot) => {
      const wave = Math.sin(0.09 * dot.s - 3 * f.time);
      if (wave > 0.8)
        f.fx.put(
          'dot',
          dot.x + dot.nx * 0.28 * f.w * wave,
          dot.y + dot.ny * 0.28 * f.w * wave,
          0.35 * f.w,
          0.35 * f.w,
          (wave - 0.8) / 0.2,
          0xffffff,
        );
    });
    repeating(
      f,
      26,
      1,
      (n) => 2.5 + 2 * rand(f, n, 1),
      (dot, u, n) => {
        const size = 0.5 * f.w * (0.6 + rand(f, n, 2));
        f.fx.put('bubble', dot.x + 4 * Math.sin(5 * u + n), dot.y - 36 * u, size, size, 1 - u, 0xcdf0ff);
      },
    );
    newDots(f, 600, 7, (dot, age) =>
      f.fx.put('drop', dot.x + 8 * age, dot.y - 24 * Math.sin(Math.PI * age), 0.4 * f.w, 0.5 * f.w, 1 - age, 0x7fc6f2),
    );
  },
};

const gemColours = [0x7dff6a, 0xff5ad0, 0x4de6ff, 0xffe85a];

/** The gems set beside an ultraviolet line. */
function gems(f: LookFrame): { x: number; y: number; size: number; colour: number; bucket: number }[] {
  const out: { x: number; y: number; size: number; colour: number; bucket: number }[] = [];
  each(f, 9, (dot, n) => {
    const count = 1 + Math.floor(2.2 * rand(f, n, 0));
    for (let k = 0; k < count; k++) {
      const a = 2 * Math.PI * rand(f, n, 3 * k + 1);
      const reach = f.w * (1.6 + 3.8 * rand(f, n, 3 * k + 2));
      out.push({
        x: dot.x + Math.cos(a) * reach,
        y: dot.y + Math.sin(a) * reach,
        size: f.w * (0.22 + 0.5 * rand(f, n, 3 * k + 3)),
        colour: gemColours[Math.floor(rand(f, n, 20 + k) * gemColours.length)],
        bucket: n,
      });
    }
  });
  return out;
}

/** Ultraviolet: stencil letters under blacklight, splattered with glowing gems of paint. */
const ultraviolet: LetterLook = {
  colour: 0xa050f0,
  moving: true,
  ink(f) {
    glowStroke(f.ink, f.trace, 1.6 * f.w, 0xa050f0, 0.85 + 0.15 * Math.sin(1.3 * f.time), 3.4);
    stroke(f.ink, f.trace, 1.6 * f.w, 0x2a1054);
    stroke(f.ink, f.trace, 1.05 * f.w, 0x8a3df0, 0.95);
    stroke(f.ink, f.trace, 0.4 * f.w, 0xeed2ff, 0.9);
    const all = gems(f);
    for (const colour of gemColours) {
      for (const gem of all) if (gem.colour === colour) f.ink.circle(gem.x, gem.y, gem.size);
      if (all.some((gem) => gem.colour === colour)) f.ink.fill({ color: colour });
    }
  },
  fx(f) {
    const buckets = Math.max(1, Math.ceil(f.trace.length / 18));
    const lit = Math.floor(3 * f.time) % buckets;
    for (const gem of gems(f)) {
      if (Math.floor((gem.bucket * 9) / 18) === lit) f.fx.put('glow', gem.x, gem.y, 6 * gem.size, 6 * gem.size, 0.8, gem.colour, 0, true);
    }
    each(f, 34, (dot) => f.fx.put('glow', dot.x, dot.y, 10 * f.w, 10 * f.w, 0.13, 0xb070ff));
  },
};

export const looksOtoU = {
  'text-o': orbit,
  'text-p': petals,
  'text-q': quicksilver,
  'text-r': rune,
  'text-s': starlight,
  'text-t': tide,
  'text-u': ultraviolet,
};
