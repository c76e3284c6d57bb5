import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { ValuesGate } from '../kit/redrawGates';
import { acrossPath, ringOf, ringOutline, StoneView, type StonePiece, type StoneRule } from './stoneView';
import { DrawnBody, type Drawing } from '../kit/drawnPieces';
import { steadyFade } from '../kit/motionProgram';

const most = 88;
const dustPuffs = 4;
/** The radius of a puff of dust when it has spread. */
const largestPuff = 3;
const timing = { appear: 460, after: 25, crumb: 120, tapSmall: [120, 200], fall: 0.35, puff: 1.25 };
const tones = [0xf4f2ec, 0xf0e8d6, 0xe8edf2];
const colours = { wet: 0x8d97a3, dark: 0x98a2b2, shadow: 0x4a4a58, smear: 0xf8f6f0, dust: 0xf4f2ec };
const smearLines = [
  [2.2, 0.1],
  [1.5, 0.16],
  [1, 0.22],
];

export interface ChalkLump extends StonePiece {
  readonly r: number;
  readonly specks: readonly (readonly [number, number])[];
  readonly ring: readonly number[];
  readonly tone: number;
  readonly crack: number;
  /** Seconds between crumbs; 0 for a lump that sheds none. */
  readonly crumb: number;
  readonly phase: number;
}

export interface SmearSample {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly bornAt: number;
}

function lumpOf(r: () => number, x: number, y: number, radius: number, bornAt: number): ChalkLump {
  const specks = Array.from({ length: Math.round(8 + 1.2 * radius) }, () => [2 * r() - 1, 2 * r() - 1] as [number, number]);
  const ring = ringOf(r, 10, 0.8, 0.35);
  const tone = Math.floor(3 * r());
  const crack = Math.PI * r();
  const crumb = r() < 0.4 ? 5 + 6 * r() : 0;
  return { x, y, r: radius, bornAt, specks, ring, tone, crack, crumb, phase: 12 * r() };
}

/** Crumbly chalk lumps along the stroke; a tap drops a lump and two small ones. */
export function chalkModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: ChalkLump[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 14 + 9 * s.pressure + 5 * (1 - clamp(s.speed)));
  const pieces: ChalkLump[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const radius = 9 + 5 * p.pressure;
    pieces.push(lumpOf(r, p.x, p.y, radius, p.time));
    pieces.push(lumpOf(r, p.x + 1.1 * radius, p.y + 2, 0.4 * radius, p.time + timing.tapSmall[0]));
    pieces.push(lumpOf(r, p.x - 0.9 * radius, p.y + 3, 0.32 * radius, p.time + timing.tapSmall[1]));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 4 }, () => r());
      const speed = clamp(s.speed);
      const radius = 4.5 + 7 * s.pressure + 3.5 * (1 - speed) + 2 * n[0];
      const at = acrossPath(s, (n[1] - 0.5) * (3 + 14 * s.speed));
      pieces.push(lumpOf(r, at.x, at.y, radius, s.time + timing.after));
      if (0.9 * s.pressure + 0.6 * (1 - speed) > 0.7 && n[2] < 0.7 && pieces.length < most) {
        const beside = acrossPath({ ...at, angle: s.angle }, (n[3] - 0.5) * 3 * radius);
        pieces.push(lumpOf(r, beside.x, beside.y + 0.5 * radius, 0.38 * radius, s.time + timing.after + timing.crumb));
      }
    }
  }
  pieces.sort((a, b) => a.y - b.y);
  return { pieces, phase };
}

/** The chalk smear: the stroke every 7 px with its width. */
export function smearOf(stroke: { readonly points: readonly StrokePoint[] }): SmearSample[] {
  return resampleStroke(stroke, () => 7).map((s) => ({ x: s.x, y: s.y, width: 3 + 8 * s.pressure + 3 * (1 - s.speed), bornAt: s.time }));
}

