import { Graphics, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { ReachedTrace } from '../kit/reachedTrace';
import { leaning } from '../kit/motionProgram';
import { place, PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Sprouts sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { sprouts: 170 };
const timing = {
  after: 60,
  companion: 150,
  early: 130,
  fadeIn: 200,
  crumbs: 360,
  stemShare: 0.62,
  seedLeavesFrom: 0.34,
  trueLeavesFrom: 0.8,
  trueLeaves: 1100,
  trailFrom: 250,
  trailFade: 1300,
  trailLag: 30,
  /** Under reduced motion sprouts show as they stand 90 s after birth. */
  stillAge: 90_000,
};
/** Palettes: seed leaf, light, true leaf, stem. */
const palettes = [
  [0x98d96f, 0xcdeea2, 0x78c76a, 0xaede7c],
  [0xa6e07c, 0xd9f3a8, 0x86cf72, 0xb8e486],
  [0x86d48a, 0xbfeab0, 0x6cc47e, 0xa0da8e],
  [0xb2dc6c, 0xe0f2a0, 0x8fcb62, 0xbfe478],
];
const colours = { soil: [0xb59a7c, 0xa38766, 0xcdb594], trail: 0xc4ab88, pink: 0xd98c9a, husk: 0xc9a772, dry: 0xf3f1d6 };
const wetLarger = 0.42;
/** The sway: radians at its crest, radians a second; the wind's lean per unit of wind. */
const sway = { turn: 0.05, rate: 1.1, wind: 0.3 };
/** Wetness is laid in these steps. */
const wetSteps = 50;
/** Leaves are drawn this long and scaled to their size. */
const drawnLeaf = 10;

export interface Sprout {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly scale: number;
  readonly stage: number;
  readonly palette: number;
  readonly pink: boolean;
  readonly husk: boolean;
  readonly bend: number;
  readonly crumbs: readonly { readonly angle: number; readonly hop: number; readonly size: number; readonly colour: number }[];
  readonly rise: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface SproutsModel {
  readonly sprouts: readonly Sprout[];
  readonly tap: boolean;
  readonly phase: number;
}

/** Seedlings along the stroke, some with a smaller companion; a one-point stroke is one sprout. */
export function sproutsModelOf(stroke: StrokeRecord): SproutsModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tap = stroke.points.length === 1;
  const samples = resampleStroke(stroke, (s) => (12 + 32 * s.speed - 6 * s.pressure) * (1 + s.distance / 500));
  const sprouts: Sprout[] = [];
  const sproutAt = (x: number, y: number, scale: number, stage: number, slow: number, p: number, bornAt: number): Sprout => ({
    x,
    y,
    height: (10 + 13 * stage + 6 * slow + 4 * r()) * (0.78 + 0.44 * p) * scale,
    scale,
    stage,
    palette: Math.floor(4 * r()),
    pink: r() < 1 / 6,
    husk: stage < 0.5 && r() < 0.55,
    bend: 0.25 + 0.3 * r(),
    crumbs: Array.from({ length: 3 + Math.floor(3 * r()) }, () => ({
      angle: Math.PI * (0.1 + 0.8 * r()),
      hop: 3 + 5 * r(),
      size: (0.9 + 0.8 * r()) * scale,
      colour: colours.soil[Math.floor(3 * r())],
    })),
    rise: 640 + 260 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
  });
  for (const s of tap ? samples.slice(0, 1) : samples) {
    if (sprouts.length >= caps.sprouts) break;
    const slow = 1 - s.speed;
    const p = s.pressure;
    const stage = tap ? 0.6 + 0.35 * r() : clamp(0.12 + 0.62 * r() + 0.3 * (p - 0.5) + 0.16 * slow);
    const aside = ((5 + 8 * slow * p) / 2) * (2 * r() - 1);
    const nx = -Math.sin(s.angle);
    const ny = Math.cos(s.angle);
    sprouts.push(sproutAt(s.x + aside * nx, s.y + aside * ny, tap ? 1.15 : 1, stage, slow, p, s.time + timing.after));
    if (!tap && slow * p > 0.22 && r() < 0.45 && sprouts.length < caps.sprouts) {
      const apart = (6 + 5 * r()) * (r() < 0.5 ? -1 : 1);
      sprouts.push(sproutAt(s.x + apart * nx, s.y + apart * ny, 0.72, 0.8 * stage, slow, p, s.time + timing.companion));
    }
  }
  return { sprouts, tap, phase };
}

/** A leaf drawn from its base at (0, 0) pointing right, `drawnLeaf` long, its vein `widthScale` as wide. */
function drawLeafShape(g: GraphicsContext, colour: number, light: number, round: boolean, widthScale: number): void {
  const L = drawnLeaf;
  const w = round ? 0.42 * L : 0.3 * L;
  g.moveTo(0, 0)
    .bezierCurveTo(0.25 * L, -w, 0.8 * L, -w, L, 0)
    .bezierCurveTo(0.8 * L, 0.7 * w, 0.25 * L, 0.7 * w, 0, 0)
    .fill({ color: colour });
  g.moveTo(0.1 * L, 0)
    .quadraticCurveTo(0.5 * L, -0.25 * w, 0.85 * L, -0.1 * w)
    .stroke({ color: light, width: 0.8 * widthScale, alpha: 0.8 });
}

/** From this age on a sprout's soil, crumbs, stem, seed leaves and husk stand as they are. */
function risenAt(sprout: Sprout): number {
  return Math.max(sprout.rise, timing.crumbs, timing.fadeIn);
}

/** From this age on only the maturing of its true leaves changes a sprout. */
function grownAt(sprout: Sprout): number {
  return Math.max(risenAt(sprout), timing.trueLeavesFrom * sprout.rise + timing.trueLeaves);
}

/** How far true leaves have matured at an age: 0.3 x (1 - e^(-seconds / 28)). */
const maturingOf = (age: number) => 0.3 * (1 - Math.exp(-Math.max(0, age) / 1000 / 28));
/** The maturing is laid in these steps, each once for the whole view. */
const maturingSteps = 100;

/** The view's age at which the maturing reached its step nearest that at `age`: sprouts are laid matured as at it. */
function maturedAge(age: number): number {
  const level = Math.round(maturingSteps * maturingOf(age)) / maturingSteps;
  return level >= 0.3 ? Infinity : -28_000 * Math.log(1 - level / 0.3);
}

/** The half-open seed leaves and the husk riding them, placed by how far a sprout has risen. */
interface Emergence {
  readonly stem: number;
  readonly skew: number;
  readonly topX: number;
  readonly topY: number;
  readonly open: number;
  readonly opening: number;
}

function emergenceOf(sprout: Sprout, age: number): Emergence {
  const rise = clamp(age / sprout.rise);
  const stem = easeOutCubic(clamp(rise / timing.stemShare));
  const straight = easeOutCubic(clamp((rise - 0.3) / 0.7));
  const skew = (1 - straight) * sprout.bend;
  const opening = clamp((rise - timing.seedLeavesFrom) / (1 - timing.seedLeavesFrom));
  return {
    stem,
    skew,
    topX: -Math.sin(skew) * sprout.height * stem,
    topY: -Math.cos(skew) * sprout.height * stem,
    open: opening > 0 ? easeOutBack(opening, 0.9) : 0,
    opening,
  };
}

/**
 * Seedlings breaking the soil: the soil bulges, crumbs hop out, the stem rises and straightens,
 * the seed leaves open and the true leaves keep maturing for minutes. The sprouts are laid into
 * one motion mesh while they grow, and again only when a maturing step, their wetness or the wind
 * changes; the kit's program sways each about its root.
 */
export class SproutsView extends LivingView {
  private readonly trail = new Graphics();
  private model: SproutsModel = { sprouts: [], tap: false, phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  /** The view's age by which every sprout has grown, but for its maturing. */
  private grownBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());
  private readonly trailTrace = new ReachedTrace(
    this.trail,
    timing.trailLag,
    [{ colour: colours.trail, width: 2.2, alpha: 0.5 }],
    'polyline',
  );

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.trail, this.plants.mesh);
    this.stillLayers.add(this.trail);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.model;
    this.model = sproutsModelOf(this.stroke);
    const { sprouts } = this.model;
    // Sprouts start afresh after a single tap sprout; otherwise those unchanged keep their wetness.
    let kept = 0;
    if (!before.tap)
      while (
        kept < Math.min(sprouts.length, before.sprouts.length) &&
        before.sprouts[kept].x === sprouts[kept].x &&
        before.sprouts[kept].y === sprouts[kept].y &&
        before.sprouts[kept].height === sprouts[kept].height
      )
        kept++;
    this.weather.rebuild(sprouts.length, kept);
    this.grownBy = Math.max(0, ...sprouts.map((sprout) => sprout.bornAt + grownAt(sprout)));
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.trailLag)) return;
    const { sprouts } = this.model;
    const points = this.stroke.points;
    const still = this.reducedMotion;
    const fade = clamp((this.age - this.lastPointTime - timing.trailFrom) / timing.trailFade);
    this.trail.alpha = still ? 0 : 1 - fade;
    this.trail.visible = this.trail.alpha > 0;
    // A trail faded out holds nothing.
    if (this.trail.visible) this.trailTrace.draw(points, this.age);
    else if (this.trail.context.instructions.length > 0) this.trailTrace.clear();
    const changed = this.weather.takeAll(
      sprouts,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const growing = !still && this.age < this.grownBy;
    const matured = still ? 0 : maturedAge(this.age);
    if (this.plants.due(growing, changed, points.length, still, matured)) this.lay();
  }

  /** Lays every sprout as it now stands. */
  private lay(): void {
    const { sprouts } = this.model;
    this.plants.begin();
    for (let i = 0; i < sprouts.length; i++) this.laySprout(sprouts[i], this.weather.wet(i), this.weather.wind(i));
    this.plants.end();
  }

  /** One sprout: its soil, the plant (stem, true leaves, seed leaves, husk) that sways, and its crumbs. */
  private laySprout(sprout: Sprout, wet: number, wind: { readonly x: number; readonly y: number }): void {
    const still = this.reducedMotion;
    const age = still ? timing.stillAge : this.age - sprout.bornAt;
    if (!(age > -timing.early)) return;
    const alpha = clamp((age + timing.early) / timing.fadeIn);
    const scale = 1 + wetLarger * wet;
    const { x, y } = sprout;
    const plants = this.plants;
    // The soil bulges as the shoot pushes through, then settles.
    const rise = clamp(age / sprout.rise);
    const bulge = clamp(age / (0.3 * sprout.rise));
    plants.part(
      stillLook,
      (g) => {
        place(g, x, y, 0, scale);
        place(
          g,
          0,
          0,
          0,
          Math.max(0.001, 0.6 + 0.4 * bulge),
          Math.max(0.001, 0.6 + 0.4 * bulge + 0.6 * Math.sin(Math.PI * bulge) * (1 - rise)),
        );
        g.ellipse(0, 0, 4 * sprout.scale + 1.5, 1.8 * sprout.scale).fill({ color: colours.soil[0], alpha: 0.8 });
        g.ellipse(-0.8, -0.5, 2.4 * sprout.scale, 0.8 * sprout.scale).fill({ color: colours.soil[2], alpha: 0.7 });
      },
      { alpha },
    );
    const e = emergenceOf(sprout, age);
    const palette = palettes[sprout.palette];
    const tint = mixColour(colours.dry, 0xffffff, wet);
    // The wind turns the plant and its husk about the root.
    const look = leaning(swayAbout(x, y, sway.turn, sway.rate, this.model.phase + 0.02 * x + 0.3 * sprout.phase), x, y, wind, {
      turn: sway.wind,
    });
    // True leaves: after 80 % of the rise, once the stage (still growing for minutes) passes 0.3.
    const matured = still ? maturingOf(age) : maturingOf(maturedAge(this.age) - sprout.bornAt);
    const stage = sprout.stage + matured;
    const trueGrowth =
      stage > 0.3 ? easeOutCubic(clamp((age - timing.trueLeavesFrom * sprout.rise) / timing.trueLeaves)) * clamp((stage - 0.3) / 0.95) : 0;
    const seedSize = (0.55 + 0.25 * sprout.stage) * sprout.height * 0.5;
    const seedScale = Math.max(0.001, (seedSize / drawnLeaf) * (0.45 + 0.55 * clamp(e.open)));
    const trueScale = Math.max(0.001, ((0.5 * sprout.height) / drawnLeaf) * trueGrowth);
    const leaf = (g: GraphicsContext, kind: 'seed' | 'true', side: number, topY: number, rotation: number, leafScale: number) => {
      g.save();
      place(g, e.topX, topY, rotation, leafScale);
      drawLeafShape(g, kind === 'seed' ? palette[0] : palette[2], palette[1], kind === 'seed', leafScale * scale);
      g.restore();
    };
    plants.part(
      look,
      (g) => {
        place(g, x, y, 0, scale);
        if (e.stem > 0) {
          // The stem stands one unit tall, bowed; rising and straightening stretch and skew it.
          const h = sprout.height;
          g.save();
          place(g, 0, 0, 0, 1, Math.max(0.001, e.stem), e.skew);
          g.moveTo(0, 0)
            .quadraticCurveTo(0.12 * h, -0.5 * h, 0, -h)
            .stroke({ color: sprout.pink ? colours.pink : palette[3], width: (1.3 * sprout.scale + 0.3) * scale, cap: 'round' });
          g.restore();
        }
        if (trueGrowth > 0.01) for (const side of [-1, 1]) leaf(g, 'true', side, e.topY - 0.5, side < 0 ? Math.PI + 0.9 : -0.9, trueScale);
        if (e.stem > 0.2)
          for (const side of [-1, 1])
            // Folded together upward, opening out to either side.
            leaf(g, 'seed', side, e.topY, side < 0 ? Math.PI + 0.25 + 1.32 * (1 - e.open) : -0.25 - 1.32 * (1 - e.open), seedScale);
      },
      { tint, alpha },
    );
    // The husk rides the closed seed leaves and pops off as they open.
    if (sprout.husk && e.opening < 1) {
      const pop = clamp((e.opening - 0.2) / 0.8);
      plants.part(
        look,
        (g) => {
          place(g, x, y, 0, scale);
          place(g, e.topX + 6 * pop, e.topY - 2 - 4 * Math.sin(Math.PI * pop) + 8 * pop * pop, 2 * pop, sprout.scale);
          g.ellipse(0, 0, 2.2, 3).fill({ color: colours.husk });
          g.ellipse(-0.6, -0.8, 0.8, 1.4).fill({ color: 0xffffff, alpha: 0.35 });
        },
        { tint, alpha: alpha * (1 - pop) },
      );
    }
    // Crumbs hop out over 360 ms and then lie.
    const hop = clamp(age / timing.crumbs);
    plants.part(
      stillLook,
      (g) => {
        place(g, x, y, 0, scale);
        for (const crumb of sprout.crumbs) {
          const d = crumb.hop * easeOutCubic(hop);
          const up = 3.5 * Math.sin(Math.PI * hop) * sprout.scale;
          g.circle(d * Math.cos(crumb.angle), 0.5 - up, crumb.size).fill({ color: crumb.colour });
        }
      },
      { alpha },
    );
  }
}
