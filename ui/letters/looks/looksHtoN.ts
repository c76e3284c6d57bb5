import { clamp, mixColour } from '../../document/brushHelpers';
import {
  ageOf,
  at,
  bolt,
  chunkedStroke,
  cycle,
  discs,
  each,
  runEnds,
  glowStroke,
  hsl,
  newDots,
  rand,
  ribbon,
  shade,
  stroke,
  type LookFrame,
} from '../lookContext';
import { traceRuns, type LetterTrace, type TraceDot } from '../letterTrace';
import { grown, repeating, type LetterLook } from './lookKit';

/** The top and bottom of the letter box. */
const top = (f: LookFrame) => f.letter.cy - f.letter.h / 2;
const left = (f: LookFrame) => f.letter.cx - f.letter.w / 2;

/** Hologram: ghosted colour passes with square ends, glitching bands and a climbing scan line. */
const hologram: LetterLook = {
  colour: 0x35d2e8,
  moving: true,
  ink(f) {
    // The glitch closes each cycle, so that time 0 (reduced motion) shows the letter whole.
    const glitching = f.time % 3.7 > 0.93 * 3.7;
    const period = Math.floor(f.time / 3.7);
    const bandHeight = (0.12 + 0.15 * rand(f, period, 1)) * f.letter.h;
    const bandTop = top(f) + rand(f, period, 2) * (f.letter.h - bandHeight);
    const shift = glitching ? (rand(f, period, 3) - 0.5) * 22 : 0;
    const frame = Math.floor(f.time * 22);
    const dim = rand(f, frame, 4) < 0.05 ? 0.4 : 1;
    const moved = (dx: number): LetterTrace => ({
      dots: f.trace.dots.map((dot) => ({ ...dot, x: dot.x + dx + (dot.y >= bandTop && dot.y <= bandTop + bandHeight ? shift : 0) })),
      length: f.trace.length,
    });
    stroke(f.ink, moved(-3), 1.1 * f.w, 0x4a6cff, 0.5 * dim, true);
    stroke(f.ink, moved(3), 1.1 * f.w, 0xff5a7a, 0.45 * dim, true);
    const centred = moved(0);
    stroke(f.ink, centred, 1.15 * f.w, 0x35d2e8, 0.9 * dim, true);
    stroke(f.ink, centred, 0.4 * f.w, 0xe6ffff, dim, true);
  },
  fx(f) {
    const scan = top(f) + f.letter.h * (1 - cycle(f, 3).u);
    for (const dot of f.trace.dots) {
      if (Math.abs(dot.y - scan) < 14 && Math.round(dot.s / 6) % 2 === 0)
        f.fx.put('glow', dot.x, dot.y, 4.5 * f.w, 4.5 * f.w, 0.6, 0x7ff6ff, 0, true);
    }
    if (f.lead) {
      const x0 = left(f) - 14;
      const x1 = left(f) + f.letter.w + 14;
      for (let k = -2; k <= 2; k++)
        f.g
          .moveTo(x0, scan + 7 * k)
          .lineTo(x1, scan + 7 * k)
          .stroke({ width: 1, color: 0x35d2e8, alpha: 0.5 * (1 - Math.abs(k) / 3) });
      f.g.moveTo(x0, scan).lineTo(x1, scan).stroke({ width: 2, color: 0xc8fbff, alpha: 0.8 });
    }
    repeating(
      f,
      16,
      1,
      (n) => 2 + 2 * rand(f, n, 5),
      (dot, u) => f.fx.put('chip', dot.x, dot.y - 40 * u, 0.35 * f.w, 0.35 * f.w, 1 - u, 0x7ff6ff),
    );
  },
};

