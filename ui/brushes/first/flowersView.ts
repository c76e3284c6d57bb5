import { Matrix } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layScaledShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { LaidTrace } from '../kit/reachedTrace';
import { PlantLayer, PlantWeather } from '../plant-wood-fire-wind/plantLayer';

/** Sways follow the world's time. */
/** Milliseconds after the last point by which everything has grown: the last petal opens 960 ms after its flower, born 70 ms after its sample. */
const grownAfter = 1030;
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const spacing = { base: 32, speed: 34 };
const flowerModel = {
  leanTilt: 5,
  leanRandom: 16,
  heightBase: 18,
  heightSlow: 18,
  heightRandom: 10,
  heightPressureBase: 0.7,
  heightPressure: 0.6,
  radiusBase: 5,
  radiusSlow: 4,
  radiusRandom: 2,
  radiusPressureBase: 0.75,
  radiusPressure: 0.5,
  petalsBase: 5,
  petalsRandom: 3,
  shades: 4,
  bornDelay: 70,
};
const path = {
  lag: 25,
  colour: 0x7f9460,
  width: 1.2,
  alpha: 0.6,
};

const stem = {
  growTime: 450,
  wetGrowth: 0.55,
  sway: 1.8,
  swayRate: 1.3,
  windX: 0.45,
  windY: 0.2,
  colour: 0x728952,
  width: 1.2,
  alpha: 0.9,
  /** Points the curve is laid through. */
  points: 12,
};
/** Steps of shown wetness a flower is laid in. */
const wetSteps = 40;
const stemLeaf = { from: 0.7, colour: 0x8ca868, alpha: 0.85 };
const head = {
  delay: 250,
  growTime: 600,
  wetGrowth: 0.6,
  swayTurn: 0.025,
  windTurn: 0.3,
  centre: 0.29,
  centreColour: 0xc69548,
};
const petal = {
  delayStep: 35,
  growTime: 500,
  centre: 0.65,
  radiusAcross: 0.4,
  radiusAlong: 0.73,
  alpha: 0.95,
  colours: [0xd593a6, 0xe8bd69, 0xa3a8cf, 0xf0e6ca],
};

export interface Flower {
  readonly x: number;
  readonly y: number;
  readonly lean: number;
  readonly height: number;
  readonly radius: number;
  readonly petals: number;
  readonly shade: number;
  readonly phase: number;
  readonly bornAt: number;
}

/** One flower per sample along the stroke. */
export function flowerModelOf(stroke: StrokeRecord): Flower[] {
  const r = seededRandom(stroke.seed);
  const m = flowerModel;
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed).map((s) => ({
    x: s.x,
    y: s.y,
    lean: m.leanTilt * Math.cos(s.angle) + m.leanRandom * (r() - 0.5),
    height: (m.heightBase + m.heightSlow * (1 - s.speed) + m.heightRandom * r()) * (m.heightPressureBase + m.heightPressure * s.pressure),
    radius: (m.radiusBase + m.radiusSlow * (1 - s.speed) + m.radiusRandom * r()) * (m.radiusPressureBase + m.radiusPressure * s.pressure),
    petals: m.petalsBase + Math.floor(m.petalsRandom * r()),
    shade: Math.floor(m.shades * r()),
    phase: 2 * Math.PI * r(),
    bornAt: s.time + m.bornDelay,
  }));
}

/** A stem's strip: two vertices about each of its points, triangles between them. */
const stemTriangles = Array.from({ length: stem.points - 1 }, (_, i) => [
  2 * i,
  2 * i + 1,
  2 * i + 2,
  2 * i + 1,
  2 * i + 3,
  2 * i + 2,
]).flat();

/** A flower's head as built, and the wetness it was built at (NaN while it opens). */
interface BuiltHead {
  key: number;
  shapes: readonly BuiltShape[];
}

/**
 * Flowers on curved stems along a drawn path, laid into motion meshes (the path into one of its
 * own) while they grow and when a flower's wetness step or the wind strokes change: the kit's
 * program sways each stem's top, its head with it, and turns the head a little; it bends each
 * stem in the wind field it gusts, and turns its head by it about its centre and carries it with
 * the stem's top.
 */
