import { resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnBody } from '../kit/drawnPieces';
import { frameAt } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { crossShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { allDoneAt, growth } from '../kit/timing';

const spacing = { base: 26, speed: 22 };
const shardModel = {
  shardsBase: 2,
  shardsRandom: 3,
  heavyPressure: 0.65,
  jitter: 8,
  fan: 0.38,
  tilt: 0.3,
  lengthBase: 15,
  lengthSlow: 20,
  lengthRandom: 18,
  pressureBase: 0.7,
  pressureScale: 0.7,
  widthBase: 5,
  widthRandom: 4,
  tones: 3,
  bornDelay: 60,
  bornStep: 40,
};
const shard = {
  growTime: 600,
  overshoot: 0.2,
  shoulder: 0.72,
  shoulderWidth: 0.45,
  widthBase: 0.4,
  widthGrowth: 0.6,
};
const tones = [
  { fill: 0xa9c8e8, light: 0xd6e7f6 },
  { fill: 0xc3b5e6, light: 0xe3dcf4 },
  { fill: 0x9fd6d0, light: 0xd3efeb },
];
const looks = {
  fillAlpha: 0.82,
  edge: 0x6f8fb8,
  edgeWidth: 0.8,
  edgeAlpha: 0.8,
  lightAlpha: 0.75,
  ridgeWidth: 0.6,
  ridgeAlpha: 0.5,
};
const sparkle = {
  rate: 1.6,
  still: 0.6,
  from: 0.7,
  grownFrom: 0.8,
  armBase: 2,
  armGrowth: 2.5,
  colour: 0xffffff,
  width: 1,
  alpha: 2.5,
};

export interface Shard {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly tone: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function crystalShards(stroke: StrokeRecord): Shard[] {
  const r = seededRandom(stroke.seed);
  const m = shardModel;
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed).flatMap((s) => {
    const n = m.shardsBase + Math.floor(m.shardsRandom * r()) + (s.pressure > m.heavyPressure ? 1 : 0);
    return Array.from({ length: n }, (_, i) => ({
      x: s.x + m.jitter * (r() - 0.5),
      y: s.y,
      angle: -Math.PI / 2 + m.fan * (i - (n - 1) / 2) + m.tilt * (r() - 0.5),
      length: (m.lengthBase + m.lengthSlow * (1 - s.speed) + m.lengthRandom * r()) * (m.pressureBase + m.pressureScale * s.pressure),
      width: m.widthBase + m.widthRandom * r(),
      tone: Math.floor(m.tones * r()),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + m.bornDelay + m.bornStep * i,
    }));
  });
}

/** How far a shard has shot out: an ease with a small overshoot. */
function shardReach(g: number): number {
  return 1 - (1 - g) ** 3 * (1 + shard.overshoot * Math.sin(Math.PI * g));
}

/** A sparkle: a cross of two 1-px arms, reaching its size each way. */
const sparkleShape = crossShape([0, Math.PI / 2], sparkle.width);

/** How a shard's sparkle twinkles: shown past `from`, sized and faded by how far past. */
const sparkleLook = (phase: number): MotionLook => ({
  motion: 'twinkle',
  rate: sparkle.rate,
  phase,
  from: sparkle.from,
  bias: sparkle.from,
  gain: sparkle.alpha,
  still: sparkle.still,
  sizeBase: sparkle.armBase,
  sizeGrowth: sparkle.armGrowth,
});

/** Fans of faceted crystal shards with sparkles at their tips. */
export class CrystalsView extends LivingView {
  /** The shards, drawn by the program of their sparkles. */
  private readonly body = new DrawnBody(this.motionMesh());
  private readonly shapes = this.body.drawing;
  private readonly sparkles = this.motionMesh(sparkleShape);
  private readonly shapesGate = new SettleGate();
  /** The sparkles are laid at their tips: every frame while a shard grows, then once. */
  private readonly sparklesGate = new SettleGate();
  private shards: Shard[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.body.mesh, this.sparkles);
  }

  protected rebuild(): void {
    this.shards = crystalShards(this.stroke);
    this.shapesGate.unsettle();
    this.sparklesGate.unsettle();
  }

  protected draw(): void {
    // Under reduced motion grown shards never sparkle, so the picture stands.
    if (this.standsStill(allDoneAt(this.shards, (piece) => piece.bornAt + shard.growTime))) return;
    if (this.shapesGate.open) {
      this.shapes.clear();
      let growing = false;
      for (const piece of this.shards) growing = this.drawShard(piece) || growing;
      this.body.lay();
      if (!growing) this.shapesGate.settle();
    }
    if (this.motionChanged) this.sparklesGate.unsettle();
    if (this.sparklesGate.open && !this.laySparkles()) this.sparklesGate.settle();
  }

  /** Draws one shard; true while it still grows. */
  private drawShard(piece: Shard): boolean {
    const g = growth(this.age, piece.bornAt, shard.growTime);
    if (g <= 0) return true;
    const o = shardReach(g);
    const length = piece.length * o;
    const half = 0.5 * piece.width * (shard.widthBase + shard.widthGrowth * o);
    const at = frameAt(piece.x, piece.y, piece.angle);
    const baseLeft = at(0, -half);
    const shoulderLeft = at(shard.shoulder * length, -shard.shoulderWidth * 2 * half);
    const tip = at(length, 0);
    const shoulderRight = at(shard.shoulder * length, shard.shoulderWidth * 2 * half);
    const baseRight = at(0, half);
    const tone = tones[piece.tone];
    this.shapes.poly([...baseLeft, ...shoulderLeft, ...tip, ...shoulderRight, ...baseRight]);
    this.shapes
      .fill({ color: tone.fill, alpha: looks.fillAlpha })
      .stroke({ color: looks.edge, width: looks.edgeWidth, alpha: looks.edgeAlpha });
    this.shapes.poly([...baseLeft, ...shoulderLeft, ...tip, piece.x, piece.y]).fill({ color: tone.light, alpha: looks.lightAlpha });
    this.shapes
      .moveTo(tip[0], tip[1])
      .lineTo(piece.x, piece.y)
      .stroke({ color: looks.edge, width: looks.ridgeWidth, alpha: looks.ridgeAlpha });
    return g < 1;
  }

  protected override release(): void {
    this.body.destroy();
  }

  /** Lays a sparkle at the tip of each shard grown far enough; true while a shard still grows. */
  private laySparkles(): boolean {
    const mesh = this.sparkles;
    let growing = false;
    mesh.begin();
    for (const piece of this.shards) {
      const g = growth(this.age, piece.bornAt, shard.growTime);
      growing ||= g < 1;
      const o = shardReach(g);
      if (g <= 0 || o <= sparkle.grownFrom) continue;
      const [x, y] = frameAt(piece.x, piece.y, piece.angle)(piece.length * o, 0);
      mesh.add(x, y, sparkle.colour, 1, sparkleLook(piece.phase));
    }
    mesh.end();
    return growing;
  }
}