/** Ivy: a living vine with leaves, curling tendrils and opening flowers. */
const ivy: LetterLook = {
  colour: 0x4a9a4a,
  moving: false,
  ink(f) {
    const width = (dot: TraceDot) => f.w * (1.25 - 0.35 * Math.sin(0.05 * dot.s));
    ribbon(f.ink, f.trace, (dot) => 1.3 * width(dot), 0x1f4d26);
    ribbon(f.ink, f.trace, (dot) => width(dot), 0x3d8a3f);
    ribbon(f.ink, f.trace, (dot) => 0.3 * width(dot), 0xa6e08c, 0.8);
  },
  fx(f) {
    each(f, 13, (dot, n) => {
      const growth = grown(ageOf(f, dot), 400 * rand(f, n, 0), 900);
      if (growth <= 0) return;
      const side = n % 2 ? 1 : -1;
      const size = (17 + 11 * rand(f, n, 1)) * growth;
      const out = Math.atan2(dot.ny * side, dot.nx * side) + 0.22 * Math.sin(1.2 * f.time + 0.9 * n);
      const reach = 0.5 * size;
      f.fx.put(
        'leaf',
        dot.x + Math.cos(out) * reach,
        dot.y + Math.sin(out) * reach,
        size,
        0.62 * size,
        1,
        hsl(95 + 45 * rand(f, n, 2), 0.5, 0.3 + 0.2 * rand(f, n, 3)),
        out,
      );
    });
    each(f, 44, (dot, n) => {
      const growth = grown(ageOf(f, dot), 300, 1200);
      if (growth <= 0) return;
      const side = n % 2 ? -1 : 1;
      let angle = Math.atan2(dot.ny * side, dot.nx * side);
      let x = dot.x;
      let y = dot.y;
      f.g.moveTo(x, y);
      const segments = Math.max(1, Math.round(16 * growth));
      for (let k = 0; k < segments; k++) {
        x += Math.cos(angle) * (12 / 16) * (1.6 - k / 16);
        y += Math.sin(angle) * (12 / 16) * (1.6 - k / 16);
        angle += side * 0.35 * (1 + k / 8);
        f.g.lineTo(x, y);
      }
    });
    f.g.stroke({ width: 1.6, color: 0x4f9a48 });
    each(f, 70, (dot, n) => {
      if (rand(f, n, 4) >= 0.6) return;
      const r = grown(ageOf(f, dot), 900, 900);
      if (r <= 0) return;
      const side = n % 2 ? 1 : -1;
      const cx = dot.x + dot.nx * side * 1.4 * f.w;
      const cy = dot.y + dot.ny * side * 1.4 * f.w;
      for (let k = 0; k < 5; k++) {
        const a = (2 * Math.PI * k) / 5 + n;
        f.fx.put('petal', cx + Math.cos(a) * 3.6 * r, cy + Math.sin(a) * 3.6 * r, 5.5 * r, 5.5 * r, 1, 0xfff0f4, a + Math.PI / 2);
      }
      f.fx.put('dot', cx, cy, 3.2 * r, 3.2 * r, 1, 0xf4c030);
    });
  },
};

