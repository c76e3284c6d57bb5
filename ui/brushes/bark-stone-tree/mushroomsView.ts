import { Graphics } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { DrawnBody, shapesDrawnBy, type Drawing } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { clearDrawn, offsetAcross } from './plantParts';

const most = 90;
/** Cumulative weights of the five kinds: red spotted, stout brown, violet, golden funnel, tall pink. */
const kindWeights = [0.28, 0.54, 0.68, 0.84, 1];
/** Per kind: cap, cap light, dark, stem. */
const palettes = [
  [0xd2503c, 0xea7a60, 0xa73a2e, 0xf3e8d4],
  [0xa6764a, 0xc79868, 0x7e5535, 0xeadcb9],
  [0x9aa8e0, 0xc3cdf2, 0x7482c2, 0xeceaf6],
  [0xe8b04a, 0xf6cf7c, 0xc0862c, 0xedc267],
  [0xf0a8be, 0xf8cfdb, 0xcb7f99, 0xf7e7ea],
];
/** Per kind: cap radius, height, cap height and stem factors; stem base and top widths. */
const shapes = [
  { cap: 1, height: 1.55, capH: 0.72, stem: 1, base: 1.15, top: 1 },
  { cap: 1.15, height: 1.1, capH: 0.72, stem: 1.25, base: 1.6, top: 0.85 },
  { cap: 1, height: 1.55, capH: 0.85, stem: 1, base: 1.15, top: 1 },
  { cap: 1.15, height: 1.15, capH: 0.8, stem: 1, base: 1.1, top: 2.6 },
  { cap: 0.9, height: 2.1, capH: 0.55, stem: 0.55, base: 1.15, top: 1 },
];
const colours = { wet: 0x4a3a30, ring: 0xfdf6e8, spot: 0xfff4e6, shadow: 0x3f3a30 };
const grow = { base: 500, perSize: 18, random: 250, after: 30 };
const tap = {
  size: 9,
  sizePressure: 7,
  companions: [
    { share: 0.55, dx: -1.1, dy: 2, later: 160 },
    { share: 0.45, dx: 1.2, dy: 1, later: 280 },
  ],
};
const line = { spacing: 15, spacingSpeed: 30, size: 5.5, sizePressure: 7, sizeSlow: 4, across: 14 };
const spores = { count: 7, after: 400, puff: 3, period: 6, periodRandom: 6 };

export interface Spot {
  readonly u: number;
  readonly v: number;
  readonly r: number;
}

export interface Mushroom {
  readonly x: number;
  readonly y: number;
  readonly kind: number;
  readonly capR: number;
  readonly capH: number;
  readonly height: number;
  readonly stem: number;
  readonly lean: number;
  readonly spots: readonly Spot[];
  readonly bornAt: number;
  readonly growMs: number;
  /** Seconds between spore puffs; 0 for a companion, which puffs none. */
  readonly period: number;
  readonly phase: number;
}

/** The fraction of x, x - floor(x): in [0, 1) for negative values too. */
export function fraction(x: number): number {
  return x - Math.floor(x);
}

/** The spot hash of a spotted cap: fraction(sin((1000 s + 12.9898 j) x 78.233) x 43758.5453). */
export function spotHash(s: number, j: number): number {
  return fraction(Math.sin((1000 * s + 12.9898 * j) * 78.233) * 43758.5453);
}

function kindOf(draw: number): number {
  const index = kindWeights.findIndex((bound) => draw < bound);
  return index === -1 ? kindWeights.length - 1 : index;
}

/** A mushroom from its place, size, start and nine draws. */
function mushroomOf(x: number, y: number, n: number, bornAt: number, companion: boolean, s: number[]): Mushroom {
  const kind = kindOf(s[0]);
  const shape = shapes[kind];
  const capR = n * shape.cap * (0.85 + 0.3 * s[1]);
  const spots =
    kind === 0
      ? Array.from({ length: 5 }, (_, j) => ({
          u: (spotHash(s[8], j) - 0.5) * 1.5,
          v: 0.15 + 0.65 * spotHash(s[8], j + 5),
          r: 0.1 + 0.1 * spotHash(s[8], j + 9),
        }))
      : [];
  return {
    x,
    y,
    kind,
    capR,
    capH: capR * shape.capH,
    height: n * shape.height * (0.8 + 0.4 * s[2]),
    stem: 0.17 * n * shape.stem * (0.85 + 0.3 * s[3]),
    lean: (s[4] - 0.5) * 0.9,
    spots,
    bornAt,
    growMs: grow.base + grow.perSize * n + grow.random * s[6],
    period: companion ? 0 : spores.period + spores.periodRandom * s[7],
    phase: 12 * s[8],
  };
}

