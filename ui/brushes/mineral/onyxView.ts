import type { Drawing } from '../kit/drawnPieces';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { roundLineShape } from '../kit/motionMesh';
import { bounceGrowth, isOnePoint, PieceMineralView, pieceSamples } from './mineralKit';

const spacing = { base: 17, speed: 22 };
const mostSlabs = 40;
const growth = { time: 380, bounce: 0.12 };
const stone = { body: 0x13131a, inner: 0x1c1c28, edge: 0x3a3a4c };
const bandColours = [0xf4f4f8, 0xc2c2d0, 0xe8cfd2];
/**
 * The gleam: once set, a white line across the slab at u, from 1.3 radii before it to as far
 * past once every 1.8/rate seconds, shown within 0.95 of its middle, reaching 0.85 of the chord
 * there and leaning a quarter of that along; a wide soft line under a narrow bright one. Under
 * reduced motion it stands at 0.35.
 */
const gleam = {
  reach: 1.3,
  every: 1.8,
  within: 0.95,
  span: 0.85,
  lean: 0.25,
  still: 0.35,
  lines: [
    { width: 0.18, alpha: 0.22 },
    { width: 0.06, alpha: 0.35 },
  ],
};

export interface OnyxSlab {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
  readonly turn: number;
  /** Curved bands: where across the slab (-1..1), how they bow, how thick (in radii) and how strong. */
  readonly bands: readonly {
    readonly at: number;
    readonly bow: number;
    readonly thick: number;
    readonly strength: number;
    readonly colour: number;
  }[];
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function onyxSlabsOf(stroke: StrokeRecord): OnyxSlab[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  return pieceSamples(stroke, spacing, mostSlabs).map((s) => {
    const slow = 1 - clamp(s.speed);
    const rx = (10.5 + 5 * s.pressure + 4 * slow + 3 * r()) * (tap ? 1.4 : 1);
    const ry = rx * (0.42 + 0.16 * r());
    const turn = tap ? 2 * Math.PI * r() : s.angle + 0.6 * (r() - 0.5);
    const colour = bandColours[Math.floor(3 * r())];
    const count = 3 + Math.floor(3 * r());
    const bands = Array.from({ length: count }, (_, k) => ({
      at: -0.7 + (1.4 * (k + 0.5 * r())) / count,
      bow: 0.5 * (r() - 0.5),
      thick: 0.08 + 0.16 * r(),
      strength: 0.35 + 0.65 * r(),
      colour,
    }));
    return { x: s.x, y: s.y, rx, ry, turn, bands, rate: 0.1 + 0.08 * r(), phase: r(), bornAt: s.time + 50 };
  });
}

/** A slab's frame: local (u, v) in radii to canvas. */
const onSlab = (s: OnyxSlab, u: number, v: number, scale = 1): [number, number] => [
  s.x + scale * (u * s.rx * Math.cos(s.turn) - v * s.ry * Math.sin(s.turn)),
  s.y + scale * (u * s.rx * Math.sin(s.turn) + v * s.ry * Math.cos(s.turn)),
];

/** A curve across the slab at `v`, bowed, kept within the slab's outline. */
function acrossLine(g: Drawing, s: OnyxSlab, v: number, bow: number, scale: number): void {
  const reach = 0.9 * Math.sqrt(Math.max(0, 1 - v * v));
  for (let k = 0; k <= 8; k++) {
    const u = -reach + (2 * reach * k) / 8;
    const [x, y] = onSlab(s, u, v + bow * (1 - (u / Math.max(reach, 0.01)) ** 2), scale);
    if (k === 0) g.moveTo(x, y);
    else g.lineTo(x, y);
  }
}

/**
 * Polished black banded onyx slabs. Slabs are set and then left as drawn; a white gleam sweeps
 * across each one in the additive layer, standing still under reduced motion.
 */
export class OnyxView extends PieceMineralView<OnyxSlab> {
  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => bounceGrowth(age, bornAt, growth.time, growth.bounce));
  }

  protected build(): OnyxSlab[] {
    return onyxSlabsOf(this.stroke);
  }

  protected drawBody(): void {
    for (const s of this.model) {
      const g = this.grownOf(s);
      if (g <= 0) continue;
      this.body
        .poly(ovalPoints(s.x, s.y, s.rx * g, s.ry * g, s.turn, 24))
        .fill({ color: stone.body })
        .stroke({ color: stone.edge, width: 1 });
      this.body.poly(ovalPoints(s.x, s.y, 0.82 * s.rx * g, 0.78 * s.ry * g, s.turn, 24)).fill({ color: stone.inner });
      for (const band of s.bands) {
        acrossLine(this.body, s, band.at, band.bow, g);
        this.body.stroke({ color: band.colour, width: Math.max(0.6, band.thick * s.ry * g), alpha: 0.8 * band.strength });
      }
      // The rim highlight on the side facing the light.
      const rim: number[] = [];
      for (let k = 0; k <= 6; k++)
        rim.push(...onSlab(s, 0.92 * Math.cos(Math.PI + 0.3 + 0.22 * k), 0.92 * Math.sin(Math.PI + 0.3 + 0.22 * k), g));
      this.body.moveTo(rim[0], rim[1]);
      for (let k = 2; k < rim.length; k += 2) this.body.lineTo(rim[k], rim[k + 1]);
      this.body.stroke({ color: 0xffffff, width: 1, alpha: 0.4 });
    }
  }

  /** Lays each set slab's gleam, which the kit's program sweeps across it. */
  protected drawSparkle(): void {
    this.layGlints((s) => {
      const cos = Math.cos(s.turn);
      const sin = Math.sin(s.turn);
      // The gleam's half, per unit of its reach: a quarter along the slab and one across it.
      const hx = gleam.lean * s.rx * cos - s.ry * sin;
      const hy = gleam.lean * s.rx * sin + s.ry * cos;
      const look = {
        motion: 'chord',
        rate: (2 * Math.PI * s.rate) / gleam.every,
        phase: 2 * Math.PI * s.phase,
        bornAt: (s.bornAt + growth.time) / 1000,
        power: gleam.reach,
        from: Math.sqrt(1 - gleam.within ** 2),
        bias: -1,
        sizeBase: 0,
        sizeGrowth: gleam.span * Math.hypot(hx, hy),
        move: [s.rx * cos, s.rx * sin],
        still: Math.sqrt(1 - gleam.still ** 2),
      } as const;
      // Under reduced motion the gleam stands at its still place.
      const at = this.reducedMotion ? gleam.still : 0;
      for (const line of gleam.lines) {
        const shape = roundLineShape(Math.atan2(hy, hx), line.width * s.rx);
        this.gleams.addShaped(shape, s.x + at * s.rx * cos, s.y + at * s.rx * sin, 0xffffff, line.alpha, look);
      }
    });
  }

  private readonly gleams = this.glintMesh();
}
