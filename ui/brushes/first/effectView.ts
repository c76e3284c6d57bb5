import { Graphics } from 'pixi.js';
import { clamp } from '../../document/brushHelpers';
import { effectSamples, type EffectSample } from '../../document/effectSamples';
import { effectOf } from '../../document/materialIds';
import type { StrokeRecord } from '../../document/types';
import { softDisc, star } from '../kit/drawing';
import { tracePolyline } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { cycle } from '../kit/timing';

const fadeIn = 260;
const pulse = { base: 0.7, swing: 0.25, rate: 0.9 };
const lightning = {
  jitter: 0.25,
  rate: 0.7,
  strokes: [
    { width: 8, colour: 0x7c91ff, alpha: 0.18 },
    { width: 3.2, colour: 0xa5dcff, alpha: 0.85 },
    { width: 1, colour: 0xffffff, alpha: 0.95 },
  ],
  forkEvery: 5,
  forkTurn: 1.6,
  forkNear: 17,
  forkFar: 29,
  forkBend: 0.5,
  forkColour: 0xccefff,
  forkWidth: 1,
  forkAlpha: 0.65,
};
const particles = {
  motes: 4,
  rise: 0.27,
  step: 0.23,
  still: 0.35,
  stillStep: 0.13,
  colours: [0x35b8d0, 0xc372cb, 0xe5ac3b, 0x55b999],
};
const bursts = {
  explosion: { reach: 2, core: 0xffd290, rings: [0xf1b472], ringWidth: 2.5, points: 14 },
  bigbang: { reach: 3.2, core: 0xbd9bff, rings: [0xc0c5ff, 0xe8b4f2, 0x91d9ed], ringWidth: 1.3, points: 20 },
};
const aurora = { curtains: [0x75f5bd, 0x8fddf2, 0xc29bf6], alphas: [0.35, 0.24, 0.16], width: 9 };
const trails = { echo: 0x9473ca, trail: 0x46b9c7, trailCore: 0x3a99bd };

/** What one mark is drawn from. */
interface Mark {
  readonly g: Graphics;
  readonly mark: EffectSample;
  readonly i: number;
  /** Fade-in 0..1. */
  readonly f: number;
  /** Radius. */
  readonly c: number;
  /** Phase. */
  readonly p: number;
  /** Pulse. */
  readonly d: number;
  /** Seconds since the stroke began (0 under reduced motion). */
  readonly u: number;
  readonly reduced: boolean;
  /** The first mark's phase. */
  readonly p0: number;
}

type MarkDrawer = (m: Mark) => void;

function ray(g: Graphics, x: number, y: number, angle: number, length: number, width: number, color: number, alpha: number): void {
  g.moveTo(x, y)
    .lineTo(x + length * Math.cos(angle), y + length * Math.sin(angle))
    .stroke({ color, width, alpha });
}

function ring(g: Graphics, x: number, y: number, radius: number, width: number, color: number, alpha: number): void {
  g.circle(x, y, Math.max(0, radius)).stroke({ color, width, alpha });
}

function burst(kind: keyof typeof bursts): MarkDrawer {
  const look = bursts[kind];
  return ({ g, mark: { x, y }, f, c, p, u, reduced }) => {
    const q = reduced ? 0.45 : cycle(0.19 * u + p / 7, 1);
    const o = c * look.reach * (0.28 + 0.72 * q);
    const a = f * (0.85 - 0.6 * q);
    softDisc(g, x, y, 0.8 * c, look.core, 0.6 * a);
    look.rings.forEach((colour, n) => ring(g, x, y, o * (1 - 0.18 * n), look.ringWidth, colour, 0.55 * a));
    for (let n = 0; n < look.points; n++) {
      const angle = (2 * Math.PI * n) / look.points + p;
      const reach = o * (0.65 + 0.3 * Math.sin(17 * n + p));
      const px = x + reach * Math.cos(angle);
      const py = y + reach * Math.sin(angle);
      if (kind === 'bigbang') star(g, px, py, 2.5, angle, 0xffe6b8, a);
      else ray(g, px, py, angle, 0.18 * c, 2, n % 2 === 1 ? 0xffc46a : 0xef926e, a);
    }
  };
}

