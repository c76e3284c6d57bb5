import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LineMesh } from '../kit/lineMesh';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { ReachedTrace } from '../kit/reachedTrace';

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

/** A swaying stem's top is drawn in steps of this many pixels: it moves at most 2.4 px a second. */
const topStep = 0.1;

/** A flower's display objects: the stem a line laid again when its top moved a step, its leaf, head and petals placed, turned and scaled. */
class FlowerObject extends Container {
  readonly stem = new Container();
  readonly line = this.stem.addChild(new LineMesh(1, stem.points, stem));
  /** The leaf's shape about its base. */
  readonly leaf = this.stem.addChild(
    new Graphics()
      .moveTo(0, 0)
      .quadraticCurveTo(9, -9, 12, -4)
      .quadraticCurveTo(7, 2, 0, 0)
      .closePath()
      .fill({ color: stemLeaf.colour, alpha: stemLeaf.alpha }),
  );
  /** What the stem was last laid for. */
  readonly drawn = new ValuesGate();
  readonly head = new Container();
  readonly petals: Graphics[] = [];
  wetness = 0;

  /** Kept up to date on each rebuild: a first flower's lean turns once the stroke has a direction. */
  constructor(public flower: Flower) {
    super();
    this.addChild(this.stem, this.head);
    const { radius } = flower;
    for (let k = 0; k < flower.petals; k++) {
      const g = new Graphics()
        .ellipse(0, -petal.centre * radius, petal.radiusAcross * radius, petal.radiusAlong * radius)
        .fill({ color: petal.colours[flower.shade], alpha: petal.alpha });
      g.rotation = (k * 2 * Math.PI) / flower.petals + flower.phase;
      this.petals.push(this.head.addChild(g));
    }
    this.head.addChild(new Graphics().circle(0, 0, head.centre * radius).fill(head.centreColour));
  }
}

/** Flowers on curved stems along a drawn path. */
export class FlowersView extends LivingView {
  private readonly path = new Graphics();
  private readonly trace = new ReachedTrace(this.path, path.lag, [path], 'smooth');
  private flowers: Flower[] = [];
  private readonly stemPath = new Float64Array(2 * stem.points);
  private readonly objects = new PieceObjects(this.container, (i) => new FlowerObject(this.flowers[i]));

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.path);
    this.stillLayers.add(this.path);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.flowers = flowerModelOf(this.stroke);
    this.objects.grow(this.flowers.length);
    this.objects.all.forEach((object, i) => (object.flower = this.flowers[i]));
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.trace.draw(this.stroke.points, this.age);
    for (const object of this.objects.all) this.drawFlower(object);
  }

  private drawFlower(object: FlowerObject): void {
    const { flower } = object;
    const { x, y, lean, phase } = flower;
    const grown = clamp((this.age - flower.bornAt) / stem.growTime);
    const u = easeOutCubic(grown);
    object.wetness = this.wetnessToward(object.wetness, x, y);
    const f = flower.height * (1 + stem.wetGrowth * object.wetness);
    const p = this.reducedMotion ? 0 : stem.sway * Math.sin(stem.swayRate * this.ambient + phase);
    const wind = this.windAt(x, y);
    const topX = this.stepped(x + lean + p + stem.windX * f * wind.x);
    const topY = this.stepped(y - f + stem.windY * f * wind.y);
    const controlX = x - lean / 2;
    const controlY = y - 0.6 * f;
    object.visible = grown > 0;
    if (grown <= 0) {
      object.drawn.always();
      return;
    }
    // The stem is the quadratic base-control-top cut at u.
    const cutX = x + (controlX - x) * u;
    const cutY = y + (controlY - y) * u;
    const endX = (1 - u) ** 2 * x + 2 * u * (1 - u) * controlX + u * u * topX;
    const endY = (1 - u) ** 2 * y + 2 * u * (1 - u) * controlY + u * u * topY;
    if (object.drawn.changed(topX, topY, u, this.stepped(f))) this.layStem(object, cutX, cutY, endX, endY);
    // Once the stem has grown far enough, its leaf.
    object.leaf.visible = u > stemLeaf.from;
    object.leaf.position.set(x + 0.2 * lean, y - 0.35 * this.stepped(f));
    object.leaf.alpha = grown;
    const h = clamp((this.age - flower.bornAt - head.delay) / head.growTime);
    object.head.visible = h > 0;
    object.head.position.set(endX, endY);
    object.head.scale.set(Math.min(1, 2 * h) * (1 + head.wetGrowth * object.wetness));
    object.head.rotation = head.swayTurn * p + head.windTurn * wind.x;
    for (let k = 0; k < object.petals.length; k++) {
      const n = clamp((this.age - flower.bornAt - head.delay - petal.delayStep * k) / petal.growTime);
      object.petals[k].scale.set(Math.max(0.001, n), Math.max(0.001, easeOutCubic(n)));
    }
  }

  /** A length in the steps a swaying stem is drawn in; as it is under reduced motion, where it stands still. */
  private stepped(value: number): number {
    return this.reducedMotion ? value : Math.round(value / topStep) * topStep;
  }

  /** The stem: the quadratic from the base through the cut control to the end. */
  private layStem(object: FlowerObject, cutX: number, cutY: number, endX: number, endY: number): void {
    const { x, y } = object.flower;
    const xy = this.stemPath;
    for (let i = 0; i < stem.points; i++) {
      const t = i / (stem.points - 1);
      const a = (1 - t) ** 2;
      const b = 2 * t * (1 - t);
      const c = t * t;
      xy[2 * i] = a * x + b * cutX + c * endX;
      xy[2 * i + 1] = a * y + b * cutY + c * endY;
    }
    object.line.lay(0, xy);
  }
}
