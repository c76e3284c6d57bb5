import { Container, Graphics, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ReachedTrace } from '../kit/reachedTrace';
import { KeyGate } from '../kit/redrawGates';
import { SharedShapes } from '../kit/sharedShapes';
import { tintTo } from '../kit/tint';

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

/** A leaf drawn from its base at (0, 0) pointing right, `drawnLeaf` long. */
function drawLeafShape(g: GraphicsContext, colour: number, light: number, round: boolean): void {
  const L = drawnLeaf;
  const w = round ? 0.42 * L : 0.3 * L;
  g.moveTo(0, 0)
    .bezierCurveTo(0.25 * L, -w, 0.8 * L, -w, L, 0)
    .bezierCurveTo(0.8 * L, 0.7 * w, 0.25 * L, 0.7 * w, 0, 0)
    .fill({ color: colour });
  g.moveTo(0.1 * L, 0)
    .quadraticCurveTo(0.5 * L, -0.25 * w, 0.85 * L, -0.1 * w)
    .stroke({ color: light, width: 0.8, alpha: 0.8 });
}

/** One sprout: its soil, its crumbs, and the plant (stem, husk, seed leaves, true leaves) that sways. */
/** From this age on a sprout's soil, crumbs, stem, seed leaves and husk stand as they are. */
function risenAt(sprout: Sprout): number {
  return Math.max(sprout.rise, timing.crumbs, timing.fadeIn);
}

class SproutPiece extends Container {
  readonly soil = new Graphics();
  readonly crumbs = new Graphics();
  readonly plant = new Container();
  readonly stem = new Graphics();
  readonly seedLeaves: Graphics[];
  readonly trueLeaves: Graphics[];
  readonly husk: Graphics;
  crumbsAt = -1;
  /** Drawn risen: only its true leaves, sway, size and tint change from here on. */
  risen = false;
  /** The tint shown and the wetness it was mixed for. */
  tintFor = -1;

  constructor(
    readonly sprout: Sprout,
    shapes: SharedShapes<string>,
  ) {
    super();
    const palette = palettes[sprout.palette];
    this.soil.ellipse(0, 0, 4 * sprout.scale + 1.5, 1.8 * sprout.scale).fill({ color: colours.soil[0], alpha: 0.8 });
    this.soil.ellipse(-0.8, -0.5, 2.4 * sprout.scale, 0.8 * sprout.scale).fill({ color: colours.soil[2], alpha: 0.7 });
    // The stem stands one unit tall, bowed; rising and straightening stretch and skew it.
    const h = sprout.height;
    this.stem
      .moveTo(0, 0)
      .quadraticCurveTo(0.12 * h, -0.5 * h, 0, -h)
      .stroke({ color: sprout.pink ? colours.pink : palette[3], width: 1.3 * sprout.scale + 0.3, cap: 'round' });
    this.seedLeaves = [-1, 1].map(() => new Graphics(shapes.of(`seed/${sprout.palette}`)));
    this.trueLeaves = [-1, 1].map(() => new Graphics(shapes.of(`true/${sprout.palette}`)));
    this.husk = new Graphics(shapes.of('husk'));
    this.plant.addChild(this.stem, ...this.trueLeaves, ...this.seedLeaves, this.husk);
    this.addChild(this.soil, this.plant, this.crumbs);
    this.position.set(sprout.x, sprout.y);
  }
}

/**
 * Seedlings breaking the soil: the soil bulges, crumbs hop out, the stem rises and straightens,
 * the seed leaves open and the true leaves keep maturing for minutes. Every part is drawn once
 * (leaves shared per palette) and moved, stretched and turned; only the hopping crumbs are redrawn.
 */
