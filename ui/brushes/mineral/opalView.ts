import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { tracePolyline } from '../kit/geometry';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { discPiece, discShapes, placeDisc } from '../light/discPieces';
import { reachedCount, steppedTime } from '../kit/timing';
import { SparklePool } from './sparklePool';
import { glint, hueColour, isOnePoint, MineralView, pieceSamples, sparkleLayer, springGrowth } from './mineralKit';

const spacing = { base: 15, speed: 20 };
const mostNodules = 44;
const growth = { time: 480, overshoot: 1.2, most: 1.1, fireFrom: 0.7 };
const seamStep = 5;
const seam = [
  { colour: 0x2a1f1b, width: 15 },
  { colour: 0x4a362c, width: 11 },
  { colour: 0x6a4e3e, width: 3 },
];
const kinds = {
  white: { body: 0xe9eef5, edge: 0x9aa7b8 },
  black: { body: 0x232c4a, edge: 0x141a2e },
};
/** The play of colour moves slowly: it is moved again every tenth of a second. */
const fireStep = 0.1;

interface Patch {
  readonly u: number;
  readonly v: number;
  readonly size: number;
  readonly hue: number;
  readonly spin: number;
  readonly phase: number;
}

export interface OpalNodule {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
  readonly turn: number;
  readonly black: boolean;
  readonly patches: readonly Patch[];
  readonly pins: readonly { readonly u: number; readonly v: number; readonly rate: number; readonly phase: number }[];
  readonly bornAt: number;
}

export interface OpalVein {
  readonly nodules: readonly OpalNodule[];
  readonly seam: readonly { readonly x: number; readonly y: number; readonly time: number }[];
}

export function opalOf(stroke: StrokeRecord): OpalVein {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const nodules = pieceSamples(stroke, spacing, mostNodules).map((s) => {
    const slow = 1 - clamp(s.speed);
    const rx = (7.5 + 4 * s.pressure + 3 * slow + 2.5 * r()) * (tap ? 1.5 : 1);
    return {
      x: s.x,
      y: s.y,
      rx,
      ry: rx * (0.62 + 0.2 * r()),
      turn: s.angle + 0.8 * (r() - 0.5),
      black: r() < 0.25,
      patches: Array.from({ length: 5 }, () => ({
        u: 1.1 * (r() - 0.5),
        v: 1.1 * (r() - 0.5),
        size: 0.22 + 0.16 * r(),
        hue: r(),
        spin: (r() < 0.5 ? -1 : 1) * (0.04 + 0.06 * r()),
        phase: 2 * Math.PI * r(),
      })),
      pins: Array.from({ length: 3 }, () => ({ u: r() - 0.5, v: r() - 0.5, rate: 0.8 + 0.8 * r(), phase: 2 * Math.PI * r() })),
      bornAt: s.time + 50,
    };
  });
  const links = tap ? [] : pieceSamples(stroke, { base: seamStep, speed: 0 }, Infinity).map(({ x, y, time }) => ({ x, y, time }));
  return { nodules, seam: links };
}

/** A nodule's frame: local (u, v) in radii to canvas, turned by its angle. */
const onNodule = (n: OpalNodule, u: number, v: number): [number, number] => [
  n.x + u * n.rx * Math.cos(n.turn) - v * n.ry * Math.sin(n.turn),
  n.y + u * n.rx * Math.sin(n.turn) + v * n.ry * Math.cos(n.turn),
];

/**
 * Opal nodules set in a brown vein that follows the pen. Vein and stones are drawn while they grow
 * and then left; their play of colour, patches drawn once, drifts and turns through their places
 * and tints ten times a second, and three pins on each stone twinkle in the additive layer.
 */
export class OpalView extends MineralView<OpalVein> {
  private readonly rock = new Graphics();
  private readonly stones = new Graphics();
  private readonly fire = new Container();
  private readonly discs = discShapes();
  /** Every nodule's patches of colour, in order: white discs tinted. */
  private readonly patches = new PieceObjects(this.fire, () => discPiece(this.discs, 0xffffff));
  private readonly pins = sparkleLayer();
  private readonly twinkles = new SparklePool(this.pins);
  private readonly fireDrawn = new ValuesGate();
  /** Where every nodule's pins twinkle: x, y pairs, nodule by nodule. */
  private pinsAt = new Float64Array(0);

  constructor(stroke: StrokeRecord) {
    super(stroke, { nodules: [], seam: [] });
    this.holdBodies(this.rock, this.stones);
    this.container.addChild(this.rock, this.stones, this.fire, this.pins);
  }