function paintLump(g: Drawing, l: ChalkLump, grown: number, w: number): void {
  const scale = 0.6 + 0.4 * grown;
  const radius = l.r * scale;
  const c = mixColour(tones[l.tone], colours.wet, 0.35 * w);
  const dark = mixColour(c, colours.dark, 0.6);
  g.ellipse(l.x + 0.15 * radius, l.y + 0.5 * radius, radius, 0.3 * radius).fill({ color: colours.shadow, alpha: 0.15 });
  g.poly(ringOutline(l.x, l.y, 1.08 * radius, l.ring, 0.72)).stroke({ color: 0xffffff, width: 1.4, alpha: 0.2 });
  g.poly(ringOutline(l.x, l.y, radius, l.ring, 0.72))
    .fill({ color: c })
    .stroke({ color: dark, width: 0.8, alpha: 0.55 });
  g.poly(ringOutline(l.x + 0.1 * radius, l.y + 0.18 * radius, 0.7 * radius, l.ring, 0.72)).fill({ color: dark, alpha: 0.22 });
  g.poly(ringOutline(l.x - 0.15 * radius, l.y - 0.18 * radius, 0.5 * radius, l.ring, 0.72)).fill({ color: 0xffffff, alpha: 0.4 });
  for (const [u, v] of l.specks) g.circle(l.x + 0.7 * u * radius, l.y + 0.5 * v * radius, 0.45).fill({ color: dark, alpha: 0.45 });
  g.moveTo(l.x - 0.5 * radius * Math.cos(l.crack), l.y - 0.35 * radius * Math.sin(l.crack))
    .lineTo(l.x + 0.5 * radius * Math.cos(l.crack), l.y + 0.35 * radius * Math.sin(l.crack))
    .stroke({ color: dark, width: 0.7, alpha: 0.5 });
  if (grown < 1) {
    for (let k = 0; k < 6; k++) {
      const a = (2 * Math.PI * k) / 6 + l.phase;
      g.circle(l.x + Math.cos(a) * l.r * (1 + grown), l.y + 0.4 * Math.sin(a) * l.r * (1 + grown), 1.5 + 2.5 * grown).fill({
        color: colours.dust,
        alpha: 0.5 * (1 - grown),
      });
    }
  }
}

const rule: StoneRule<ChalkLump> = {
  arrival: timing.appear,
  model: chalkModelOf,
  paint(g, l, arrival, w) {
    paintLump(g, l, easeOutCubic(clamp(arrival)), w);
  },
  // A crumb falling from the lump's side, then four puffs of dust spreading and fading.
  glows(l) {
    if (l.crumb === 0) return [];
    const rate = (2 * Math.PI) / l.crumb;
    const sideX = l.x + 0.8 * l.r;
    const sideY = l.y - 0.2 * l.r;
    const crumb = {
      x: sideX,
      y: sideY,
      rx: 0.9,
      ry: 0.9,
      colour: tones[l.tone],
      look: {
        motion: 'drop',
        rate,
        phase: rate * l.phase,
        power: l.crumb / timing.fall,
        axes: [0.3 * l.r, 0, 0, 0.6 * l.r],
        from: 0,
        ...steadyFade(1),
      },
    } as const;
    const puffs = Array.from(
      { length: dustPuffs },
      (_, j) =>
        ({
          x: sideX + 0.3 * l.r,
          y: sideY + 0.6 * l.r,
          rx: 0,
          ry: 0,
          colour: colours.dust,
          look: {
            motion: 'drop',
            rate,
            phase: rate * (l.phase - timing.fall),
            power: l.crumb / timing.puff,
            axes: [(j - 1.5) * 2.5, -6 * (0.6 + 0.2 * j), 0, 0],
            from: 0,
            gain: 0.45,
            // Spreading from 1 px to its largest as it fades.
            sizeBase: largestPuff,
            sizeGrowth: 1 - largestPuff,
          },
        }) as const,
    );
    return [crumb, ...puffs];
  },
};

/** A chalk smear along the stroke with crumbly lumps that shed crumbs into puffs of dust. */
export class ChalkView extends StoneView<ChalkLump> {
  private readonly smearBody = new DrawnBody(this.motionMesh());
  private readonly smear = this.smearBody.drawing;
  private smearSamples: SmearSample[] = [];
  private readonly smearDrawn = new ValuesGate();
  private smearBuilds = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
    this.container.addChildAt(this.smearBody.mesh, 0);
  }

  override destroy(): void {
    this.smearBody.destroy();
    super.destroy();
  }

  protected override rebuild(): void {
    super.rebuild();
    this.smearSamples = smearOf(this.stroke);
    this.smearBuilds++;
  }

  protected override draw(): void {
    super.draw();
    let count = 0;
    for (const s of this.smearSamples) if (this.reducedMotion || this.age >= s.bornAt) count++;
    if (!this.smearDrawn.changed(count, this.smearBuilds)) return;
    const reached = this.reducedMotion ? this.smearSamples : this.smearSamples.filter((s) => this.age >= s.bornAt);
    this.smear.clear();
    if (reached.length === 0) return this.smearBody.lay();
    const mean = reached.reduce((sum, s) => sum + s.width, 0) / reached.length;
    const path =
      reached.length === 1 ? [reached[0].x - 0.5, reached[0].y, reached[0].x + 0.5, reached[0].y] : reached.flatMap((s) => [s.x, s.y]);
    for (const [share, alpha] of smearLines)
      this.smear.poly(path, false).stroke({ color: colours.smear, width: mean * share, alpha, cap: 'round', join: 'round' });
    reached.forEach((s, k) => {
      const side = k % 2 === 0 ? -1 : 1;
      this.smear.circle(s.x + side * 0.3 * s.width, s.y + side * 0.55 * s.width, 0.7).fill({ color: colours.smear, alpha: 0.5 });
    });
    this.smearBody.lay();
  }
}
