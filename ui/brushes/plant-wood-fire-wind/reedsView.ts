import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning } from '../kit/motionProgram';
import { heightShare, place, PlantLayer, PlantWeather, swayAside } from './plantLayer';

/** Reeds sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const timing = { clumpAfter: 60, patch: 600, stalkDelay: 240, stalkGrow: 900, headFrom: 0.75 };
const colours = {
  blades: [0x86ac66, 0x7aa862, 0x98b86f, 0x6f9f66],
  stalk: 0x93b06c,
  straw: 0xd2c58c,
  cattail: 0xa5785a,
  cattailLight: 0xcfa683,
  plumes: [0xe3d4b0, 0xd9c3b4, 0xe8dfc6],
  path: 0x9bb877,
  patch: 0x8fae6a,
};
/** The sway at a stalk's top, in px, before it settles; wet stalks stand this much taller. */
const swayReach = 2.4;
const wetTaller = 0.45;
/** Wetness is laid in these steps. */
const wetSteps = 20;
/** A young stalk's sway settles from 3.2 times its reach to its reach: laid anew each frame until within this share of it. */
const settledWithin = 0.01;

export interface ReedStalk {
  readonly dx: number;
  readonly height: number;
  readonly blades: readonly { readonly at: number; readonly side: number; readonly length: number; readonly colour: number }[];
  readonly head: 'cattail' | 'plume' | null;
  readonly plume: number;
  readonly straw: number;
  readonly delay: number;
  readonly phase: number;
}

export interface ReedClump {
  readonly x: number;
  readonly y: number;
  readonly stalks: readonly ReedStalk[];
  readonly bornAt: number;
}

export interface ReedsModel {
  readonly clumps: readonly ReedClump[];
  readonly phase: number;
}

/** Clumps of reed stalks along the stroke, drawn in order of y; a one-point stroke is one clump of three. */
export function reedsModelOf(stroke: StrokeRecord): ReedsModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tap = stroke.points.length === 1;
  const samples = resampleStroke(stroke, (s) => (26 + 34 * s.speed) * (1 + s.distance / 1500));
  const clumps = (tap ? samples.slice(0, 1) : samples).map((s): ReedClump => {
    const slow = 1 - s.speed;
    const p = s.pressure;
    const count = tap ? 3 : Math.max(1, Math.min(6, Math.round(1.2 + 2 * slow + 1.8 * p + 1.2 * r())));
    const first = (56 + 62 * slow + 30 * r()) * (0.65 + 0.7 * p) * (tap ? 0.72 : 1);
    const stalks = Array.from({ length: count }, (_, i): ReedStalk => {
      const height = i === 0 ? first : first * (0.55 + 0.4 * r());
      const bladeCount = r() < 0.45 + 0.3 * p ? 3 : 2;
      const blades = [0.1, 0.3, 0.52].slice(0, bladeCount).map((at, k) => ({
        at,
        side: k % 2 === 0 ? -1 : 1,
        length: height * (0.3 + 0.25 * r()),
        colour: colours.blades[Math.floor(4 * r())],
      }));
      const cattail = r() < (0.12 + 0.16 * p + 0.1 * slow) * (i === 0 ? 1.5 : 0.8);
      const plume = !cattail && r() < (0.18 + 0.1 * p) * (i === 0 ? 1.4 : 0.9);
      return {
        dx: i === 0 ? 0 : 9 * (r() - 0.5),
        height,
        blades,
        head: cattail ? 'cattail' : plume ? 'plume' : null,
        plume: Math.floor(3 * r()),
        straw: r(),
        delay: timing.stalkDelay * r(),
        phase: 2 * Math.PI * r(),
      };
    });
    return { x: s.x, y: s.y, stalks, bornAt: s.time + timing.clumpAfter };
  });
  return {
    clumps: clumps
      .map((clump, i) => ({ clump, i }))
      .sort((a, b) => a.clump.y - b.clump.y || a.i - b.i)
      .map(({ clump }) => clump),
    phase,
  };
}

/** A stalk standing from (0, 0) to its full height, with its blades; its head apart. */
function drawStalk(g: GraphicsContext, stalk: ReedStalk, wet: number): void {
  const h = stalk.height;
  const stem = mixColour(colours.stalk, colours.straw, 0.5 * stalk.straw * (1 - wet));
  g.moveTo(0, 0)
    .quadraticCurveTo(0.6, -0.5 * h, 0, -h)
    .stroke({ color: stem, width: 1.6, cap: 'round' });
  for (const blade of stalk.blades) {
    const y = -blade.at * h;
    const tipX = blade.side * 0.35 * blade.length;
    g.moveTo(0, y)
      .quadraticCurveTo(blade.side * 0.3 * blade.length, y - 0.4 * blade.length, tipX, y - blade.length)
      .quadraticCurveTo(blade.side * 0.16 * blade.length, y - 0.45 * blade.length, 0, y - 3)
      .closePath()
      .fill({ color: blade.colour });
  }
}

