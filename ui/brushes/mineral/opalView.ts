import { Container } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { DrawnBody } from '../kit/drawnPieces';
import { tracePolyline } from '../kit/geometry';
import { discShape } from '../kit/motionMesh';
import { motionOffset } from '../kit/motionProgram';
import { reachedCount } from '../kit/timing';
import { glintWave, wanderWave, isOnePoint, MineralView, pieceSamples, roundCrossShape, sparkleLayer, springGrowth } from './mineralKit';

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
/**
 * The play of colour: each patch wanders by a tenth of its nodule (0.75 of it, on the nodule's
 * axes) and its hue turns round the wheel, mixed toward the stone's body (0.1 of black, 0.35 of
 * white), at 0.75 (black) or 0.5 (white) as it shows from 70 % grown.
 */
const play = { rate: 0.7, wander: 0.075, reach: 0.75, flat: 0.7, black: { pure: 0.9, alpha: 0.75 }, white: { pure: 0.65, alpha: 0.5 } };
/** A pin twinkles with max(0, sin(t x rate + phase))^12 above 0.1, a cross of 3.5 px; under reduced motion the first at 0.33. */
const pinLook = { power: 12, threshold: 0.1, reach: 3.5, still: 0.33 };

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
 * Opal nodules set in a brown vein that follows the pen. Vein and stones are drawn by the kit's
 * program while they grow and then left; their play of colour, patches laid once, wanders and
 * turns through the hues on the GPU, and three pins on each stone twinkle in the additive layer.
 */
export class OpalView extends MineralView<OpalVein> {
  private readonly drawnBody = new DrawnBody(this.motionMesh());
  private readonly body = this.drawnBody.drawing;
  private readonly fire = new Container();
  private readonly patches = this.glintMeshIn(this.fire, discShape());
  private readonly pins = sparkleLayer();
  private readonly twinkles = this.glintMeshIn(this.pins, roundCrossShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, { nodules: [], seam: [] });
    this.holdDrawnBody(this.drawnBody);
    this.container.addChild(this.drawnBody.mesh, this.fire, this.pins);
  }

  protected override release(): void {
    this.drawnBody.destroy();
  }

  protected build(): OpalVein {
    return opalOf(this.stroke);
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
      if (tracePolyline(this.body, links.slice(0, shown)))
        this.body.stroke({ color: line.colour, width: line.width, cap: 'round', join: 'round' });
    }
    for (const n of this.model.nodules) {
      const g = this.grownOf(n);
      if (g <= 0) continue;
      const kind = n.black ? kinds.black : kinds.white;
      this.body
        .poly(ovalPoints(n.x, n.y, n.rx * g, n.ry * g, n.turn, 20))
        .fill({ color: kind.body })
        .stroke({ color: kind.edge, width: 1 });
      const [hx, hy] = onNodule(n, -0.35 * g, -0.4 * g);
      this.body.ellipse(hx, hy, 0.25 * n.rx * g, 0.14 * n.ry * g).fill({ color: 0xffffff, alpha: n.black ? 0.25 : 0.6 });
    }
  }

  /** Lays each nodule's play of colour once it is 70 % grown, and its pins once grown. */
  protected drawSparkle(): void {
    this.layPieces(
      this.model.nodules,
      (n) => this.grownOf(n) >= 1,
      (n) => {
        const grown = this.grownOf(n);
        const kind = n.black ? play.black : play.white;
        const strength = clamp((grown - growth.fireFrom) / (1 - growth.fireFrom));
        const cos = Math.cos(n.turn);
        const sin = Math.sin(n.turn);
        const wander = play.reach * play.wander;
        // Along the nodule's long axis and across it.
        const axes = [wander * n.rx * cos, wander * n.rx * sin, -wander * n.ry * sin, wander * n.ry * cos] as const;
        for (const patch of n.patches) {
          const look = {
            ...wanderWave(play.rate, patch.phase, n.bornAt, patch.phase),
            axes,
            // Whole wherever it wanders.
            bias: -1,
            hue: { turn: patch.hue, turns: patch.spin, pure: kind.pure },
          } as const;
          // Under reduced motion a patch stands where it is at its birth.
          const [dx, dy] = this.reducedMotion ? motionOffset(look, 0, false) : [0, 0];
          const [px, py] = onNodule(n, play.reach * patch.u, play.reach * patch.v);
          const [x, y] = [px + dx, py + dy];
          const r = patch.size * n.rx;
          this.patches.add(x, y, n.black ? 0x000000 : 0xffffff, kind.alpha * strength, look, r, play.flat * patch.size * n.ry);
        }
        if (grown < 1) return;
        for (let i = 0; i < n.pins.length; i++) {
          const pin = n.pins[i];
          const [x, y] = onNodule(n, pin.u, pin.v);
          const wave = glintWave(pin.rate, pin.phase, n.bornAt, pinLook.power, i === 0 ? pinLook.still : 0);
          this.twinkles.add(x, y, 0xffffff, 1, { ...wave, from: pinLook.threshold, sizeBase: 0, sizeGrowth: pinLook.reach });
        }
      },
      (n) => this.grownOf(n) >= growth.fireFrom,
    );
  }
}
