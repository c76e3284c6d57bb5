import { clamp, mixColour } from '../../document/brushHelpers';
import {
  ageOf,
  at,
  discs,
  each,
  glowStroke,
  hsl,
  marks,
  runEnds,
  newDots,
  offsetStroke,
  rand,
  ribbon,
  stroke,
  type LookFrame,
} from '../lookContext';
import type { TraceDot } from '../letterTrace';
import { ease, grown, gradient, repeating, stepped, type LetterLook } from './lookKit';

/** Aurora: broad downstrokes in ribbons of shifting green-blue light, curtains and rising stars. */
const aurora: LetterLook = {
  colour: 0x45c9a4,
  moving: true,
  ink(f) {
    const q = (dot: TraceDot) => stepped(150 + 85 * (0.5 + 0.5 * Math.sin(0.02 * dot.s - 0.5 * f.time)), 4);
    const broad = (dot: TraceDot) => 0.3 + 1.15 * Math.max(0, dot.ty) ** 0.8;
    ribbon(
      f.ink,
      f.trace,
      (dot) => 1.6 * f.w * broad(dot),
      (dot) => hsl(q(dot), 0.7, 0.34),
    );
    ribbon(
      f.ink,
      f.trace,
      (dot) => 0.8 * f.w * broad(dot),
      (dot) => hsl(q(dot), 0.85, 0.74),
    );
    stroke(f.ink, f.trace, 0.22 * f.w, 0xffffff, 0.55);
  },
  fx(f) {
    const q = (dot: TraceDot) => 150 + 85 * (0.5 + 0.5 * Math.sin(0.02 * dot.s - 0.5 * f.time));
    each(f, 9, (dot, n) => {
      const tall = (34 + 40 * rand(f, n, 0)) * (1 + 0.8 * f.burst + 0.7 * clamp(1 - ageOf(f, dot) / 900));
      const sway = 6 * Math.sin(0.9 * f.time + 0.55 * n);
      const alpha = 0.2 + 0.1 * Math.sin(1.2 * f.time + 0.8 * n) + 0.15 * f.burst;
      f.fx.put('glow', dot.x + sway, dot.y - tall / 2, 2.6 * f.w, tall, alpha, hsl(q(dot), 0.85, 0.6));
    });
    each(f, 30, (dot, n) => {
      const r = (0.12 * f.time + rand(f, n, 1)) % 1;
      const size = f.w * (0.9 + rand(f, n, 2));
      f.fx.put('star', dot.x, dot.y - 46 * r, size, size, 0.8 * Math.sin(Math.PI * r), hsl(q(dot) + 30, 0.8, 0.8), 0, true);
    });
    newDots(f, 700, 6, (dot, age) => f.fx.put('glow', dot.x, dot.y - 14 * age, 3.4 * f.w, 3.4 * f.w, 0.45 * (1 - age), 0x45c9a4, 0, true));
  },
};

/** Bubble: a hollow balloon outline with a shine, shedding bubbles that rise and pop. */
const bubble: LetterLook = {
  colour: 0x7ec8e8,
  moving: true,
  ink(f) {
    stroke(f.ink, f.trace, 1.9 * f.w, 0xdff4ff, 0.38);
    stroke(f.ink, f.trace, 1.05 * f.w, 0xffe3f6, 0.2);
    for (const side of [1, -1]) offsetStroke(f.ink, f.trace, side * 0.95 * f.w, 2.6, 0x4d8fd0, 0.95);
    discs(f.ink, runEnds(f.trace), 0.95 * f.w, 0x4d8fd0, 0.95, 2.2);
    offsetStroke(f.ink, f.trace, -0.475 * f.w, 0.22 * f.w, 0xffffff, 0.85);
    each(f, 40, (dot, n) => {
      f.ink
        .circle(dot.x + dot.nx * 0.38 * f.w, dot.y + dot.ny * 0.38 * f.w, 2.4)
        .fill({ color: hsl(190 + 120 * Math.sin(n + 0.4 * f.time), 0.8, 0.75) });
    });
  },
  fx(f) {
    repeating(
      f,
      22,
      1,
      (n) => 5 + 4 * rand(f, n, 0),
      (dot, u, n) => {
        const x = dot.x + 9 * Math.sin(6 * u + n);
        const y = dot.y - f.w - u * (50 + 30 * rand(f, n, 1));
        const size = (9 + 13 * rand(f, n, 2)) * ease(8 * u);
        const colour = hsl(180 + 160 * u + 40 * n, 0.7, 0.8);
        if (u < 0.9) f.fx.put('bubble', x, y, size, size, 0.9, colour);
        else f.fx.put('ring', x, y, size * (1 + 12 * (u - 0.9)), size * (1 + 12 * (u - 0.9)), 0.8 * (1 - (u - 0.9) / 0.1), colour);
      },
    );
    newDots(f, 700, 9, (dot, age, n) => {
      const size = 5 + 7 * rand(f, n, 3);
      f.fx.put('bubble', dot.x, dot.y - 24 * age, size, size, 1 - age, 0xdff4ff);
    });
  },
};