export class SproutsView extends LivingView {
  private readonly trail = new Graphics();
  private model: SproutsModel = { sprouts: [], tap: false, phase: 0 };
  private wetness: number[] = [];
  private readonly shapes = new SharedShapes<string>((context, key) => {
    const [kind, index] = key.split('/');
    if (kind === 'husk') {
      context.ellipse(0, 0, 2.2, 3).fill({ color: colours.husk });
      context.ellipse(-0.6, -0.8, 0.8, 1.4).fill({ color: 0xffffff, alpha: 0.35 });
      return;
    }
    const palette = palettes[Number(index)];
    drawLeafShape(context, kind === 'seed' ? palette[0] : palette[2], palette[1], kind === 'seed');
  });
  private readonly pieces = new PieceObjects(this.container, (i) => new SproutPiece(this.model.sprouts[i], this.shapes));
  private readonly trailTrace = new ReachedTrace(
    this.trail,
    timing.trailLag,
    [{ colour: colours.trail, width: 2.2, alpha: 0.5 }],
    'polyline',
  );
  private readonly stillKey = new KeyGate<string>();
  /** The top of the stem being placed, reused every frame. */
  private readonly top = { x: 0, y: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.trail);
    this.stillLayers.add(this.trail);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.model;
    this.model = sproutsModelOf(this.stroke);
    const { sprouts } = this.model;
    // Sprouts start afresh after a single tap sprout; otherwise those unchanged keep their pieces.
    let kept = 0;
    if (!before.tap)
      while (
        kept < Math.min(sprouts.length, before.sprouts.length) &&
        before.sprouts[kept].x === sprouts[kept].x &&
        before.sprouts[kept].y === sprouts[kept].y &&
        before.sprouts[kept].height === sprouts[kept].height
      )
        kept++;
    this.pieces.grow(kept);
    this.pieces.grow(sprouts.length);
    this.wetness.length = kept;
    while (this.wetness.length < sprouts.length) this.wetness.push(0);
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.trailLag)) return;
    const { sprouts } = this.model;
    const points = this.stroke.points;
    const still = this.reducedMotion;
    this.trailTrace.draw(points, this.reducedMotion ? Infinity : this.age);
    const fade = clamp((this.age - this.lastPointTime - timing.trailFrom) / timing.trailFade);
    this.trail.alpha = still ? 0 : 1 - fade;
    this.trail.visible = this.trail.alpha > 0;
    for (let i = 0; i < sprouts.length; i++) this.wetness[i] = this.wetnessToward(this.wetness[i], sprouts[i].x, sprouts[i].y);
    if (still) {
      let key = `${points.length}`;
      for (const wet of this.wetness) key += `/${Math.round(50 * wet)}`;
      if (!this.stillKey.changed(key)) return;
    }
    for (let i = 0; i < sprouts.length; i++) this.showSprout(this.pieces.all[i] as SproutPiece, this.wetness[i]);
  }

  private showSprout(piece: SproutPiece, wet: number): void {
    const { sprout } = piece;
    const still = this.reducedMotion;
    const age = still ? timing.stillAge : this.age - sprout.bornAt;
    if (piece.risen && age >= risenAt(sprout)) {
      this.growOn(piece, age, wet, null);
      return;
    }
    piece.visible = age > -timing.early;
    if (!piece.visible) return;
    piece.alpha = clamp((age + timing.early) / timing.fadeIn);
    const rise = clamp(age / sprout.rise);
    // The soil bulges as the shoot pushes through, then settles.
    const bulge = clamp(age / (0.3 * sprout.rise));
    piece.soil.scale.set(
      Math.max(0.001, 0.6 + 0.4 * bulge),
      Math.max(0.001, 0.6 + 0.4 * bulge + 0.6 * Math.sin(Math.PI * bulge) * (1 - rise)),
    );
    // Crumbs hop out over 360 ms and then lie.
    const hop = clamp(age / timing.crumbs);
    if (hop !== piece.crumbsAt) {
      piece.crumbsAt = hop;
      piece.crumbs.clear();
      for (const crumb of sprout.crumbs) {
        const d = crumb.hop * easeOutCubic(hop);
        const up = 3.5 * Math.sin(Math.PI * hop) * sprout.scale;
        piece.crumbs.circle(d * Math.cos(crumb.angle), 0.5 - up, crumb.size).fill({ color: crumb.colour });
      }
    }
    const stem = easeOutCubic(clamp(rise / timing.stemShare));
    const straight = easeOutCubic(clamp((rise - 0.3) / 0.7));
    piece.stem.visible = stem > 0;
    piece.stem.scale.y = Math.max(0.001, stem);
    piece.stem.skew.x = (1 - straight) * sprout.bend;
    const top = this.top;
    top.x = -Math.sin(piece.stem.skew.x) * sprout.height * stem;
    top.y = -Math.cos(piece.stem.skew.x) * sprout.height * stem;
    const opening = clamp((rise - timing.seedLeavesFrom) / (1 - timing.seedLeavesFrom));
    const open = opening > 0 ? easeOutBack(opening, 0.9) : 0;
    const seedSize = (0.55 + 0.25 * sprout.stage) * sprout.height * 0.5;
    for (let k = 0; k < piece.seedLeaves.length; k++) {
      const leaf = piece.seedLeaves[k];
      const side = k === 0 ? -1 : 1;
      leaf.visible = stem > 0.2;
      leaf.position.set(top.x, top.y);
      // Folded together upward, opening out to either side.
      leaf.rotation = side < 0 ? Math.PI + 0.25 + 1.32 * (1 - open) : -0.25 - 1.32 * (1 - open);
      leaf.scale.set(Math.max(0.001, (seedSize / drawnLeaf) * (0.45 + 0.55 * clamp(open))));
    }
    // The husk rides the closed seed leaves and pops off as they open.
    piece.husk.visible = sprout.husk && opening < 1;
    if (piece.husk.visible) {
      const pop = clamp((opening - 0.2) / 0.8);
      piece.husk.position.set(top.x + 6 * pop, top.y - 2 - 4 * Math.sin(Math.PI * pop) + 8 * pop * pop);
      piece.husk.rotation = 2 * pop;
      piece.husk.alpha = 1 - pop;
      piece.husk.scale.set(sprout.scale);
    }
    this.growOn(piece, age, wet, top);
    piece.risen = age >= risenAt(sprout);
  }

  /** What changes once a sprout has risen: its true leaves (placed at `top` when given), sway, size and tint. */
  private growOn(piece: SproutPiece, age: number, wet: number, top: { x: number; y: number } | null): void {
    const { sprout } = piece;
    const still = this.reducedMotion;
    // True leaves: after 80 % of the rise, once the stage (still growing for minutes) passes 0.3.
    const stage = sprout.stage + 0.3 * (1 - Math.exp(-Math.max(0, age) / 1000 / 28));
    const trueGrowth =
      stage > 0.3 ? easeOutCubic(clamp((age - timing.trueLeavesFrom * sprout.rise) / timing.trueLeaves)) * clamp((stage - 0.3) / 0.95) : 0;
    for (let k = 0; k < piece.trueLeaves.length; k++) {
      const leaf = piece.trueLeaves[k];
      leaf.visible = trueGrowth > 0.01;
      if (top) leaf.position.set(top.x, top.y - 0.5);
      leaf.rotation = k === 0 ? Math.PI + 0.9 : -0.9;
      leaf.scale.set(Math.max(0.001, ((0.5 * sprout.height) / drawnLeaf) * trueGrowth));
    }
    const world = this.ambient;
    const wind = this.windAt(sprout.x, sprout.y);
    piece.plant.rotation = still
      ? 0
      : 0.05 * Math.sin(1.1 * world + this.model.phase + 0.02 * sprout.x + 0.3 * sprout.phase) + 0.3 * wind.x;
    piece.scale.set(1 + wetLarger * wet);
    if (wet !== piece.tintFor) {
      piece.tintFor = wet;
      tintTo(piece.plant, mixColour(colours.dry, 0xffffff, wet));
    }
  }

  protected override release(): void {
    this.pieces.reset();
    this.shapes.destroy();
  }
}
