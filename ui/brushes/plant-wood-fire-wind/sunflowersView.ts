import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ovalPoints } from '../kit/drawing';
import { shapesDrawnBy } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { reachedCount } from '../kit/timing';
import { heightShare, PlantLayer, PlantWeather, swayAside } from './plantLayer';

/** Sunflowers sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const timing = { after: 60, grow: 520, growPerPx: 5, petals: 900, petalsFrom: 0.7, headFrom: 0.25, pathLag: 30 };
const colours = {
  leaves: [0x7fae5a, 0x8dbb63, 0x72a35a],
  stem: 0x78a655,
  disc: 0x8a6340,
  seedDark: 0x6a472c,
  seedLight: 0xb88c4c,
  backPetals: 0xe8b53a,
  frontPetals: 0xf6d151,
  path: 0x8fb367,
};
const wet = { taller: 0.35, stems: 0.25, heads: 0.25, leaves: 0.4 };
const goldenAngle = Math.PI * (3 - Math.sqrt(5));
/** Petals open in steps of this. */
const petalStep = 1 / 30;

export interface Sunflower {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly radius: number;
  readonly petals: number;
  readonly seeds: number;
  readonly leaves: readonly { readonly at: number; readonly side: number; readonly size: number; readonly shade: number }[];
  readonly hairs: number;
  readonly turn: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly grow: number;
}

export interface SunflowersModel {
  readonly plants: readonly Sunflower[];
  readonly facing: number;
  readonly phase: number;
}

/** Tall sunflowers along the stroke, about 26 at most, their heads all facing one way. */
export function sunflowersModelOf(stroke: StrokeRecord): SunflowersModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const facing = 1.1 * (r() - 0.5);
  const length = strokeLength(stroke);
  const tap = length < 1 || stroke.points.length === 1;
  const samples = resampleStroke(stroke, (s) => Math.max(length / 26, 58 + 50 * s.speed)).slice(0, tap ? 1 : undefined);
  const plants = samples.map((s): Sunflower => {
    const slow = 1 - s.speed;
    const pen = 0.75 + 0.5 * s.pressure;
    const height = (tap ? 76 + 12 * r() : 60 + 84 * slow + 26 * r()) * pen;
    const radius = (tap ? 15 + 2 * r() : 13 + 11 * slow + 3 * r()) * pen;
    return {
      x: s.x,
      y: s.y,
      height,
      radius,
      petals: 13 + Math.floor(5 * r()),
      seeds: Math.min(110, 48 + Math.round(2.6 * radius)),
      leaves: Array.from({ length: 2 + Math.min(3, Math.floor(height / 52)) }, (_, k) => ({
        at: 0.2 + 0.14 * k + 0.05 * r(),
        side: k % 2 === 0 ? -1 : 1,
        size: 10 + 0.08 * height + 4 * r(),
        shade: Math.floor(3 * r()),
      })),
      hairs: Math.min(16, Math.floor(height / 7)),
      turn: 0.2 * (r() - 0.5),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + timing.after,
      grow: timing.grow + timing.growPerPx * height,
    };
  });
  return { plants, facing, phase };
}