function echoes(kind: 'trail' | 'echo'): MarkDrawer {
  return ({ g, mark: { x, y, angle }, f, c, p, u }) => {
    for (let k = 1; k <= 3; k++) {
      const back = 0.35 * k * c + 3 * Math.sin(u + p);
      const cx = x - back * Math.cos(angle);
      const cy = y - back * Math.sin(angle);
      if (kind === 'echo') ring(g, cx, cy, c * (0.25 + 0.13 * k), 2, trails.echo, f * (0.65 - 0.13 * k));
      else {
        softDisc(g, cx, cy, 8 - k, trails.trail, f * (0.7 - 0.14 * k));
        g.circle(cx, cy, 3).fill({ color: trails.trailCore, alpha: f * (0.85 - 0.17 * k) });
      }
    }
  };
}

/** How each effect draws one mark. */
const markDrawers: Readonly<Record<string, MarkDrawer>> = {
  particles: ({ g, mark: { x, y, angle }, i, f, c, p, d, u, reduced }) => {
    for (let k = 0; k < particles.motes; k++) {
      const q = reduced ? particles.still + particles.stillStep * k : cycle(particles.rise * u + p / 7 + particles.step * k, 1);
      const a = angle - Math.PI / 2 + 0.7 * Math.sin(p + k);
      const mx = x + c * q * Math.cos(a) + 8 * Math.sin(p + k + u);
      const my = y + c * q * Math.sin(a) - 0.45 * c * q;
      const m = f * (0.4 + 0.6 * Math.sin(Math.PI * q));
      const colour = particles.colours[(i + k) % particles.colours.length];
      softDisc(g, mx, my, 13, colour, 0.55 * m);
      g.circle(mx, my, 2.6 + d).fill({ color: colour, alpha: m });
      g.circle(mx - 0.5, my - 0.5, 1.1).fill({ color: 0xffffff, alpha: 0.95 * m });
    }
  },
  explosion: burst('explosion'),
  bigbang: burst('bigbang'),
  aurora: ({ g, mark: { x, y }, i, f, c, u, p0 }) => {
    const h = c * (2.1 + 0.45 * Math.sin(0.17 * i + 0.25 * u + p0));
    const w = 13 * Math.sin(0.3 * i + 0.35 * u + p0);
    aurora.curtains.forEach((colour, k) => {
      const cx = x + 3 * k;
      g.moveTo(cx, y + 10).bezierCurveTo(cx + w, y - 0.4 * h, cx - w, y - 0.8 * h, cx + w, y - h);
      g.stroke({ color: colour, width: aurora.width, alpha: f * aurora.alphas[k] });
    });
    softDisc(g, x, y, 7, 0xc4ffe1, 0.28 * f);
  },
  glow: ({ g, mark: { x, y }, f, c }) => {
    softDisc(g, x, y, 1.1 * c, 0xf0b95c, 0.5 * f);
    softDisc(g, x, y, 0.35 * c, 0xffe7a0, 0.7 * f);
    g.circle(x, y, 4).fill({ color: 0xd29436, alpha: 0.8 * f });
    g.circle(x, y, 1.8).fill({ color: 0xffffdf, alpha: f });
  },
  bloom: ({ g, mark: { x, y }, f, c, d }) => {
    softDisc(g, x, y, 1.35 * c, 0xe897bd, 0.38 * f);
    softDisc(g, x, y, 0.6 * c, 0xffcf8d, 0.6 * f);
    star(g, x, y, 8 + 5 * d, 0, 0xaa69b0, 0.65 * f);
    star(g, x, y, 5 + 4 * d, 0, 0xfff0d0, 0.9 * f);
  },
  starlight: ({ g, mark: { x, y }, f, d }) => {
    softDisc(g, x, y, 22, 0x9278d8, 0.45 * f);
    star(g, x, y, 7 + 5 * d, Math.PI / 4, 0x7f6ac0, 0.8 * f);
    star(g, x, y, 5 + 4 * d, Math.PI / 4, 0xfff4c0, f);
  },
  halo: ({ g, mark: { x, y }, f, c, d }) => {
    softDisc(g, x, y, 1.1 * c, 0xd99a50, 0.3 * f);
    ring(g, x, y, 0.75 * c, 5, 0xbe8c47, 0.8 * f * d);
    ring(g, x, y, 0.75 * c, 2, 0xffeaba, 0.95 * f);
  },
  rays: ({ g, mark: { x, y, angle }, f, c, p }) => {
    for (let e = -2; e <= 2; e++) {
      ray(
        g,
        x,
        y,
        angle - Math.PI / 2 + 0.13 * e,
        c * (1.6 + 0.5 * Math.sin(p + e)),
        7 - Math.abs(e),
        Math.abs(e) % 2 === 1 ? 0xe6b461 : 0xffe9b7,
        0.34 * f,
      );
    }
  },
  flare: ({ g, mark: { x, y }, f, c }) => {
    softDisc(g, x, y, c, 0xd5a166, 0.45 * f);
    g.moveTo(x - 2.3 * c, y)
      .lineTo(x + 2.3 * c, y)
      .stroke({ color: 0xbf853e, width: 3.5, alpha: 0.6 * f });
    g.moveTo(x - 2.3 * c, y)
      .lineTo(x + 2.3 * c, y)
      .stroke({ color: 0xffe6bd, width: 1.5, alpha: 0.9 * f });
    star(g, x, y, 0.6 * c, 0, 0xfff7dc, 0.65 * f);
    for (let k = 1; k <= 3; k++) ring(g, x + 0.6 * k * c, y + 3 * k, 2.5 * k, 0.8, 0xa9d6de, 0.25 * f);
  },
  sparkle: ({ g, mark, i, f, p, d }) => {
    const x = mark.x + 8 * Math.sin(p);
    const y = mark.y + 10 * Math.cos(p);
    star(g, x, y, 5 + 5 * d, 0.15, 0xaf8048, 0.7 * f * d);
    star(g, x, y, 3 + 5 * d, 0.15, i % 2 === 1 ? 0xffd58b : 0xfff3d1, f * d);
  },
  shimmer: ({ g, mark: { x, y }, f, c, p, u }) => {
    for (let k = 0; k < 3; k++) {
      const n = p + 2.1 * k;
      const gx = x + 0.4 * c * Math.cos(n);
      const gy = y + 0.4 * c * Math.sin(n);
      g.ellipse(gx, gy, 4.5, 2).fill({ color: k % 2 === 1 ? 0x5cabae : 0xbc945d, alpha: f * (0.65 + 0.2 * Math.sin(0.7 * u + n)) });
      g.ellipse(gx, gy, 3, 1).fill({ color: k % 2 === 1 ? 0xc1fffa : 0xfff2cd, alpha: 0.9 * f });
    }
  },
  haze: ({ g, mark: { x, y }, f, c, p, u }) => {
    softDisc(g, x, y, 1.5 * c, 0xd7a86d, 0.34 * f);
    for (let k = 0; k < 2; k++) {
      g.circle(x + 0.6 * c * Math.cos(p + k + 0.25 * u), y + 0.4 * c * Math.sin(p + k + 0.2 * u), 1.8).fill({
        color: 0xffe4a8,
        alpha: 0.8 * f,
      });
    }
  },
  fog: ({ g, mark: { x, y }, f, c, p, u }) => {
    softDisc(g, x + 10 * Math.sin(0.2 * u + p), y, 1.4 * c, 0x94acbd, 0.5 * f);
    softDisc(g, x, y - 0.3 * c, 0.9 * c, 0xf2f5f5, 0.42 * f);
  },
  smoke: ({ g, mark: { x, y }, f, c, p, u }) => {
    const e = 0.35 * c * Math.sin(0.32 * u + p);
    softDisc(g, x + e, y - 0.25 * c, 1.1 * c, 0x697687, 0.46 * f);
    softDisc(g, x - e / 2, y - 0.85 * c, 0.8 * c, 0xa4abb4, 0.32 * f);
  },
  shadow: ({ g, mark: { x, y }, f, c }) => softDisc(g, x + 8, y + 12, c, 0x35415c, 0.42 * f),
  blur: ({ g, mark: { x, y, angle }, f, c }) => {
    for (const along of [0, -10, 10]) softDisc(g, x + along * Math.cos(angle), y + along * Math.sin(angle), 0.8 * c, 0x96b5c9, 0.25 * f);
  },
  outline: ({ g, mark: { x, y }, f, c }) => {
    ring(g, x, y, 0.55 * c, 2.2, 0x637db5, 0.7 * f);
    ring(g, x, y, 0.75 * c, 2.2, 0xd5c3ff, 0.7 * f);
  },
  trail: echoes('trail'),
  echo: echoes('echo'),
  prism: ({ g, mark: { x, y, angle }, f, c }) => {
    [0xe080a6, 0x7acb9b, 0x6e9edb].forEach((colour, k) => ray(g, x, y, angle - Math.PI / 2 + 0.25 * (k - 1), c, 4, colour, 0.6 * f));
  },
  glitch: ({ g, mark: { x, y }, f, c, p, u }) => {
    [0xdd66ac, 0x55b9c4, 0x8375d1].forEach((colour, k) => {
      const n = 0.45 * c * Math.sin(p + 3 * k + Math.floor(2 * u));
      g.rect(x + n - 8, y + 8 * (k - 1), 17 + 4 * k, 3).fill({ color: colour, alpha: 0.7 * f });
    });
  },
  pixelate: ({ g, mark: { x, y }, f, c, p }) => {
    const snap = (v: number) => Math.round(v / 7) * 7;
    [0x5b9dc4, 0x9b7cc9, 0x66b9b1].forEach((colour, k) => {
      const sx = snap(x + 0.5 * c * Math.sin(p + 2 * k));
      const sy = snap(y + 0.5 * c * Math.cos(p + 2 * k));
      g.rect(sx - 3, sy - 3, 6, 6).fill({ color: colour, alpha: 0.7 * f });
    });
  },
};