/** Mushrooms of five kinds in small clusters along the stroke; a tap raises one with two companions. */
export function mushroomsModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  mushrooms: Mushroom[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const phase = 2 * Math.PI * r();
  const mushrooms: Mushroom[] = [];
  const samples = resampleStroke(stroke, (s) => line.spacing + line.spacingSpeed * s.speed);
  const add = (m: Mushroom) => {
    if (mushrooms.length < most) mushrooms.push(m);
  };
  if (samples.length === 1) {
    const p = samples[0];
    const n = tap.size + tap.sizePressure * p.pressure;
    add(mushroomOf(p.x, p.y, n, p.time, false, draws(9)));
    for (const c of tap.companions) add(mushroomOf(p.x + c.dx * n, p.y + c.dy, c.share * n, p.time + c.later, true, draws(9)));
  } else {
    for (const s of samples) {
      if (mushrooms.length >= most) break;
      const main = draws(9);
      const right = draws(9);
      const left = draws(9);
      const o = draws(4);
      const p = s.pressure;
      const speed = clamp(s.speed);
      const n = line.size + line.sizePressure * p + line.sizeSlow * (1 - speed);
      const [dx, dy] = offsetAcross(s.angle, (o[0] - 0.5) * line.across, 0, 0.5);
      const x = s.x + dx;
      const y = s.y + dy;
      const bornAt = s.time + grow.after;
      add(mushroomOf(x, y, n, bornAt, false, main));
      const cluster = 0.6 * (1 - speed) + 0.5 * p;
      if (cluster > 0.55 && o[1] < cluster) add(mushroomOf(x + (1.3 + 0.6 * o[2]) * n, y + 2, 0.5 * n, bornAt + 190, true, right));
      if (cluster > 0.8 && o[3] < cluster - 0.3) add(mushroomOf(x - 1.2 * n, y + 1, 0.42 * n, bornAt + 300, true, left));
    }
  }
  mushrooms.sort((a, b) => a.y - b.y);
  return { mushrooms, phase };
}