/** The stem, its hairs and its leaves, standing from (0, 0) to the grown height, the leaves at their grown size. */
function drawStem(g: GraphicsContext, plant: Sunflower, grown: number, wetness: number): void {
  const h = plant.height * grown;
  g.moveTo(0, 0)
    .quadraticCurveTo(1.5, -0.5 * h, 0, -h)
    .stroke({ color: colours.stem, width: 2.6 + 0.012 * plant.height, cap: 'round' });
  for (let k = 0; k < plant.hairs; k++) {
    const y = -h * (0.08 + (0.84 * k) / plant.hairs);
    const side = k % 2 === 0 ? -1 : 1;
    g.moveTo(side * 1.2, y)
      .lineTo(side * 2.6, y - 1.2)
      .stroke({ color: mixColour(colours.stem, 0xffffff, 0.35), width: 0.5 });
  }
  for (const leaf of plant.leaves) {
    const size = leaf.size * clamp((grown - leaf.at) / 0.3) * (1 + wet.leaves * wetness);
    if (size <= 0) continue;
    const y = -h * leaf.at;
    const a = leaf.side * 1.0;
    const ux = Math.sin(a);
    const uy = -Math.cos(a) * 0.4 + 0.2;
    const tipX = size * 1.6 * ux;
    const tipY = y + size * uy;
    g.moveTo(0, y)
      .bezierCurveTo(0.5 * tipX, y - 0.55 * size, tipX, tipY - 0.35 * size, tipX, tipY)
      .bezierCurveTo(0.7 * tipX, tipY + 0.4 * size, 0.3 * tipX, y + 0.35 * size, 0, y)
      .fill({ color: colours.leaves[leaf.shade] });
    g.moveTo(0, y)
      .lineTo(0.85 * tipX, tipY)
      .stroke({ color: mixColour(colours.leaves[leaf.shade], 0xffffff, 0.3), width: 0.6, alpha: 0.6 });
  }
}

/** The back petals, their base and the front petals, about the head's centre. */
function drawPetals(g: GraphicsContext, plant: Sunflower, open: number): void {
  const R = plant.radius;
  const n = plant.petals;
  // The petals' base fills behind the disc, which shifts as the head turns.
  g.circle(0, 0, 0.64 * R).fill({ color: mixColour(colours.backPetals, colours.disc, 0.3) });
  for (const [colour, shift, length] of [
    [colours.backPetals, 0, 0.95],
    [colours.frontPetals, 0.5, 0.78],
  ] as const) {
    const reach = R * (0.55 + length * (0.2 + 0.8 * open));
    for (let i = 0; i < n; i++) {
      const a = ((i + shift) / n) * 2 * Math.PI;
      const mid = 0.5 * (0.55 * R + reach);
      g.poly(ovalPoints(mid * Math.cos(a), mid * Math.sin(a), 0.5 * (reach - 0.45 * R), 0.16 * R + 0.06 * R * open, a, 10)).fill({
        color: colour,
      });
    }
  }
}

function drawDisc(g: GraphicsContext, plant: Sunflower): void {
  const R = 0.55 * plant.radius;
  g.circle(0, 0, R).fill({ color: colours.disc });
  for (let k = 0; k < plant.seeds; k++) {
    const f = Math.sqrt((k + 0.5) / plant.seeds);
    const a = k * goldenAngle;
    g.circle(0.92 * R * f * Math.cos(a), 0.92 * R * f * Math.sin(a), 0.5 + 0.5 * (1 - f) + 0.012 * plant.radius).fill({
      color: mixColour(colours.seedDark, colours.seedLight, 1 - f),
    });
  }
}

/** Where a stem is placed: at its root, widened and made taller by its wetness. */
const placed = new Matrix();

/** How a sunflower sways with the world's time: its stem's top swings by two sines and the wind, and its head turns to face. */
const sway = { rate: 0.8, slow: 0.35, facingRate: 0.12, facing: 0.45, headTurn: 0.6 };

/**
 * For a head turning to face by f + a sin θ, the best fit of cos(f + a sin θ) by one sine:
 * cos f x J0(a) - sin f x 2 J1(a) sin θ; and of sin(2 f + 2 a sin θ) likewise (the disc's shift).
 * J0, J1 as the means of cos(a sin θ) and of sin(a sin θ) sin θ over a turn.
 */
const facingFit = (() => {
  const steps = 64;
  const means = (a: number) => {
    let j0 = 0;
    let j1 = 0;
    for (let k = 0; k < steps; k++) {
      const t = (2 * Math.PI * (k + 0.5)) / steps;
      j0 += Math.cos(a * Math.sin(t)) / steps;
      j1 += (Math.sin(a * Math.sin(t)) * Math.sin(t)) / steps;
    }
    return [j0, 2 * j1];
  };
  return [...means(sway.facing), ...means(2 * sway.facing)] as const;
})();