/** The pads of a circuit: run ends and turns at least 22 px apart. */
const circuitPads = (f: LookFrame) => marks(f.trace, 0.25, 22);

/** Circuit: square traces with pads, signals running along them. */
const circuit: LetterLook = {
  colour: 0x35d08a,
  moving: false,
  ink(f) {
    stroke(f.ink, f.trace, 0.95 * f.w, 0x0f4a30, 0.9);
    stroke(f.ink, f.trace, 0.6 * f.w, 0x1f8a5a);
    stroke(f.ink, f.trace, 0.18 * f.w, 0xc8ffe0, 0.8);
    const pads = circuitPads(f);
    discs(f.ink, pads, 0.95 * f.w, 0x0f4a30);
    discs(f.ink, pads, 0.95 * f.w, 0x1f8a5a, 1, 2.2);
    discs(f.ink, pads, 0.34 * f.w, 0x07140d);
  },
  fx(f) {
    const { length } = f.trace;
    const signals = Math.max(1, Math.round(length / 90));
    const heads: TraceDot[] = [];
    for (let k = 0; k < signals; k++) {
      const position = (110 * f.time + (k * length) / signals + 30 * rand(f, k, 0)) % (length + 40);
      for (let j = 0; j < 12; j++) {
        const s = position - 4 * j;
        if (s < 0 || s > length) continue;
        const dot = at(f, s);
        const o = 1 - j / 12;
        f.fx.put('glow', dot.x, dot.y, f.w * (1 + 2.6 * o), f.w * (1 + 2.6 * o), 0.8 * o, mixColour(0x1f8a5a, 0x9dffc4, o), 0, true);
        if (j === 0) {
          f.fx.put('chip', dot.x, dot.y, 0.8 * f.w, 0.8 * f.w, 1, 0xffffff, Math.atan2(dot.ty, dot.tx));
          heads.push(dot);
        }
      }
    }
    circuitPads(f).forEach((pad, k) => {
      if (heads.some((head) => Math.hypot(head.x - pad.x, head.y - pad.y) < 22))
        f.fx.put('glow', pad.x, pad.y, 5 * f.w, 5 * f.w, 0.8, 0x9dffc4, 0, true);
      const blink = 0.5 + 0.5 * Math.sin(2.2 * f.time + 1.7 * k);
      f.fx.put('dot', pad.x, pad.y, 0.5 * f.w, 0.5 * f.w, 0.25 + 0.75 * blink, 0x9dffc4);
    });
  },
};

/** The cells a pixel look draws: the glyph's, or the hand's dots snapped to a grid. */
function pixelCells(f: LookFrame): { cells: readonly { x: number; y: number }[]; size: number } {
  if (f.cells && f.pitch) return { cells: f.cells, size: 0.84 * f.pitch };
  const grid = Math.max(5, Math.round(1.15 * f.w));
  const seen = new Set<string>();
  const cells: { x: number; y: number }[] = [];
  for (const dot of f.trace.dots) {
    const x = Math.round(dot.x / grid) * grid;
    const y = Math.round(dot.y / grid) * grid;
    const key = `${x},${y}`;
    if (seen.has(key)) continue;
    seen.add(key);
    cells.push({ x, y });
  }
  return { cells, size: 0.84 * grid };
}