export class FlowersView extends LivingView {
  private readonly trace = new LaidTrace(this.motionMesh(), path.lag, [path], 'smooth');
  // Zoomed in past what their curves were built for, the heads are built again.
  private readonly plants = new PlantLayer(this.motionMesh(), () => {
    this.built = [];
    this.lay();
  });
  private readonly weather = new PlantWeather(wetSteps);
  private flowers: Flower[] = [];
  private built: BuiltHead[] = [];
  private readonly stemPoints = new Float64Array(2 * stem.points);
  private readonly strip = { points: new Array<number>(4 * stem.points), weights: new Array<number>(2 * stem.points) };

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.trace.mesh, this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.flowers.length;
    this.flowers = flowerModelOf(this.stroke);
    // Flowers already made keep their wetness; a first flower's lean may turn once the stroke has a direction.
    this.weather.rebuild(this.flowers.length, before);
    this.built = [];
  }

  protected draw(): void {
    const grownAt = this.lastPointTime + grownAfter;
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(grownAt)) return;
    this.trace.draw(this.stroke.points, this.age);
    const changed = this.weather.takeAll(
      this.flowers,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    if (this.plants.due(this.age < grownAt, changed, this.stroke.points.length, this.reducedMotion)) this.lay();
  }

  private lay(): void {
    this.plants.begin();
    this.flowers.forEach((flower, i) => {
      this.layFlower(flower, this.weather.wet(i), this.weather.wind(i));
      this.layHead(flower, i);
    });
    this.plants.end();
  }

  /** How far a flower has grown (eased) and how tall its stem stands, unbent, when wet `wet`. */
  private grownOf(flower: Flower, wet: number) {
    const grown = clamp((this.age - flower.bornAt) / stem.growTime);
    return { grown, u: easeOutCubic(grown), f: flower.height * (1 + stem.wetGrowth * wet) };
  }

  /**
   * A flower's stem, its top where it stands unswayed and unbent: the sway moves the top by
   * stem.sway x sin(stem.swayRate x world seconds + phase), and the wind by (windX x, windY y) of
   * its height, so a stem point at t of its curve (cut at u) by t² u² of those.
   */
  private layFlower(flower: Flower, wet: number, wind: { readonly x: number; readonly y: number }): void {
    const { grown, u, f } = this.grownOf(flower, wet);
    if (grown <= 0) return;
    const { x, y, lean } = flower;
    const { cutX, cutY, endX, endY } = stemOf(flower, u, f);
    this.layStem(flower, cutX, cutY, endX, endY, u);
    const look = leaning(swayOf(flower, 1), x, y, wind, { push: [stem.windX * f, 0, 0, stem.windY * f] });
    this.plants.mesh.addTriangles(this.strip.points, stemTriangles, stem.colour, stem.alpha, look, this.strip.weights);
    // Once the stem has grown far enough, its leaf.
    if (u > stemLeaf.from)
      this.plants.part(
        stillLook,
        (g) =>
          g
            .moveTo(0, 0)
            .quadraticCurveTo(9, -9, 12, -4)
            .quadraticCurveTo(7, 2, 0, 0)
            .closePath()
            .fill({ color: stemLeaf.colour, alpha: stemLeaf.alpha * grown }),
        { placement: leafPlacement(x + 0.2 * lean, y - 0.35 * f) },
      );
  }

  /**
   * A flower's head at its stem's end: the wind there turns it by head.windTurn a unit of wind x
   * about its centre and carries it as far as the stem's top, u² of it.
   */
  private layHead(flower: Flower, i: number): void {
    const wet = this.weather.wet(i);
    const { grown, u, f } = this.grownOf(flower, wet);
    const h = clamp((this.age - flower.bornAt - head.delay) / head.growTime);
    const built = (this.built[i] ??= { key: Number.NaN, shapes: [] });
    if (grown <= 0 || h <= 0) return;
    const { endX, endY } = stemOf(flower, u, f);
    const opened = this.age - flower.bornAt - head.delay - petal.delayStep * (flower.petals - 1) >= petal.growTime;
    const key = opened && h >= 1 ? wet : Number.NaN;
    if (!Object.is(built.key, key) || Number.isNaN(key)) {
      built.key = key;
      built.shapes = this.headShapes(flower, h, wet);
    }
    const look = leaning(swayOf(flower, u * u, head.swayTurn), endX, endY, this.weather.wind(i), {
      turn: head.windTurn,
      push: [stem.windX * f * u * u, 0, 0, stem.windY * f * u * u],
      steady: true,
    });
    layScaledShapes(this.plants.mesh, built.shapes, endX, endY, 1, look);
  }

  /** A head's petals and centre, grown to h. */
  private headShapes(flower: Flower, h: number, wet: number): readonly BuiltShape[] {
    const headScale = Math.min(1, 2 * h) * (1 + head.wetGrowth * wet);
    const { radius, phase } = flower;
    return shapesDrawnBy((g) => {
      g.scale(headScale);
      for (let k = 0; k < flower.petals; k++) {
        const n = clamp((this.age - flower.bornAt - head.delay - petal.delayStep * k) / petal.growTime);
        g.save();
        g.rotate((k * 2 * Math.PI) / flower.petals + phase);
        g.scale(Math.max(0.001, n), Math.max(0.001, easeOutCubic(n)));
        g.ellipse(0, -petal.centre * radius, petal.radiusAcross * radius, petal.radiusAlong * radius).fill({
          color: petal.colours[flower.shade],
          alpha: petal.alpha,
        });
        g.restore();
      }
      g.circle(0, 0, head.centre * radius).fill(head.centreColour);
    });
  }

  /** The stem's strip: the quadratic from the base through the cut control to the end, each point's push weighted by t² u². */
  private layStem(flower: Flower, cutX: number, cutY: number, endX: number, endY: number, u: number): void {
    const { x, y } = flower;
    const xy = this.stemPoints;
    const n = stem.points;
    for (let i = 0; i < n; i++) {
      const t = i / (n - 1);
      const a = (1 - t) ** 2;
      const b = 2 * t * (1 - t);
      const c = t * t;
      xy[2 * i] = a * x + b * cutX + c * endX;
      xy[2 * i + 1] = a * y + b * cutY + c * endY;
    }
    const { points, weights } = this.strip;
    const h = stem.width / 2;
    for (let i = 0; i < n; i++) {
      // Each point's side from its neighbours (an end's from itself and its one neighbour).
      const from = Math.max(0, i - 1);
      const to = Math.min(n - 1, i + 1);
      const dx = xy[2 * to] - xy[2 * from];
      const dy = xy[2 * to + 1] - xy[2 * from + 1];
      const length = Math.hypot(dx, dy);
      const [nx, ny] = length > 1e-9 ? [-dy / length, dx / length] : [1, 0];
      points[4 * i] = xy[2 * i] + nx * h;
      points[4 * i + 1] = xy[2 * i + 1] + ny * h;
      points[4 * i + 2] = xy[2 * i] - nx * h;
      points[4 * i + 3] = xy[2 * i + 1] - ny * h;
      const t = i / (n - 1);
      weights[2 * i] = weights[2 * i + 1] = t * t * u * u;
    }
  }
}