/** Pixels a sunflower's top swings by on its quick sine, its slow one, and a unit of wind x. */
const swayReach = (plant: Sunflower) => [1.3 + 0.02 * plant.height, 0.025 * plant.height, 0.25 * plant.height] as const;

/**
 * Tall sunflowers whose seed discs all face one way, laid into one motion mesh while they grow and
 * when a plant's wetness step or wind changes: the kit's program sways each stem by its height above
 * the root and carries its head on the stem's top, turning it by its share of the sway, and narrows
 * and widens each head as it turns to face, each point of it aside by its place across the head (the
 * turn's first order) and the disc shifting with it.
 */
export class SunflowersView extends LivingView {
  private model: SunflowersModel = { plants: [], facing: 0, phase: 0 };
  private readonly weather = new PlantWeather(10);
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());
  /** When the last sunflower has opened. */
  private grownBy = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const previous = this.model.plants;
    this.model = sunflowersModelOf(this.stroke);
    const { plants } = this.model;
    this.grownBy = Math.max(this.lastPointTime + timing.pathLag, ...plants.map((plant) => plant.bornAt + plant.grow + timing.petals));
    // The leading plants whose place, head and height match keep their wetness.
    let kept = 0;
    while (kept < Math.min(plants.length, previous.length)) {
      const a = previous[kept];
      const b = plants[kept];
      if (a.x !== b.x || a.y !== b.y || a.radius !== b.radius || a.height !== b.height) break;
      kept++;
    }
    this.weather.rebuild(plants.length, kept);
  }

  protected draw(): void {
    // Sunflowers grow even under reduced motion; the picture stands once the last one has opened.
    if (this.standsStill(this.grownBy)) return;
    const { plants } = this.model;
    const changed = this.weather.takeAll(
      plants,
      (wetness, x, y) => this.wetnessToward(wetness, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    if (this.plants.due(this.age < this.grownBy, changed, this.stroke.points.length, this.reducedMotion)) this.lay();
  }

  /** Lays the path the pen has passed, every stem, then every head, as they now stand. */
  private lay(): void {
    const { points } = this.stroke;
    const layer = this.plants;
    layer.begin();
    const reached = this.reducedMotion ? points.length : reachedCount(points, this.age, timing.pathLag);
    layer.path(points.slice(0, reached), colours.path, 1.6, 0.4);
    const stands = this.model.plants.map((plant, i) => this.standOf(plant, i));
    stands.forEach((stand, i) => stand && this.layStem(this.model.plants[i], i, stand));
    stands.forEach((stand, i) => stand && stand.headShown && this.layHead(this.model.plants[i], i, stand));
    layer.end();
  }

  /** How a plant stands now: its growth, its height grown and wet, its head's size; none before its birth. */
  private standOf(plant: Sunflower, i: number) {
    const age = this.age - plant.bornAt;
    if (!(age > 0)) return null;
    const wetness = this.weather.wet(i);
    const c = clamp(age / plant.grow);
    const grown = easeOutCubic(c);
    const open = clamp((age - timing.petalsFrom * plant.grow) / timing.petals);
    return {
      grown,
      wetness,
      open: Math.round(easeOutCubic(open) / petalStep) * petalStep,
      tall: 1 + wet.taller * wetness,
      h: plant.height * grown,
      headShown: c > timing.headFrom,
      size: (1 + wet.heads * wetness) * (0.4 + 0.6 * clamp((c - timing.headFrom) / (1 - timing.headFrom))),
      nod: this.reducedMotion ? 0 : 0.12 * Math.exp(-Math.max(0, age - timing.petalsFrom * plant.grow) / 600) * Math.sin(age / 140) * open,
    };
  }

  /** The sway of a plant's stem: its top aside by two sines, and the wind at its root (laid as a lean). */
  private stemLook(plant: Sunflower, i: number): MotionLook {
    const [quick, slow, windy] = swayReach(plant);
    const look = swayAside(quick, sway.rate, this.model.phase + 0.01 * plant.x, [sway.slow, plant.phase, slow / quick]);
    return leaning(look, plant.x, plant.y, this.weather.wind(i), { push: [windy, 0, 0, 0], steady: true });
  }

  private layStem(plant: Sunflower, i: number, stand: NonNullable<ReturnType<SunflowersView['standOf']>>): void {
    const top = stand.h * stand.tall;
    this.plants.part(this.stemLook(plant, i), (g) => drawStem(g, plant, stand.grown, stand.wetness), {
      weigh: heightShare(plant.y, top),
      placement: placed.set(1 + wet.stems * stand.wetness, 0, 0, stand.tall, plant.x, plant.y),
    });
  }

  /**
   * Lays a head on its stem's top: its petals and disc narrowed as it faces, turned by its share of
   * the stem's sway, carried by the stem's sway and the wind, each point aside as the head turns to face.
   */
  private layHead(plant: Sunflower, i: number, stand: NonNullable<ReturnType<SunflowersView['standOf']>>): void {
    const [quick, slow, windy] = swayReach(plant);
    const top = stand.h * stand.tall;
    const x = plant.x;
    const y = plant.y - top - 0.3 * plant.radius;
    const facing = clamp(plant.turn + this.model.facing, -1.1, 1.1);
    const shift = 0.45 * plant.radius;
    // A point's place across the head as it turns to face by its wave, as its mean and its wave's
    // share (the best fit of one sine); standing at the mean facing while time stands still.
    const [mean, wave, discMean, discWave] = this.reducedMotion ? [1, 0, 1, 0] : facingFit;
    const phase = this.model.phase + 0.01 * plant.x;
    const look = leaning(
      {
        motion: 'pair',
        still: 1,
        rate: sway.rate,
        phase,
        swing: [sway.facingRate, this.model.phase, 0],
        bob: [sway.slow, plant.phase, slow, 0],
        turn: { by: (sway.headTurn * quick) / Math.max(1, top), rate: sway.rate, phase },
      },
      x,
      y,
      this.weather.wind(i),
      { push: [windy, 0, 0, 0], steady: true, turn: (sway.headTurn * windy) / Math.max(1, top) },
    );
    const cos = Math.cos(stand.nod);
    const sin = Math.sin(stand.nod);
    for (const [disc, draw] of [
      [false, (g: GraphicsContext) => drawPetals(g, plant, stand.open)],
      [true, (g: GraphicsContext) => drawDisc(g, plant)],
    ] as const) {
      for (const shape of shapesDrawnBy(draw)) {
        const n = shape.points.length / 2;
        const points = new Array<number>(2 * n);
        const scaled = new Array<number>(2 * n);
        const axes = new Array<number>(4 * n);
        for (let k = 0; k < n; k++) {
          const hx = shape.points[2 * k];
          const hy = shape.points[2 * k + 1];
          const sx = stand.size * (mean * hx * Math.cos(facing) + (disc ? discMean * 0.5 * shift * Math.sin(2 * facing) : 0));
          const sy = stand.size * hy;
          scaled[2 * k] = cos * sx - sin * sy;
          scaled[2 * k + 1] = sin * sx + cos * sy;
          points[2 * k] = x + scaled[2 * k];
          points[2 * k + 1] = y + scaled[2 * k + 1];
          const aside = stand.size * (-wave * hx * Math.sin(facing) + (disc ? discWave * 0.5 * shift * Math.cos(2 * facing) : 0));
          axes.splice(4 * k, 4, quick, 0, aside, 0);
        }
        this.plants.mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, scaled, { axes });
      }
    }
  }
}