/** Jelly: bioluminescent layers with pulses running through and tendrils dangling. */
const jelly: LetterLook = {
  colour: 0x38c8c0,
  moving: true,
  ink(f) {
    stroke(f.ink, f.trace, 2.2 * f.w, 0x0e6a88, 0.55);
    chunkedStroke(f.ink, f.trace, 1.8 * f.w, (dot) => mixColour(0x1f9fb8, 0x74f4e4, 0.5 + 0.5 * Math.sin(0.03 * dot.s - 2.4 * f.time)));
    stroke(f.ink, f.trace, 1.1 * f.w, 0xbafff6, 0.35);
    stroke(f.ink, f.trace, 0.4 * f.w, 0xffffff, 0.8);
  },
  fx(f) {
    const { length } = f.trace;
    const pulses = Math.max(2, Math.round(length / 110));
    for (let k = 0; k < pulses; k++) {
      const s = (46 * f.time + (k * length) / pulses) % Math.max(1, length);
      const o = 0.6 + 0.4 * Math.sin(2 * f.time + k);
      const dot = at(f, s);
      f.fx.put('glow', dot.x, dot.y, 9 * f.w * o, 9 * f.w * o, 0.55, 0x4af0e0);
      f.fx.put('glow', dot.x, dot.y, 4 * f.w, 4 * f.w, 1, 0xf0ffff, 0, true);
      const ahead = at(f, (s + length / 2) % Math.max(1, length));
      f.fx.put('glow', ahead.x, ahead.y, 6 * f.w * o, 6 * f.w * o, 0.4, 0xf07ae8);
    }
    each(f, 34, (dot, n) => {
      if (rand(f, n, 0) >= 0.6) return;
      let x = dot.x;
      let y = dot.y;
      f.g.moveTo(x, y);
      for (let k = 1; k <= 9; k++) {
        x += 1.8 * Math.sin(1.6 * f.time + 0.6 * k + n);
        y += 6.5;
        f.g.lineTo(x, y);
      }
    });
    f.g.stroke({ width: 1.6, color: 0x7af0e8, alpha: 0.5 });
    repeating(
      f,
      16,
      1,
      (n) => 4 + 3 * rand(f, n, 1),
      (dot, u, n) =>
        f.fx.put(
          'dot',
          dot.x + 10 * Math.sin(6.283 * u + n),
          dot.y - 20 * u,
          1.3 * f.w,
          1.3 * f.w,
          Math.sin(Math.PI * u),
          0xbaf6ff,
          0,
          true,
        ),
    );
  },
};

/** Kintsugi: porcelain mended with gold seams, cracks and veins, a glint running along. */
const kintsugi: LetterLook = {
  colour: 0xd9a93a,
  moving: false,
  inkSettles: 300,
  ink(f) {
    stroke(f.ink, f.trace, 1.7 * f.w, 0x7d6e5a, 0.95);
    stroke(f.ink, f.trace, 1.35 * f.w, 0xf8f2e6);
    stroke(f.ink, f.trace, 0.5 * f.w, 0xffffff, 0.7);
    const { dots } = f.trace;
    const runs = traceRuns(f.trace);
    for (let k = 1; k < runs.length; k++) {
      const from = dots[runs[k - 1][1]];
      const to = dots[runs[k][0]];
      if (Math.hypot(to.x - from.x, to.y - from.y) >= 4 * f.w + 12) continue;
      bolt(f.ink, from, to, f.seed + k, 0.6 * f.w, 0.75 * f.w, 0xd9a93a, 1, 5);
      bolt(f.ink, from, to, f.seed + k, 0.6 * f.w, 0.28 * f.w, 0xfff0a8, 1, 5);
    }
    each(f, 26, (dot, n) => {
      if (rand(f, n, 0) >= 0.55 || ageOf(f, dot) < 300) return;
      const reach = 0.9 * f.w;
      bolt(
        f.ink,
        { x: dot.x + dot.nx * reach, y: dot.y + dot.ny * reach },
        { x: dot.x - dot.nx * reach, y: dot.y - dot.ny * reach },
        f.seed + 97 * n,
        0.3 * f.w,
        0.22 * f.w,
        0xd9a93a,
        1,
        4,
      );
    });
    if (runs.length === 1 && dots.length > 2) {
      const vein = dots.filter((dot) => ageOf(f, dot) >= 300);
      if (vein.length > 1) {
        f.ink.moveTo(vein[0].x, vein[0].y);
        vein.forEach(
          (dot, i) =>
            i > 0 &&
            f.ink.lineTo(
              dot.x + dot.nx * 0.3 * f.w * Math.sin(0.09 * dot.s + f.seed),
              dot.y + dot.ny * 0.3 * f.w * Math.sin(0.09 * dot.s + f.seed),
            ),
        );
        f.ink.stroke({ width: 0.42 * f.w, color: 0xd9a93a, cap: 'round', join: 'round' });
      }
    }
  },
  fx(f) {
    const glint = at(f, (80 * f.time) % Math.max(1, f.trace.length));
    f.fx.put('glow', glint.x, glint.y, 6 * f.w, 6 * f.w, 0.5, 0xd9a93a);
    f.fx.put('star', glint.x, glint.y, 5 * f.w, 5 * f.w, 0.9, 0xfff6c0, 0, true);
    repeating(
      f,
      14,
      0.5,
      (n) => 2 + 2 * rand(f, n, 1),
      (dot, u) => f.fx.put('drop', dot.x, dot.y + 34 * u, 0.4 * f.w, 0.5 * f.w, 1 - u, 0xd9a93a),
    );
    if (f.burst > 0) each(f, 20, (dot) => f.fx.put('glow', dot.x, dot.y, 6 * f.w, 6 * f.w, f.burst, 0xffd866, 0, true));
  },
};