/** A stem's quadratic base-control-top, unbent, cut at u: the cut control point and the end. */
function stemOf(flower: Flower, u: number, f: number) {
  const { x, y, lean } = flower;
  const topX = x + lean;
  const topY = y - f;
  const controlX = x - lean / 2;
  const controlY = y - 0.6 * f;
  return {
    cutX: x + (controlX - x) * u,
    cutY: y + (controlY - y) * u,
    endX: (1 - u) ** 2 * x + 2 * u * (1 - u) * controlX + u * u * topX,
    endY: (1 - u) ** 2 * y + 2 * u * (1 - u) * controlY + u * u * topY,
  };
}

/** A stem's sway, `reach` of its top's at a vertex, turning a head by `turn` of it. */
function swayOf(flower: Flower, reach: number, turn = 0): MotionLook {
  const { phase } = flower;
  return {
    motion: 'sway',
    // Standing still, a stem stands at its rest.
    still: 1,
    rate: stem.swayRate,
    phase,
    move: [stem.sway * reach, 0],
    ...(turn ? { turn: { by: turn * stem.sway, rate: stem.swayRate, phase } } : {}),
  };
}

/** A leaf drawn about its base, placed at (x, y). */
const leafPlacement = (x: number, y: number) => new Matrix().translate(x, y);