/** Digital: square pixels that light up under a scan line running down the letter. */
const digital: LetterLook = {
  colour: 0x4a7cf0,
  moving: true,
  ink(f) {
    const { cells, size } = pixelCells(f);
    const top = f.letter.cy - f.letter.h / 2;
    const scan = top + f.letter.h * ((f.time / 2.5) % 1);
    const reach = Math.max(size, 0.3 * f.letter.h);
    const near = cells.map((c) => clamp(1 - Math.abs(c.y - scan) / reach));
    for (const c of cells) f.ink.rect(c.x - (size + 2.4) / 2, c.y - (size + 2.4) / 2, size + 2.4, size + 2.4);
    f.ink.fill({ color: 0x0b1a4a, alpha: 0.85 });
    cells.forEach((c, i) =>
      f.ink.rect(c.x - size / 2, c.y - size / 2, size, size).fill({ color: mixColour(0x2f5bd8, 0x9ff0ff, 0.8 * near[i]) }),
    );
    cells.forEach((c, i) =>
      f.ink.rect(c.x - 0.3 * size, c.y - 0.3 * size, 0.6 * size, 0.6 * size).fill({ color: 0xe8fbff, alpha: 0.55 + 0.4 * near[i] }),
    );
  },
  fx(f) {
    const { cells, size } = pixelCells(f);
    cells.forEach((c, n) => {
      const own = (f.time / (2.6 + 0.4 * (n % 5)) + rand(f, n, 0)) % 1;
      if (own < 0.07) f.fx.put('chip', c.x, c.y, size, size, 1 - own / 0.07, 0xffffff);
      if (rand(f, n, 1) < 0.22) {
        const u = (f.time / (2 + 2 * rand(f, n, 2)) + rand(f, n, 3)) % 1;
        f.fx.put('chip', c.x, c.y + 56 * u, 0.4 * size, 0.4 * size, 0.8 * (1 - u), 0x6fa8ff);
      }
      if (f.burst > 0) f.fx.put('glow', c.x, c.y, 3 * size, 3 * size, 0.5 * f.burst, 0x7fc0ff, 0, true);
    });
    if (f.live && f.head && !f.lettered) f.fx.put('chip', f.head.x, f.head.y, 1.4 * f.w, 1.4 * f.w, 1, 0xffffff);
  },
};

const emberHeat: readonly (readonly [number, number])[] = [
  [0, 0x8a2208],
  [0.5, 0xf0701c],
  [0.8, 0xffc040],
  [1, 0xfff6d0],
];

/** Ember: flickering flame strokes of glowing coal throwing embers. */
const ember: LetterLook = {
  colour: 0xf08c2e,
  moving: true,
  ink(f) {
    glowStroke(f.ink, f.trace, 1.6 * f.w, 0xff7a1a, 0.9 + 0.1 * Math.sin(3 * f.time), 3.2);
    const t = (dot: TraceDot) => f.w * (1.15 + 0.5 * Math.sin(0.07 * dot.s - 5 * f.time) + 0.25 * Math.sin(0.19 * dot.s + 3.3 * f.time));
    const heat = (dot: TraceDot) =>
      0.32 + 0.12 * Math.sin(2.2 * f.time + 0.07 * dot.s) + 0.5 * clamp(1 - ageOf(f, dot) / 2400) + 0.2 * f.burst;
    ribbon(
      f.ink,
      f.trace,
      (dot) => 1.15 * t(dot),
      (dot) => gradient(emberHeat, stepped(heat(dot), 1 / 24)),
    );
    ribbon(f.ink, f.trace, (dot) => 0.5 * t(dot), 0xfff0b8, 0.8);
  },
  fx(f) {
    repeating(
      f,
      7,
      0.6,
      (n) => 1.4 + 1.8 * rand(f, n, 0),
      (dot, u, n) => {
        const rise = 28 + 44 * rand(f, n, 1);
        const size = 0.5 * f.w * (1 - u);
        f.fx.put('dot', dot.x + 4 * Math.sin(3 * u + n), dot.y - rise * u, size, size, 1 - u, mixColour(0xffe39a, 0xff4a10, u), 0, true);
      },
    );
    each(f, 18, (dot, n) => f.fx.put('glow', dot.x, dot.y, 5 * f.w, 7 * f.w, 0.13 + 0.08 * Math.sin(2.6 * f.time + n), 0xff7a1a, 0, true));
    newDots(f, 600, 5, (dot, age) => f.fx.put('dot', dot.x, dot.y - 36 * age, 0.4 * f.w, 0.4 * f.w, 1 - age, 0xffe9a8, 0, true));
  },
};

