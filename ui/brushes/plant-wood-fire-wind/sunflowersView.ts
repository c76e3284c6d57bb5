import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { destroyOwned } from '../kit/destroyOwned';
import { ovalPoints } from '../kit/drawing';
import { LivingView, type ClockRule } from '../kit/livingView';
import { ReachedTrace } from '../kit/reachedTrace';
import { KeyGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';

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
function drawStem(g: Graphics, plant: Sunflower, grown: number, wetness: number): void {
  g.clear();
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

function drawPetals(back: Graphics, front: Graphics, plant: Sunflower, open: number): void {
  back.clear();
  front.clear();
  const R = plant.radius;
  const n = plant.petals;
  // The petals' base fills behind the disc, which shifts as the head turns.
  back.circle(0, 0, 0.64 * R).fill({ color: mixColour(colours.backPetals, colours.disc, 0.3) });
  for (const [g, colour, shift, length] of [
    [back, colours.backPetals, 0, 0.95],
    [front, colours.frontPetals, 0.5, 0.78],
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

function drawDisc(g: Graphics, plant: Sunflower): void {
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

/** One sunflower: its stem and leaves, and above them its head of back petals, front petals and seed disc. */
class SunflowerPiece {
  readonly stem = new Graphics();
  readonly head = new Container();
  readonly back = new Graphics();
  readonly front = new Graphics();
  readonly disc: Graphics;
  /** The growth and wetness step the stem was drawn at. */
  stemGrown = Number.NaN;
  stemWet = Number.NaN;
  petalKey = -1;

  constructor(
    readonly plant: Sunflower,
    stems: Container,
    heads: Container,
    kept: (g: Graphics) => Graphics,
  ) {
    this.disc = kept(new Graphics());
    drawDisc(this.disc, plant);
    this.head.addChild(this.back, this.front, this.disc);
    stems.addChild(this.stem);
    heads.addChild(this.head);
  }

  destroy(): void {
    destroyOwned(this.stem);
    destroyOwned(this.head);
  }
}

/**
 * Tall sunflowers whose seed discs all face one way. A stem is drawn while it grows and when its
 * wetness step changes; the sway shears it about its root; a head is drawn once, its petals in
 * steps while they open, and turned by narrowing it and shifting its disc.
 */
export class SunflowersView extends LivingView {
  private readonly path = new Graphics();
  private readonly stems = new Container();
  private readonly heads = new Container();
  private model: SunflowersModel = { plants: [], facing: 0, phase: 0 };
  private pieces: SunflowerPiece[] = [];
  private wetness: number[] = [];
  private readonly pathTrace = new ReachedTrace(this.path, timing.pathLag, [{ colour: colours.path, width: 1.6, alpha: 0.4 }], 'polyline');
  private readonly stillKey = new KeyGate<string>();
  /** When the last sunflower has opened. */
  private grownBy = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.path, this.stems, this.heads);
    this.stillLayers.add(this.path);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = sunflowersModelOf(this.stroke);
    const { plants } = this.model;
    this.grownBy = Math.max(this.lastPointTime + timing.pathLag, ...plants.map((plant) => plant.bornAt + plant.grow + timing.petals));
    // The leading plants whose place, head and height match keep their pieces.
    let kept = 0;
    while (kept < Math.min(plants.length, this.pieces.length)) {
      const a = this.pieces[kept].plant;
      const b = plants[kept];
      if (a.x !== b.x || a.y !== b.y || a.radius !== b.radius || a.height !== b.height) break;
      kept++;
    }
    for (const piece of this.pieces.splice(kept)) piece.destroy();
    for (let i = kept; i < plants.length; i++)
      this.pieces.push(new SunflowerPiece(plants[i], this.stems, this.heads, (g) => this.keptPiece(g, 1 + wet.heads)));
    this.wetness.length = Math.min(this.wetness.length, plants.length);
    while (this.wetness.length < plants.length) this.wetness.push(0);
  }

  protected draw(): void {
    const { plants } = this.model;
    const points = this.stroke.points;
    // Sunflowers grow even under reduced motion; the picture stands once the last one has opened.
    if (this.standsStill(this.grownBy)) return;
    const still = this.reducedMotion;
    this.pathTrace.draw(points, this.reducedMotion ? Infinity : this.age);
    const reached = reachedCount(points, this.age, timing.pathLag);
    // Sunflowers grow over their time even under reduced motion; a still frame that changes nothing is skipped.
    for (let i = 0; i < plants.length; i++) this.wetness[i] = this.wetnessToward(this.wetness[i], plants[i].x, plants[i].y);
    if (still) {
      let key = `${points.length}/${reached}`;
      for (let i = 0; i < plants.length; i++) {
        // Growing until its petals have opened too.
        const growing = this.age < plants[i].bornAt + plants[i].grow + timing.petals;
        key += `/${Math.round(50 * this.wetness[i])}:${growing ? this.age : 'grown'}`;
      }
      if (!this.stillKey.changed(key)) return;
    }
    for (let i = 0; i < this.pieces.length; i++) this.showPlant(this.pieces[i], this.wetness[i]);
  }

  private showPlant(piece: SunflowerPiece, wetness: number): void {
    const { plant } = piece;
    const still = this.reducedMotion;
    const age = this.age - plant.bornAt;
    const shown = age > 0;
    piece.stem.visible = shown;
    piece.head.visible = shown;
    if (!shown) return;
    const c = clamp(age / plant.grow);
    const grown = easeOutCubic(c);
    const wetStep = Math.round(10 * wetness) / 10;
    if (grown !== piece.stemGrown || wetStep !== piece.stemWet) {
      piece.stemGrown = grown;
      piece.stemWet = wetStep;
      drawStem(piece.stem, plant, grown, wetStep);
    }
    const open = clamp((age - timing.petalsFrom * plant.grow) / timing.petals);
    const petalKey = Math.round(easeOutCubic(open) / petalStep);
    if (petalKey !== piece.petalKey) {
      piece.petalKey = petalKey;
      drawPetals(piece.back, piece.front, plant, petalKey * petalStep);
    }
    const world = this.ambient;
    const wind = this.windAt(plant.x, plant.y);
    const h = plant.height * grown;
    const tall = 1 + wet.taller * wetness;
    const sway = still
      ? 0
      : Math.sin(0.8 * world + this.model.phase + 0.01 * plant.x) * (1.3 + 0.02 * plant.height) +
        0.025 * plant.height * Math.sin(0.35 * world + plant.phase) +
        0.25 * plant.height * wind.x;
    const shear = clamp(sway / Math.max(1, h * tall), -0.9, 0.9);
    piece.stem.position.set(plant.x, plant.y);
    piece.stem.scale.set(1 + wet.stems * wetness, tall);
    piece.stem.skew.x = -Math.asin(shear);
    // The head rides the stem's top: shown once the stem passes a quarter of its growth, nodding as its petals open.
    piece.head.visible = c > timing.headFrom;
    const topX = plant.x + shear * h * tall;
    const topY = plant.y - h * tall * Math.sqrt(1 - shear * shear);
    const facing = clamp(plant.turn + this.model.facing + (still ? 0 : 0.45 * Math.sin(0.12 * world + this.model.phase)), -1.1, 1.1);
    const size = (1 + wet.heads * wetness) * (0.4 + 0.6 * clamp((c - timing.headFrom) / (1 - timing.headFrom)));
    const nod = still ? 0 : 0.12 * Math.exp(-Math.max(0, age - timing.petalsFrom * plant.grow) / 600) * Math.sin(age / 140) * open;
    piece.head.position.set(topX, topY - 0.3 * plant.radius);
    piece.head.scale.set(size * Math.max(0.05, Math.cos(facing)), size);
    piece.head.rotation = 0.6 * shear + nod;
    piece.disc.position.x = 0.45 * plant.radius * Math.sin(facing);
  }

  protected override release(): void {
    for (const piece of this.pieces) piece.destroy();
    this.pieces = [];
  }
}