/** Glowing, sparkling or smoky marks along the stroke; a bolt for lightning. */
export class EffectView extends LivingView {
  private readonly ink = new Graphics();
  private marks: EffectSample[] = [];
  private readonly effect: string;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.effect = effectOf(stroke.material) ?? 'glow';
    this.container.addChild(this.ink);
  }

  protected rebuild(): void {
    this.marks = effectSamples(this.stroke);
  }

  protected draw(): void {
    this.ink.clear();
    const u = this.ambient;
    if (this.effect === 'lightning') return this.drawBolt(u);
    const drawMark = markDrawers[this.effect] ?? markDrawers.glow;
    const p0 = this.marks[0]?.phase ?? 0;
    this.marks.forEach((mark, i) => {
      const f = clamp((this.age - mark.time) / fadeIn);
      if (f <= 0) return;
      const d = pulse.base + pulse.swing * Math.sin(pulse.rate * u + mark.phase);
      drawMark({ g: this.ink, mark, i, f, c: mark.radius, p: mark.phase, d, u, reduced: this.reducedMotion, p0 });
    });
  }

  private drawBolt(u: number): void {
    const bolt = this.marks.map((m) => {
      const shift = lightning.jitter * m.radius * Math.sin(m.phase + lightning.rate * u);
      return { x: m.x - Math.sin(m.angle) * shift, y: m.y + Math.cos(m.angle) * shift };
    });
    for (const look of lightning.strokes) {
      if (tracePolyline(this.ink, bolt))
        this.ink.stroke({ color: look.colour, width: look.width, alpha: look.alpha, cap: 'round', join: 'round' });
    }
    for (let i = 0; i < bolt.length; i += lightning.forkEvery) {
      const { x, y } = bolt[i];
      const a = this.marks[i].angle + lightning.forkTurn * this.marks[i].turn;
      this.ink
        .moveTo(x, y)
        .lineTo(x + lightning.forkNear * Math.cos(a), y + lightning.forkNear * Math.sin(a))
        .lineTo(x + lightning.forkFar * Math.cos(a + lightning.forkBend), y + lightning.forkFar * Math.sin(a + lightning.forkBend))
        .stroke({ color: lightning.forkColour, width: lightning.forkWidth, alpha: lightning.forkAlpha });
    }
  }
}