/** Frost: crystalline strokes with diamonds, ice needles growing out, twinkles and drifting flakes. */
const frost: LetterLook = {
  colour: 0x8ccdf0,
  moving: false,
  ink(f) {
    stroke(f.ink, f.trace, 1.7 * f.w, 0x4f96d0, 0.95);
    stroke(f.ink, f.trace, 1.25 * f.w, 0xd6efff);
    offsetStroke(f.ink, f.trace, 0.32 * f.w, 0.42 * f.w, 0xffffff, 0.95);
    offsetStroke(f.ink, f.trace, -0.38 * f.w, 0.3 * f.w, 0x8cc4ec, 0.9);
    each(f, 26, (dot, n) => {
      if (n % 2) return;
      const up = 0.55 * f.w;
      const side = 0.33 * f.w;
      f.ink.poly([
        dot.x + dot.nx * up,
        dot.y + dot.ny * up,
        dot.x + dot.tx * side,
        dot.y + dot.ty * side,
        dot.x - dot.nx * up,
        dot.y - dot.ny * up,
        dot.x - dot.tx * side,
        dot.y - dot.ty * side,
      ]);
    });
    f.ink.fill({ color: 0xffffff, alpha: 0.8 });
  },
  fx(f) {
    each(f, 24, (dot, n) => {
      const growth = grown(ageOf(f, dot), 500 * rand(f, n, 0), 1700);
      if (growth <= 0) return;
      for (const side of [1, -1]) {
        const long = (10 + 10 * rand(f, n, side + 2)) * growth;
        const nx = dot.nx * side;
        const ny = dot.ny * side;
        const base = { x: dot.x + nx * 0.9 * f.w, y: dot.y + ny * 0.9 * f.w };
        const tip = { x: base.x + nx * long, y: base.y + ny * long };
        const barb = { x: base.x + nx * long * 0.55, y: base.y + ny * long * 0.55 };
        f.g.moveTo(base.x, base.y).lineTo(tip.x, tip.y);
        for (const turn of [1, -1])
          f.g
            .moveTo(barb.x, barb.y)
            .lineTo(barb.x + (nx * 0.5 + dot.tx * turn * 0.5) * long * 0.4, barb.y + (ny * 0.5 + dot.ty * turn * 0.5) * long * 0.4);
        if (rand(f, n, side + 5) < 0.4) {
          const r = growth;
          f.fx.put('flake', tip.x, tip.y, 10 * r + 5, 10 * r + 5, 0.9, 0x8ec6ee, f.time * 0.6 + n);
        }
      }
    });
    f.g.stroke({ width: 1.4, color: 0x6fb3e6 });
    each(f, 16, (dot, n) =>
      f.fx.put('star', dot.x, dot.y, 2.8 * f.w, 2.8 * f.w, 0.3 + 0.5 * (0.5 + 0.5 * Math.sin(2.3 * f.time + 1.9 * n)), 0xffffff, 0, true),
    );
    repeating(
      f,
      14,
      1,
      (n) => 3 + 3 * rand(f, n, 7),
      (dot, u) => f.fx.put('dot', dot.x, dot.y + 46 * u, 0.5 * f.w, 0.5 * f.w, 0.8 * (1 - u), 0xcfeeff),
    );
  },
};

/** Gothic: a broad nib at .75 rad with diamond serifs, a shimmering gold hairline and candle glow. */
const gothic: LetterLook = {
  colour: 0x8a5ac8,
  moving: true,
  ink(f) {
    const nib = (dot: TraceDot) => f.w * (0.2 + 1.35 * Math.abs(Math.sin(Math.atan2(dot.ty, dot.tx) - 0.75)));
    ribbon(f.ink, f.trace, (dot) => 1.3 * nib(dot) + 3.2, 0xb49aec, 0.9, false);
    ribbon(f.ink, f.trace, (dot) => 1.3 * nib(dot), 0x1c0e34, 1, false);
    ribbon(f.ink, f.trace, (dot) => 0.5 * nib(dot), 0x4e2c82, 0.75, false);
    const ends = runEnds(f.trace);
    const d = 1.05 * f.w;
    for (const end of ends) f.ink.poly([end.x, end.y - d, end.x + d, end.y, end.x, end.y + d, end.x - d, end.y]);
    f.ink.fill({ color: 0x24123e });
    discs(f.ink, ends, 0.21 * f.w, 0xf0c850);
    stroke(f.ink, f.trace, 0.16 * f.w, 0xf0c850, 0.5 * (0.75 + 0.25 * Math.sin(7 * f.time) * Math.sin(2.3 * f.time)));
  },
  fx(f) {
    each(f, 14, (dot, n) => {
      const flicker = 0.6 + 0.4 * Math.sin(f.time * (5 + 3 * rand(f, n, 0)) + 2 * n) * Math.sin(1.7 * f.time + n);
      f.fx.put('glow', dot.x, dot.y, 6 * f.w, 6 * f.w, 0.13 * flicker, 0xffb04a);
    });
    repeating(
      f,
      22,
      1,
      (n) => 2.5 + 2 * rand(f, n, 1),
      (dot, u) => f.fx.put('dot', dot.x, dot.y - 40 * u, 0.28 * f.w, 0.28 * f.w, 1 - u, 0xf4d68a, 0, true),
    );
    if (f.burst > 0) each(f, 22, (dot) => f.fx.put('glow', dot.x, dot.y, 6 * f.w, 6 * f.w, f.burst, 0xb48aff, 0, true));
  },
};

export const looksAtoG = {
  'text-a': aurora,
  'text-b': bubble,
  'text-c': circuit,
  'text-d': digital,
  'text-e': ember,
  'text-f': frost,
  'text-g': gothic,
};