/** Lightning: a flickering violet bolt letter that throws arcs and flashes now and then. */
const lightning: LetterLook = {
  colour: 0x9a7cf0,
  moving: true,
  ink(f) {
    const p = 0.8 + 0.2 * rand(f, Math.floor(24 * f.time), 11);
    glowStroke(f.ink, f.trace, 1.5 * f.w, 0x8a6cf0, p, 3.4);
    stroke(f.ink, f.trace, 1.1 * f.w, 0x3d2f9a);
    stroke(f.ink, f.trace, 0.45 * f.w, 0xf2ecff, p);
  },
  fx(f) {
    const strike = Math.floor(9 * f.time);
    const { length } = f.trace;
    each(f, 22, (dot, n) => {
      if (f.reduced || rand(f, n, strike) >= 0.24) return;
      let to: { x: number; y: number };
      if (rand(f, n, strike + 1) < 0.55) to = at(f, clamp(dot.s + (rand(f, n, strike + 2) - 0.5) * 180, 0, length));
      else {
        const reach = 20 + 38 * rand(f, n, strike + 3);
        const a = 2 * Math.PI * rand(f, n, strike + 4);
        to = { x: dot.x + Math.cos(a) * reach, y: dot.y + Math.sin(a) * reach };
      }
      bolt(f.g, dot, to, f.seed + 131 * n + strike, 8, 3.2, 0x9a7cf0, 0.3);
      bolt(f.g, dot, to, f.seed + 131 * n + strike, 8, 1.4, 0xf4efff, 0.95);
    });
    if (f.live && f.head && !f.reduced) {
      const spark = Math.floor(f.now / 55);
      for (let k = 0; k < 3; k++) {
        const a = 2 * Math.PI * rand(f, spark, k + 20);
        const reach = 10 + 14 * rand(f, spark, k + 30);
        bolt(
          f.g,
          f.head,
          { x: f.head.x + Math.cos(a) * reach, y: f.head.y + Math.sin(a) * reach },
          f.seed + spark + k,
          3,
          1.2,
          0xf4efff,
          0.9,
          4,
        );
      }
    }
    if (f.time % 3.2 > 0.86 * 3.2) {
      f.fx.put('glow', f.letter.cx, f.letter.cy, 3.6 * f.letter.r, 3.6 * f.letter.r, 0.35, 0xcbb8ff, 0, true);
      each(f, 20, (dot) => f.fx.put('glow', dot.x, dot.y, 6 * f.w, 6 * f.w, 0.35, 0xeee8ff, 0, true));
    }
  },
};

