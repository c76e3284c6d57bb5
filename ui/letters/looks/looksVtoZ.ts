import { clamp } from '../../document/brushHelpers';
import { ageOf, at, each, hsl, rand, ribbon, shade, stroke, type LookFrame } from '../lookContext';
import { traceRuns, type TraceDot } from '../letterTrace';
import { grown, repeating, stepped, type LetterLook } from './lookKit';

/** Where each dot lies along its own run, 0 at the run's start and 1 at its end. */
function runFractions(f: LookFrame): number[] {
  const fractions: number[] = new Array(f.trace.dots.length).fill(0);
  for (const [first, last] of traceRuns(f.trace)) {
    const start = f.trace.dots[first].s;
    const span = f.trace.dots[last].s - start;
    for (let i = first; i <= last; i++) fractions[i] = span > 0 ? (f.trace.dots[i].s - start) / span : 0;
  }
  return fractions;
}

/** Vortex: swirling ribbons in shifting violets, spiral arms and motes whirling in. */
const vortex: LetterLook = {
  colour: 0x7a5ad8,
  moving: true,
  ink(f) {
    const width = (dot: TraceDot) => f.w * (0.55 + 0.7 * Math.abs(Math.sin(0.02 * dot.s)));
    const hue = (dot: TraceDot) => stepped(250 + 60 * Math.sin(0.015 * dot.s - f.time), 4);
    ribbon(
      f.ink,
      f.trace,
      (dot) => 1.5 * width(dot),
      (dot) => hsl(hue(dot), 0.6, 0.3),
    );
    ribbon(
      f.ink,
      f.trace,
      (dot) => width(dot),
      (dot) => hsl(hue(dot), 0.75, 0.55),
    );
    ribbon(f.ink, f.trace, (dot) => 0.3 * width(dot), 0xe6deff, 0.85);
  },
  fx(f) {
    if (!f.lead) return;
    const { cx, cy, r } = f.letter;
    const radius = Math.max(30, 1.3 * r);
    const turn = 0.7 * (1 + 2.5 * f.burst) * f.time;
    for (let k = 0; k < 3; k++) {
      for (let j = 0; j <= 30; j++) {
        const reach = radius * (1 - j / 34);
        const a = turn + (2 * Math.PI * k) / 3 + 0.16 * j;
        const x = cx + Math.cos(a) * reach;
        const y = cy + Math.sin(a) * reach;
        if (j === 0) f.g.moveTo(x, y);
        else f.g.lineTo(x, y);
      }
    }
    f.g.stroke({ width: 1.4, color: 0x9a86ff, alpha: 0.3 });
    for (let m = 0; m < 34; m++) {
      const o = (f.time / (3 + rand(f, m, 0)) + rand(f, m, 1)) % 1;
      const a = 1.5 * turn + 2 * Math.PI * rand(f, m, 2) + 4 * o;
      const reach = radius * (1 - o);
      const x = cx + Math.cos(a) * reach;
      const y = cy + Math.sin(a) * reach;
      f.fx.put('glow', x, y, 2 * f.w, 2 * f.w, 0.5 * Math.sin(Math.PI * o), hsl(250 + 60 * o, 0.8, 0.62));
      f.fx.put('dot', x, y, 0.5 * f.w, 0.5 * f.w, Math.sin(Math.PI * o), 0xece6ff, 0, true);
    }
  },
};

/** Wisp: beads of green light fading along each run, fireflies wandering near. */
const wisp: LetterLook = {
  colour: 0x8ed07a,
  moving: false,
  ink(f) {
    const fractions = runFractions(f);
    each(f, 1.5 * f.w, (dot, _, index) => {
      const r = 1 - 0.75 * fractions[index];
      const i = f.w * (0.45 + 0.6 * r);
      f.ink.circle(dot.x, dot.y, 1.9 * i).fill({ color: 0x8ed07a, alpha: 0.2 * r });
      f.ink.circle(dot.x, dot.y, i).fill({ color: 0x3f9a62, alpha: 0.5 + 0.5 * r });
      f.ink.circle(dot.x, dot.y, 0.5 * i).fill({ color: 0xf0ffe0, alpha: r });
    });
  },
  fx(f) {
    const { length } = f.trace;
    const flies = Math.max(2, Math.min(8, Math.round(length / 60)));
    for (let k = 0; k < flies; k++) {
      const place = (t: number) => {
        const dot = at(f, ((0.5 + 0.5 * Math.sin(0.23 * t + 2.1 * k)) * length + 17 * k) % Math.max(1, length));
        return { x: dot.x + 14 * Math.sin(1.3 * t + 1.7 * k), y: dot.y + 12 * Math.cos(1.1 * t + 2.3 * k) };
      };
      const breath = 0.6 + 0.4 * Math.sin(2.1 * f.time + 1.7 * k);
      for (let j = 6; j >= 1; j--) {
        const trail = place(f.time - 0.08 * j);
        f.fx.put('glow', trail.x, trail.y, 2 * f.w, 2 * f.w, 0.25 * breath * (1 - j / 7), 0xb6f09a);
      }
      const here = place(f.time);
      f.fx.put('glow', here.x, here.y, 9 * f.w, 9 * f.w, 0.35 * breath, 0xa4e888);
      f.fx.put('dot', here.x, here.y, 3.2 * f.w * 0.3, 3.2 * f.w * 0.3, breath, 0xfaffe0, 0, true);
    }
    each(f, 18, (dot, n) =>
      f.fx.put('star', dot.x, dot.y, 2.4 * f.w, 2.4 * f.w, 0.2 + 0.5 * (0.5 + 0.5 * Math.sin(2.7 * f.time + 1.9 * n)), 0xd8ffc4, 0, true),
    );
  },
};