/** Paints a mushroom at growth g (1 grown) on ground of wetness w. */
export function drawMushroom(g: Drawing, m: Mushroom, grown: number, w: number): void {
  const [capColour, capLight, dark, stemColour] = palettes[m.kind];
  const cap = mixColour(capColour, colours.wet, 0.15 * w);
  const shape = shapes[m.kind];
  const height = m.height * easeOutBack(grown, 1.2) * (1 + 0.1 * w);
  const open = easeOutCubic(clamp((grown - 0.2) / 0.8));
  const jiggle = 1 + 0.05 * Math.sin(22 * grown) * (1 - grown);
  const capR = m.capR * (0.32 + 0.68 * open) * (1 + 0.06 * w) * jiggle;
  const capH = (m.capH * (0.45 + 0.55 * open)) / jiggle;
  const bendAt = (s: number) => 0.35 * m.lean * height * s * s;
  const { x, y } = m;
  const topX = x + bendAt(1);
  const topY = y - height;
  g.ellipse(x + 0.15 * m.capR, y + 0.6, 0.9 * m.capR * (0.5 + 0.5 * grown), 0.22 * m.capR).fill({ color: colours.shadow, alpha: 0.18 });
  // The stem: a tapering band bent with the lean.
  const left: number[] = [];
  const right: number[] = [];
  for (let k = 0; k <= 6; k++) {
    const s = k / 6;
    const half = 0.5 * m.stem * (shape.base + (shape.top - shape.base) * s);
    left.push(x + bendAt(s) - half, y - height * s);
    right.unshift(x + bendAt(s) + half, y - height * s);
  }
  g.poly([...left, ...right])
    .fill({ color: stemColour })
    .stroke({ color: mixColour(stemColour, dark, 0.4), width: 0.6, alpha: 0.6 });
  const middle: number[] = [];
  for (let k = 0; k <= 6; k++) middle.push(x + bendAt(k / 6) + 0.15 * m.stem, y - (height * k) / 6);
  g.poly([...right, ...middle]).fill({ color: dark, alpha: 0.12 });
  if (m.kind === 0 && grown > 0.5) {
    const ringY = y - 0.66 * height;
    g.ellipse(x + bendAt(0.66), ringY, 0.75 * m.stem * 1.4, 0.35 * m.stem).fill({ color: colours.ring });
  }
  if (m.kind === 3) {
    const stemHalf = 0.5 * m.stem * shape.top;
    const rim = topY - capH;
    g.poly([topX - capR, rim, topX + capR, rim, topX + stemHalf, topY, topX - stemHalf, topY]).fill({ color: cap });
    for (let k = 0; k < 5; k++) {
      const u = (k / 4) * 2 - 1;
      g.moveTo(topX + u * stemHalf, topY).lineTo(topX + u * 0.85 * capR, rim + 0.15 * capH);
    }
    g.stroke({ color: dark, width: 0.6, alpha: 0.5 });
    const wave: number[] = [];
    for (let k = 0; k <= 12; k++) {
      const u = (k / 12) * 2 - 1;
      wave.push(topX + u * capR, rim - 0.18 * capH * Math.sqrt(1 - u * u) + 0.6 * Math.sin(9 * u + m.phase));
    }
    for (let k = 12; k >= 0; k--) {
      const u = (k / 12) * 2 - 1;
      wave.push(topX + u * capR, rim + 0.12 * capH * Math.sqrt(1 - u * u));
    }
    g.poly(wave).fill({ color: capLight });
    return;
  }
  g.ellipse(topX, topY, 0.85 * capR, 0.16 * capH + 0.6).fill({ color: dark });
  const dome: number[] = [];
  for (let k = 0; k < 15; k++) {
    const a = Math.PI + (Math.PI * k) / 14;
    const c = Math.cos(a);
    const sq = m.kind === 2 ? Math.sign(c) * Math.abs(c) ** 0.7 : c;
    dome.push(topX + capR * sq, topY + capH * Math.sin(a));
  }
  if (m.kind === 2) {
    for (let k = 1; k < 8; k++) dome.push(topX + capR * (1 - (2 * k) / 8), topY + (k % 2 === 0 ? 0 : 0.12 * capH));
  }
  g.poly(dome).fill({ color: cap }).stroke({ color: dark, width: 0.7, alpha: 0.55 });
  const inner = dome.slice(0, 30).map((v, i) => (i % 2 === 0 ? topX + (v - topX) * 0.72 : topY + (v - topY) * 0.78 - 0.08 * capH));
  g.poly(inner).fill({ color: mixColour(cap, capLight, 0.6), alpha: 0.55 });
  g.ellipse(topX - 0.38 * capR, topY - 0.62 * capH, 0.2 * capR, 0.12 * capH).fill({ color: 0xffffff, alpha: 0.35 });
  if (m.kind === 4) {
    for (let k = 0; k < 7; k++) {
      const u = (k / 6) * 1.6 - 0.8;
      g.moveTo(topX + u * 0.25 * capR, topY - 0.92 * capH).lineTo(topX + u * capR, topY - 0.05 * capH);
    }
    g.stroke({ color: dark, width: 0.5, alpha: 0.45 });
  }
  for (const spot of m.spots) {
    g.ellipse(topX + spot.u * capR * 0.8, topY - spot.v * capH, spot.r * capR, 0.7 * spot.r * capR).fill({ color: colours.spot });
  }
}

/** A spore: a faint white halo round a dot of the cap's light colour. */
const sporeShapes = (light: number) =>
  shapesDrawnBy((g) => g.circle(0, 0, 1.6).fill({ color: 0xffffff, alpha: 0.2 }).circle(0, 0, 0.8).fill({ color: light }));
