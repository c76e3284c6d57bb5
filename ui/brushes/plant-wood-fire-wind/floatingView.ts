import { clamp, easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { flameShape } from './flameShape';

const caps = { flames: 60 };
const timing = { after: 60, show: 650, lift: 1100, drift: 5000, calm: 14000 };
/** Px a unit of wind carries a flame along x and y; its tip leans aside this share of its height a unit of wind x. */
const windReach = { x: 40, y: 30, tip: 0.6 };
/** Times a second the hover's calming reach is laid again, and the px of it left when it is let stand. */
const calmSteps = 1;
const calmLeft = 0.2;
const colours = { orange: 0xea8c3c, amber: 0xeea04a, halo: 0xf8cf80, shimmer: 0xfff1d0, middle: 0xf8cc62, core: 0xfff3cf };
/** The three nested teardrops, outer to inner: height and width fractions, colour (null: the flame's own), alpha. */
const drops = [
  { height: 1, width: 1, colour: null, alpha: 0.68 },
  { height: 0.7, width: 0.62, colour: colours.middle, alpha: 0.82 },
  { height: 0.4, width: 0.32, colour: colours.core, alpha: 0.94 },
];

export interface FloatingFlame {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly height: number;
  readonly lean: number;
  readonly lift: number;
  readonly rise: number;
  readonly bobRate: number;
  readonly swayRate: number;
  readonly flickerRate: number;
  readonly swayReach: number;
  readonly bobReach: number;
  readonly colour: number;
  readonly phase: number;
  readonly bornAt: number;
}

/** Hovering flames along the stroke. */
export function floatingModelOf(stroke: StrokeRecord): { points: FloatingFlame[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 34 + 66 * s.speed).slice(0, caps.flames);
  const single = samples.length === 1;
  const points = samples.map((s): FloatingFlame => {
    const slow = 1 - s.speed;
    const radius = (5.4 + 4.4 * slow + 1.8 * r()) * (0.75 + 0.55 * s.pressure);
    return {
      x: s.x,
      y: s.y,
      radius,
      height: radius * (2.1 + 0.9 * r()),
      lean: 0.8 * radius * (r() - 0.5),
      lift: 14 + 1.4 * radius + 14 * r(),
      rise: 6 + 10 * r() + (single ? 14 : 0),
      bobRate: 0.5 + 0.5 * r(),
      swayRate: 0.4 + 0.45 * r(),
      flickerRate: 3 + 2.5 * r(),
      swayReach: 2.5 + 3.5 * r() + 0.25 * radius,
      bobReach: 2 + 2.5 * r(),
      colour: r() > 0.5 ? colours.orange : colours.amber,
      phase: 2 * Math.PI * r(),
      bornAt: s.time + timing.after,
    };
  });
  return { points, phase };
}

/** A flame's halo, heat shimmer and nested teardrops, built once, each about its own origin. */
interface FlameShapes {
  readonly halo: readonly BuiltShape[];
  readonly shimmer: readonly BuiltShape[];
  readonly drops: readonly (readonly BuiltShape[])[];
}

function flameShapes(flame: FloatingFlame): FlameShapes {
  return {
    halo: shapesDrawnBy((g) => {
      for (let k = 6; k >= 1; k--) g.circle(0, 0, (flame.height * k) / 6 + 0.8 * flame.radius).fill({ color: colours.halo, alpha: 0.024 });
    }),
    shimmer: shapesDrawnBy((g) => {
      for (let k = -1; k <= 1; k++) {
        const x = 0.45 * k * flame.radius;
        g.moveTo(x, 0)
          .bezierCurveTo(x + 2, -4, x - 2, -8, x, -12)
          .stroke({ color: colours.shimmer, width: 0.9, alpha: 0.5, cap: 'round' });
      }
    }),
    drops: drops.map((drop) =>
      shapesDrawnBy((g) =>
        flameShape(g, 0, 0, 0, flame.height * drop.height, flame.radius * drop.width).fill({
          color: drop.colour ?? flame.colour,
          alpha: drop.alpha,
        }),
      ),
    ),
  };
}

/**
 * A flame's hover: its sway `calm` x swayReach x sin(swayRate s + phase) across and its bob up and
 * down, as the kit's wander (the bob at 0.7 of the sway's rate), `size` scaling its shapes.
 */
const hoverOf = (flame: FloatingFlame, calm: number, size: number): MotionLook => ({
  motion: 'wander',
  rate: flame.swayRate,
  phase: flame.phase,
  power: 1.3 * flame.phase,
  bornAt: flame.bornAt / 1000,
  axes: [flame.swayReach * calm, 0, 0, flame.bobReach * calm],
  bias: -2,
  sizeBase: size,
});

/**
 * Flames that lift off the ground and hover, bobbing and swaying, laid into one motion mesh while
 * they appear, lift and drift up (and when the wind strokes change), then once a second while
 * their hover calms; the kit's program moves each flame with its halo and shimmer, and carries
 * it and leans its tip in the wind field it gusts.
 */
export class FloatingView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: { points: FloatingFlame[]; phase: number } = { points: [], phase: 0 };
  private shapes: FlameShapes[] = [];
  /** The wind field's x, y at each flame as last laid. */
  private laidWind: number[] = [];
  private readonly laidGate = new ValuesGate();
  /** Scratch of one teardrop's vertices as laid, and their pushes in the wind. */
  private readonly points: number[] = [];
  private readonly pushes: number[] = [];
  /** The view's ages by which every flame has drifted up and its hover has calmed. */
  private driftedBy = 0;
  private calmedBy = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    // Zoomed in past what their curves were built for, the shapes are built again.
    this.mesh.relay = () => {
      this.shapes = this.model.points.map(flameShapes);
      this.lay();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = floatingModelOf(this.stroke);
    const { points } = this.model;
    this.shapes = points.map(flameShapes);
    this.laidWind = points.flatMap(() => [Number.NaN, Number.NaN]);
    const lastBorn = Math.max(0, ...points.map((flame) => flame.bornAt));
    const widest = Math.max(0, ...points.map((flame) => flame.swayReach));
    this.driftedBy = lastBorn + timing.drift;
    this.calmedBy = lastBorn + timing.calm * Math.log(Math.max(1, (0.4 * widest) / calmLeft));
    this.laidGate.always();
  }

  protected draw(): void {
    if (this.standsStill(this.lastPointTime + timing.after + timing.drift)) return;
    const { points } = this.model;
    let blown = false;
    for (let i = 0; i < points.length; i++) {
      const wind = this.laidFieldAt(points[i].x, points[i].y);
      if (wind.x === this.laidWind[2 * i] && wind.y === this.laidWind[2 * i + 1]) continue;
      this.laidWind[2 * i] = wind.x;
      this.laidWind[2 * i + 1] = wind.y;
      blown = true;
    }
    const still = this.reducedMotion;
    // Every frame while they drift up; then at the calming steps; then only when something changes.
    const step = still || this.age >= this.calmedBy ? -1 : this.age < this.driftedBy ? this.age : Math.floor((this.age * calmSteps) / 1000);
    if (this.laidGate.changed(step, this.stroke.points.length, still) || blown || this.environmentChanged) this.lay();
  }

  /** Lays every flame's halo, then every shimmer, then every flame's teardrops, as they stand now. */
  private lay(): void {
    const { points } = this.model;
    const mesh = this.mesh;
    mesh.begin();
    const stands = points.map((flame) => this.standOf(flame));
    points.forEach((flame, i) => {
      const stand = stands[i];
      if (!stand) return;
      const look = this.carried(hoverOf(flame, stand.calm, stand.appear), i);
      layScaledShapes(mesh, this.shapes[i].halo, stand.x, stand.y - 0.4 * flame.height, stand.appear, look);
    });
    points.forEach((flame, i) => {
      const stand = stands[i];
      if (!stand) return;
      const alpha = stand.appear * (this.reducedMotion ? 0.6 : 0.45);
      const y = stand.y - flame.height * stand.appear - 2;
      // The shimmer stands over the tip, which the wind leans aside with the flame's height.
      const look = this.carried(hoverOf(flame, stand.calm, 1), i, 0.8 * windReach.tip * flame.height * stand.appear);
      layScaledShapes(mesh, this.shapes[i].shimmer, stand.x + 0.8 * stand.tip, y, alpha, look);
    });
    points.forEach((flame, i) => stands[i] && this.layDrops(flame, i, this.shapes[i].drops, stands[i]));
    mesh.end();
  }

  /** `look` carried whole by the wind field at flame `i`, as far again as `aside` px along x a unit of wind x. */
  private carried(look: MotionLook, i: number, aside = 0): MotionLook {
    const { x, y } = this.model.points[i];
    const field = { x: this.laidWind[2 * i] || 0, y: this.laidWind[2 * i + 1] || 0 };
    return leaning(look, x, y, field, { push: [windReach.x + aside, 0, 0, windReach.y], steady: true });
  }

  /** Where a flame stands now before its hover and the wind: its base, how far it has appeared, its tip's lean and its hover's calm; none before its birth. */
  private standOf(flame: FloatingFlame) {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - flame.bornAt;
    if (!(age > 0)) return null;
    const appear = easeOutCubic(clamp(age / timing.show));
    const lift = easeOutCubic(clamp(age / timing.lift));
    const drift = easeOutCubic(clamp(age / timing.drift));
    const calm = still ? 0 : 0.6 + 0.4 * Math.exp(-age / timing.calm);
    return {
      x: flame.x,
      y: flame.y - flame.lift * lift - flame.rise * drift,
      appear,
      calm,
      tip: flame.lean * appear,
    };
  }

  /**
   * Lays a flame's teardrops as the lean stood them: a vertex a fraction e up a drop's height
   * moves aside by e x its tip's offset, the flame `appear`ed across and up. The wind carries the
   * flame whole and leans its tip the same way: a vertex h px up moves aside 0.6 h x appear
   * further a unit of wind x.
   */
  private layDrops(
    flame: FloatingFlame,
    i: number,
    built: FlameShapes['drops'],
    stand: NonNullable<ReturnType<FloatingView['standOf']>>,
  ): void {
    const look = this.carried(hoverOf(flame, stand.calm, 1), i);
    const { points, pushes } = this;
    built.forEach((shapes, k) => {
      const drawn = flame.height * drops[k].height;
      const tip = stand.tip * drops[k].height;
      for (const shape of shapes) {
        const p = shape.points;
        points.length = p.length;
        pushes.length = 2 * p.length;
        for (let v = 0; v < p.length; v += 2) {
          const e = -p[v + 1] / drawn;
          points[v] = stand.x + stand.appear * (p[v] + e * tip);
          points[v + 1] = stand.y + stand.appear * p[v + 1];
          pushes[2 * v] = windReach.x - windReach.tip * stand.appear * stand.appear * p[v + 1];
          pushes[2 * v + 1] = pushes[2 * v + 2] = 0;
          pushes[2 * v + 3] = windReach.y;
        }
        this.mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, undefined, { pushes });
      }
    });
  }
}