/** X-ray: see-through letters with a bright bone, ticks and a sweeping scan. */
const xray: LetterLook = {
  colour: 0x4ab4f0,
  moving: false,
  ink(f) {
    stroke(f.ink, f.trace, 2.2 * f.w, 0x4ab4f0, 0.28);
    stroke(f.ink, f.trace, 1.7 * f.w, 0x0e2a5a, 0.82);
    each(f, 10, (dot) =>
      f.ink
        .moveTo(dot.x + dot.nx * 0.78 * f.w, dot.y + dot.ny * 0.78 * f.w)
        .lineTo(dot.x - dot.nx * 0.78 * f.w, dot.y - dot.ny * 0.78 * f.w),
    );
    if (f.trace.dots.length > 0) f.ink.stroke({ width: 1.1, color: 0x9be3ff, alpha: 0.6 });
    stroke(f.ink, f.trace, 0.5 * f.w, 0xdaf8ff, 0.95);
  },
  fx(f) {
    const { cx, cy, w, h } = f.letter;
    const u = (f.time / 3.3) % 1;
    const scan = cx - w / 2 - 12 + (w + 24) * u;
    for (const dot of f.trace.dots) {
      if (Math.abs(dot.x - scan) < 12 && Math.round(dot.s / 6) % 2 === 0)
        f.fx.put('glow', dot.x, dot.y, 5 * f.w, 5 * f.w, 0.6, 0xbff0ff, 0, true);
    }
    if (f.lead) {
      const y0 = cy - h / 2 - 12;
      const y1 = cy + h / 2 + 12;
      f.g.moveTo(scan, y0).lineTo(scan, y1).stroke({ width: 12, color: 0x4ab4f0, alpha: 0.12 });
      f.g.moveTo(scan, y0).lineTo(scan, y1).stroke({ width: 2, color: 0xcff4ff, alpha: 0.7 });
    }
    const dots = f.trace.dots;
    if (dots.length === 0) return;
    const ring = (f.time / 1.8) % 1;
    for (const end of new Set([dots[0], dots[dots.length - 1]])) {
      const size = f.w * (1 + 5 * ring);
      f.fx.put('ring', end.x, end.y, size, size, 0.8 * (1 - ring), 0x9be3ff);
      f.fx.put('dot', end.x, end.y, 1.2 * f.w, 1.2 * f.w, 0.9, 0xeaffff, 0, true);
    }
  },
};

const yarnColours = [0xe0654a, 0x2fa6a0, 0xe0a82e, 0x9a74d0, 0x5a8ee0];
const yarnOf = (f: LookFrame) => yarnColours[Math.floor(rand(f, 77, 0) * yarnColours.length)];

/** Yarn: thick twisted wool with stray fibres, loose ends and fluff. */
const yarn: LetterLook = {
  colour: 0xe0654a,
  moving: false,
  ink(f) {
    const colour = yarnOf(f);
    const n = 1.25 * f.w;
    stroke(f.ink, f.trace, 1.75 * n, shade(colour, -0.35), 0.95);
    stroke(f.ink, f.trace, 1.4 * n, colour);
    each(f, 5, (dot) => {
      const a = { x: dot.x + dot.nx * 0.7 * n - dot.tx * 0.35 * n, y: dot.y + dot.ny * 0.7 * n - dot.ty * 0.35 * n };
      const b = { x: dot.x - dot.nx * 0.7 * n + dot.tx * 0.35 * n, y: dot.y - dot.ny * 0.7 * n + dot.ty * 0.35 * n };
      f.ink.moveTo(a.x, a.y).lineTo(b.x, b.y);
    });
    if (f.trace.dots.length > 1) f.ink.stroke({ width: 1.8, color: shade(colour, 0.4), alpha: 0.85 });
    each(f, 4, (dot, k) => {
      if (rand(f, k, 1) >= 0.65) return;
      const side = rand(f, k, 2) < 0.5 ? 1 : -1;
      const from = { x: dot.x + dot.nx * side * 0.7 * n, y: dot.y + dot.ny * side * 0.7 * n };
      const a = Math.atan2(dot.ny * side, dot.nx * side) + (rand(f, k, 3) - 0.5) * 1.6;
      const long = 3 + 6 * rand(f, k, 4);
      f.ink.moveTo(from.x, from.y).lineTo(from.x + Math.cos(a) * long, from.y + Math.sin(a) * long);
    });
    if (f.trace.dots.length > 1) f.ink.stroke({ width: 1.1, color: shade(colour, 0.3), alpha: 0.7 });
  },
  fx(f) {
    const colour = yarnOf(f);
    const dots = f.trace.dots;
    if (dots.length > 1) {
      for (const [end, sign] of [
        [dots[0], -1],
        [dots[dots.length - 1], 1],
      ] as const) {
        let x = end.x;
        let y = end.y;
        const heading = Math.atan2(end.ty * sign, end.tx * sign);
        f.g.moveTo(x, y);
        for (let k = 1; k <= 16; k++) {
          const a = heading + 0.5 * Math.sin(1.8 * f.time + 0.45 * k + sign);
          x += Math.cos(a) * 3.2;
          y += Math.sin(a) * 3.2;
          f.g.lineTo(x, y);
        }
      }
      f.g.stroke({ width: 0.6 * f.w, color: colour, cap: 'round', join: 'round' });
    }
    repeating(
      f,
      30,
      0.6,
      (k) => 3 + 2 * rand(f, k, 5),
      (dot, u, k) => {
        const size = 0.5 * f.w * (0.6 + rand(f, k, 6));
        f.fx.put('dot', dot.x + 5 * Math.sin(4 * u + k), dot.y - 30 * u, size, size, 0.8 * (1 - u), shade(colour, 0.55));
      },
    );
  },
};