/**
 * The lever a spore's wobble swings on: its dot laid this far below its place and swung back up,
 * a small swing of the lever moving the dot across by the lever's length times the swing.
 */
const wobbleLever = 120;

/** Mushrooms of five kinds that pop up in small clusters and now and then puff spores. */
export class MushroomsView extends LivingView {
  private model: { mushrooms: Mushroom[]; phase: number } = { mushrooms: [], phase: 0 };
  private wet: number[] = [];
  private readonly grownBody = new DrawnBody(this.motionMesh());
  private readonly grown = this.grownBody.drawing;
  private readonly growing = new Graphics();
  /** The spores of the mushrooms that puff, laid once each has begun to; the kit's program puffs them. */
  private readonly spores = this.motionMesh();
  private readonly grownGate = new ValuesGate();
  private readonly sporesGate = new ValuesGate();
  private rebuilds = 0;
  private environments = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.grownBody.mesh, this.growing, this.spores);
  }

  override destroy(): void {
    this.grownBody.destroy();
    super.destroy();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
  }

  protected rebuild(): void {
    this.model = mushroomsModelOf(this.stroke);
    this.rebuilds++;
    this.measure();
  }

  private measure(): void {
    this.wet = this.model.mushrooms.map((m) => clamp(this.moistureAt(m.x, m.y)));
  }

  private growthOf(m: Mushroom): number {
    return this.reducedMotion ? 1 : clamp((this.age - m.bornAt) / m.growMs);
  }

  /** Seconds of the view's age at which a mushroom first puffs. */
  private puffsFrom(m: Mushroom): number {
    return (m.bornAt + m.growMs + spores.after) / 1000;
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const { mushrooms } = this.model;
    let grownCount = 0;
    for (const m of mushrooms) if (this.growthOf(m) >= 1) grownCount++;
    if (this.grownGate.changed(grownCount, this.rebuilds, this.environments)) {
      this.grown.clear();
      mushrooms.forEach((m, i) => {
        if (this.growthOf(m) >= 1) drawMushroom(this.grown, m, 1, this.wet[i]);
      });
      this.grownBody.lay();
    }
    clearDrawn(this.growing);
    for (let i = 0; i < mushrooms.length; i++) {
      const m = mushrooms[i];
      const grown = this.growthOf(m);
      if (!this.reducedMotion && grown > 0 && grown < 1) drawMushroom(this.growing, m, grown, this.wet[i]);
    }
    const seconds = this.age / 1000;
    let puffing = 0;
    if (!this.reducedMotion) for (const m of mushrooms) if (m.period > 0 && seconds >= this.puffsFrom(m)) puffing++;
    if (this.sporesGate.changed(puffing, this.rebuilds)) this.laySpores();
  }

  /**
   * Lays the spores of the mushrooms that have begun to puff: seven rise from the cap for three
   * seconds of every period, fanning out, wobbling and fading in and out.
   */
  private laySpores(): void {
    const mesh = this.spores;
    const seconds = this.age / 1000;
    mesh.begin();
    for (const m of this.model.mushrooms) {
      const bornAt = this.puffsFrom(m);
      if (this.reducedMotion || m.period <= 0 || seconds < bornAt) continue;
      const shapes = sporeShapes(palettes[m.kind][1]);
      const x = m.x + 0.35 * m.lean * m.height;
      const capTop = m.y - m.height - m.capH;
      for (let k = 0; k < spores.count; k++) {
        const look: MotionLook = {
          motion: 'sweep',
          rate: (2 * Math.PI) / m.period,
          bornAt,
          power: m.period / spores.puff,
          gain: 0.75 * (1 - 0.06 * k),
          from: 0,
          axes: [9 * Math.sin(2.3 * k + m.phase), -(16 + 3.5 * k), 0, 0],
          // 3 px across on a wave of 5 radians a puff.
          turn: { by: 3 / wobbleLever, rate: 5 / spores.puff, phase: k },
        };
        for (const shape of shapes) {
          const offsets = shape.points.map((v, j) => (j % 2 === 0 ? v : v - wobbleLever));
          const points = offsets.map((v, j) => v + (j % 2 === 0 ? x : capTop + wobbleLever));
          mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, offsets);
        }
      }
    }
    mesh.end();
  }
}