/** Mist: soft vapour strokes that breathe, with mist rising off them. */
const mist: LetterLook = {
  colour: 0x93a8c8,
  moving: true,
  ink(f) {
    const b = 0.45 + 0.55 * (0.5 + 0.5 * Math.sin(0.7 * f.time + (f.seed % 7)));
    stroke(f.ink, f.trace, 4.2 * f.w, 0x7f96bc, 0.16 * b);
    stroke(f.ink, f.trace, 3 * f.w, 0x7f96bc, 0.22 * b);
    stroke(f.ink, f.trace, 2 * f.w, 0x657fa8, 0.4 * b);
    stroke(f.ink, f.trace, 0.9 * f.w, 0xf6f9ff, 0.8 * b);
  },
  fx(f) {
    repeating(
      f,
      9,
      1,
      (n) => 5 + 4 * rand(f, n, 0),
      (dot, u, n) => {
        const size = f.w * (3.5 + 5 * u) * (1 + f.burst);
        f.fx.put(
          'glow',
          dot.x + 6 * Math.sin(3 * u + n),
          dot.y - (30 + 20 * rand(f, n, 1)) * u,
          size,
          size,
          0.28 * Math.sin(Math.PI * u),
          0xb4c6e2,
        );
      },
    );
    repeating(
      f,
      26,
      1,
      (n) => 3 + 2 * rand(f, n, 2),
      (dot, u) => f.fx.put('dot', dot.x, dot.y - 24 * u, 0.4 * f.w, 0.4 * f.w, 0.8 * (1 - u), 0xffffff),
    );
    newDots(f, 900, 7, (dot, age) => f.fx.put('glow', dot.x, dot.y - 18 * age, 3 * f.w, 3 * f.w, 0.4 * (1 - age), 0xc2d2ea));
  },
};

const tubeColours = [0xff4fa8, 0x30d8ff, 0x9dff4f, 0xffa82e];

/** The neon tube's colour and its flicker this frame. */
function neonState(f: LookFrame): { tube: number; flicker: number } {
  const tube = tubeColours[Math.floor(rand(f, 77, 0) * tubeColours.length)];
  const h = rand(f, Math.floor(12 * f.time), 1);
  const off = h < 0.02 || (f.time % 5.3 > 5.1 && h < 0.6);
  return { tube, flicker: (off ? 0.3 : 1) * (0.94 + 0.06 * Math.sin(60 * f.time)) };
}

/** Neon: glass sign tubes in one of four colours, with electrodes, a hum and a flicker. */
const neon: LetterLook = {
  colour: 0xff4fa8,
  moving: true,
  ink(f) {
    const { tube, flicker } = neonState(f);
    stroke(f.ink, f.trace, 1.55 * f.w, 0x9aa4b4, 0.4);
    glowStroke(f.ink, f.trace, 1.4 * f.w, tube, flicker, 4.2);
    stroke(f.ink, f.trace, 1.1 * f.w, shade(tube, -0.2));
    stroke(f.ink, f.trace, 0.75 * f.w, shade(tube, 0.35));
    stroke(f.ink, f.trace, 0.3 * f.w, 0xffffff, 0.9 * flicker);
    const ends = runEnds(f.trace);
    discs(f.ink, ends, 0.9 * f.w, 0x50586a);
    discs(f.ink, ends, 0.9 * f.w, 0xb8c0d0, 1, 1.5);
    discs(f.ink, ends, 0.25 * f.w, 0xffffff, 0.7, 0, 0.3 * f.w);
  },
  fx(f) {
    const { tube, flicker } = neonState(f);
    each(f, 24, (dot) => f.fx.put('glow', dot.x, dot.y, 11 * f.w, 11 * f.w, 0.17 * flicker, tube));
    const frame = Math.floor(14 * f.time);
    if (f.reduced || rand(f, frame, 5) >= 0.3) return;
    runEnds(f.trace).forEach((end, k) => {
      const a = 2 * Math.PI * rand(f, frame, k + 6);
      f.fx.put('star', end.x + Math.cos(a) * 1.3 * f.w, end.y + Math.sin(a) * 1.3 * f.w, 2.6 * f.w, 2.6 * f.w, 0.9, 0xffffff, 0, true);
    });
  },
};

export const looksHtoN = {
  'text-h': hologram,
  'text-i': ivy,
  'text-j': jelly,
  'text-k': kintsugi,
  'text-l': lightning,
  'text-m': mist,
  'text-n': neon,
};