/** Zen: brush ink that swells and tapers, bleeds and spatters; the lead letter gets a red seal. */
const zen: LetterLook = {
  colour: 0x6a7080,
  moving: false,
  ink(f) {
    const fractions = runFractions(f);
    const width = (_: TraceDot, i: number) => f.w * (0.35 + 2 * Math.sin(Math.PI * Math.min(1, 1.15 * fractions[i])) ** 0.65);
    ribbon(f.ink, f.trace, (dot, i) => 1.9 * width(dot, i), 0x555c6a, 0.13);
    ribbon(f.ink, f.trace, (dot, i) => width(dot, i) + 3.4, 0xe4e8f0, 0.55);
    ribbon(f.ink, f.trace, width, 0x1a1e2a);
    const widths = f.trace.dots.map(width);
    for (const offset of [-0.28, 0.1, 0.32]) {
      // Segments whose hash falls low get a dry line; a gap in them ends the line.
      const dry = f.trace.dots.flatMap((dot, i) => {
        if (rand(f, Math.floor(dot.s / 14), Math.round(10 * offset)) > 0.45) return [];
        const shift = offset * widths[i];
        return [{ ...dot, x: dot.x + dot.nx * shift, y: dot.y + dot.ny * shift, index: i }];
      });
      const dots = dry.map((dot, k) => ({ ...dot, lift: k > 0 && (dot.lift || dot.index !== dry[k - 1].index + 1) }));
      stroke(f.ink, { dots, length: f.trace.length }, 1.1, 0xdfe3ea, 0.55);
    }
  },
  fx(f) {
    each(f, 14, (dot) => {
      const g = grown(ageOf(f, dot), 200, 1600);
      if (g > 0) f.fx.put('glow', dot.x, dot.y, f.w * (2.5 + 4 * g), f.w * (2.5 + 4 * g), 0.14 * g, 0x555c6a);
    });
    each(f, 30, (dot, n) => {
      if (rand(f, n, 0) >= 0.3) return;
      const a = 2 * Math.PI * rand(f, n, 1);
      const reach = f.w * (2 + 5 * rand(f, n, 2));
      const size = f.w * (0.25 + 0.35 * rand(f, n, 3));
      f.fx.put('dot', dot.x + Math.cos(a) * reach, dot.y + Math.sin(a) * reach, size, size, 0.9, 0x1a1e2a);
    });
    repeating(
      f,
      40,
      1,
      (n) => 5 + 3 * rand(f, n, 4),
      (dot, u) => f.fx.put('glow', dot.x, dot.y - 30 * u, 4 * f.w, 4 * f.w, 0.15 * Math.sin(Math.PI * u), 0x6a7080),
    );
    if (!f.lead || !f.lettered || f.settled < 400) return;
    const fade = clamp((f.settled - 400) / 800);
    const side = Math.max(11, 0.1 * f.letter.h);
    const x = f.letter.cx + f.letter.w / 2 + 0.2 * side;
    const y = f.letter.cy + f.letter.h / 2 - side;
    f.g.rect(x, y, side, side).fill({ color: 0xc8302a, alpha: 0.95 * fade });
    f.g.rect(x + 0.2 * side, y + 0.2 * side, 0.6 * side, 0.6 * side).stroke({ width: 1.2, color: 0xffe8e0, alpha: 0.8 * fade });
  },
};

export const looksVtoZ = {
  'text-v': vortex,
  'text-w': wisp,
  'text-x': xray,
  'text-y': yarn,
  'text-z': zen,
};