  protected override release(): void {
    this.twinkles.destroy();
    this.discs.destroy();
  }

  protected build(): OpalVein {
    const vein = opalOf(this.stroke);
    let count = 0;
    for (const n of vein.nodules) count += n.patches.length;
    this.patches.grow(count);
    this.pinsAt = new Float64Array(2 * vein.nodules.reduce((sum, n) => sum + n.pins.length, 0));
    let k = 0;
    for (const n of vein.nodules)
      for (const pin of n.pins) {
        const [x, y] = onNodule(n, pin.u, pin.v);
        this.pinsAt[k++] = x;
        this.pinsAt[k++] = y;
      }
    // The fire is placed anew this frame, which shows or hides every patch.
    this.fireDrawn.always();
    return vein;
  }

  protected grownAt(): number {
    const last = this.model.nodules[this.model.nodules.length - 1];
    return Math.max(this.lastPointTime, (last?.bornAt ?? 0) + growth.time);
  }

  private grownOf(n: OpalNodule): number {
    return this.reducedMotion ? 1 : springGrowth(this.age, n.bornAt, growth.time, growth.overshoot, growth.most);
  }

  protected drawBody(): void {
    const links = this.model.seam;
    const shown = this.reducedMotion ? links.length : reachedCount(links, this.age, 0);
    for (const line of seam) {
      if (tracePolyline(this.rock, links.slice(0, shown)))
        this.rock.stroke({ color: line.colour, width: line.width, cap: 'round', join: 'round' });
    }
    for (const n of this.model.nodules) {
      const g = this.grownOf(n);
      if (g <= 0) continue;
      const kind = n.black ? kinds.black : kinds.white;
      this.stones
        .poly(ovalPoints(n.x, n.y, n.rx * g, n.ry * g, n.turn, 20))
        .fill({ color: kind.body })
        .stroke({ color: kind.edge, width: 1 });
      const [hx, hy] = onNodule(n, -0.35 * g, -0.4 * g);
      this.stones.ellipse(hx, hy, 0.25 * n.rx * g, 0.14 * n.ry * g).fill({ color: 0xffffff, alpha: n.black ? 0.25 : 0.6 });
    }
  }

  protected drawSparkle(): void {
    const seconds = this.reducedMotion ? 0 : steppedTime(this.age / 1000, fireStep);
    let grown = 0;
    for (const n of this.model.nodules) if (this.grownOf(n) >= growth.fireFrom) grown++;
    if (this.fireDrawn.changed(this.model.nodules.length, grown, this.reducedMotion, seconds)) this.placeFire(seconds);
    const twinkles = this.twinkles;
    twinkles.begin();
    let k = 0;
    for (const n of this.model.nodules) {
      const grown = this.grownOf(n) >= 1;
      const t = this.secondsOf(n.bornAt);
      for (let i = 0; i < n.pins.length; i++, k++) {
        if (!grown) continue;
        const pin = n.pins[i];
        const strength = this.reducedMotion ? (i === 0 ? 0.33 : 0) : glint(t * pin.rate + pin.phase, 12, 0.1);
        if (strength > 0) twinkles.cross(this.pinsAt[2 * k], this.pinsAt[2 * k + 1], 3.5 * strength, 0xffffff, strength);
      }
    }
    twinkles.end();
  }

  private placeFire(seconds: number): void {
    let k = 0;
    for (const n of this.model.nodules) {
      const grown = this.grownOf(n);
      const shown = grown >= growth.fireFrom;
      const t = Math.max(0, seconds - n.bornAt / 1000);
      const strength = clamp((grown - growth.fireFrom) / (1 - growth.fireFrom));
      for (const patch of n.patches) {
        const piece = this.patches.all[k++];
        piece.visible = shown;
        if (!shown) continue;
        const u = patch.u + 0.1 * Math.sin(0.7 * t + patch.phase);
        const v = patch.v + 0.1 * Math.cos(0.5 * t + patch.phase);
        const [x, y] = onNodule(n, 0.75 * u, 0.75 * v);
        placeDisc(piece, x, y, patch.size * n.rx, (n.black ? 0.75 : 0.5) * strength, 0.7 * patch.size * n.ry);
        piece.tint = mixColour(hueColour(patch.hue + patch.spin * t), n.black ? 0x000000 : 0xffffff, n.black ? 0.1 : 0.35);
      }
    }
  }
}