function drawHead(g: GraphicsContext, stalk: ReedStalk): void {
  const h = stalk.height;
  if (stalk.head === 'cattail') {
    g.roundRect(-2.2, -h - 1, 4.4, 12, 2.2).fill({ color: colours.cattail });
    g.roundRect(-1.2, -h + 0.5, 1.2, 8, 0.6).fill({ color: colours.cattailLight, alpha: 0.8 });
    g.moveTo(0, -h - 1)
      .lineTo(0, -h - 6)
      .stroke({ color: colours.cattail, width: 0.9 });
  } else if (stalk.head === 'plume') {
    const colour = colours.plumes[stalk.plume];
    for (let k = 0; k < 5; k++)
      g.ellipse(1.5 * (k % 2 === 0 ? 1 : -1), -h - 2 - 2.5 * k, 3 - 0.3 * k, 4).fill({ color: colour, alpha: 0.85 });
  }
}

/** How much larger a clump's sway is than its settled reach, `age` ms after its birth. */
const settleOf = (age: number) => 1 + 2.2 * Math.exp(-Math.max(0, age / 1000 - 0.5) / 1.6);
/** The age by which a clump's sway has settled to within `settledWithin` of its reach. */
const settledAt = 1000 * (0.5 + 1.6 * Math.log(2.2 / settledWithin));

/**
 * Clumps of reed stalks with cattails or plumes, laid into one motion mesh while they grow and
 * settle, and again only when their wetness or the wind changes; the kit's program sways each
 * stalk, its top the most.
 */
export class ReedsView extends LivingView {
  private model: ReedsModel = { clumps: [], phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  /** The view's age by which every clump has grown and settled. */
  private settledBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = reedsModelOf(this.stroke);
    const { clumps } = this.model;
    this.weather.rebuild(clumps.length, clumps.length);
    this.settledBy = Math.max(0, ...clumps.map((clump) => clump.bornAt + Math.max(settledAt, timing.stalkDelay + timing.stalkGrow)));
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime)) return;
    const { points } = this.stroke;
    const { clumps } = this.model;
    const changed = this.weather.takeAll(
      clumps,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    const settling = !still && this.age < this.settledBy;
    if (this.plants.due(settling, changed, points.length, still)) this.lay();
  }

  /** Lays every clump as it now stands. */
  private lay(): void {
    const { clumps } = this.model;
    const { points } = this.stroke;
    this.plants.begin();
    this.plants.path(points, colours.path, 3, 0.22);
    for (let i = 0; i < clumps.length; i++) this.layClump(clumps[i], this.weather.wet(i), this.weather.wind(i));
    this.plants.end();
  }

  private layClump(clump: ReedClump, wet: number, wind: { readonly x: number; readonly y: number }): void {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - clump.bornAt;
    if (!(age > 0)) return;
    const { x, y } = clump;
    const plants = this.plants;
    const patch = Math.max(0.001, easeOutCubic(clamp(age / timing.patch)));
    plants.part(stillLook, (g) =>
      place(g, x, y, 0, patch)
        .ellipse(0, 1, 10 + 2 * clump.stalks.length, 3)
        .fill({ color: colours.patch, alpha: 0.3 }),
    );
    // The clump's own sway, shared by its stalks; each stalk adds a quicker one of its own.
    const reach = still ? 0 : swayReach * settleOf(age);
    // The wind leans a stalk's top aside by 0.4 h a unit of wind x and presses it down by 0.2 h a unit of wind y.
    for (const stalk of clump.stalks) {
      const grown = clamp((age - stalk.delay) / timing.stalkGrow);
      if (grown <= 0) continue;
      const h = stalk.height * easeOutCubic(grown) * (1 + wetTaller * wet);
      const sway = swayAside(reach, 0.85, this.model.phase + 0.006 * x, [1.9, stalk.phase, 0.3]);
      const look = leaning(sway, x, y, wind, { push: [0.4 * h, 0, 0, 0.2 * h] });
      plants.part(
        look,
        (g) => {
          // The stalk is drawn upright and stretched to its height.
          g.transform(1, 0, 0, h / stalk.height, x + stalk.dx, y);
          drawStalk(g, stalk, wet);
          if (grown > timing.headFrom) drawHead(g, stalk);
        },
        { weigh: heightShare(y, h) },
      );
    }
  }
}
