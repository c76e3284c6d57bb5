import { easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LaidWinds } from '../kit/laidWinds';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape } from '../kit/motionMesh';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { allDoneAt, growth } from '../kit/timing';

const spacing = { base: 22, speed: 12 };
const puffModel = {
  sizeBase: 13,
  sizeSlow: 15,
  sizeRandom: 7,
  pressureBase: 0.7,
  pressureScale: 0.6,
  lumpsBase: 4,
  lumpsRandom: 2,
  lumpStep: 0.55,
  lumpJitter: 0.3,
  lumpRise: 0.45,
  radiusBase: 0.55,
  radiusRandom: 0.4,
  middleLump: 2,
  middleGrowth: 1.15,
  driftBase: 4,
  driftRandom: 8,
  bornDelay: 60,
};
const puff = {
  growTime: 700,
  driftRate: 0.35,
  bob: 2,
  bobRate: 0.5,
  settle: 6,
  windX: 55,
  windY: 35,
};
const looks = {
  shadeDrop: 0.22,
  shadeColour: 0xa9b8c8,
  shadeAlpha: 0.3,
  bodyColour: 0xe4eaf1,
  bodyAlpha: 0.62,
  light: 0.55,
  lightX: -0.22,
  lightY: -0.3,
  lightColour: 0xffffff,
  lightAlpha: 0.5,
};

export interface CloudLump {
  readonly dx: number;
  readonly dy: number;
  readonly radius: number;
}

export interface CloudPuff {
  readonly x: number;
  readonly y: number;
  readonly lumps: readonly CloudLump[];
  readonly drift: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function cloudPuffs(stroke: StrokeRecord): CloudPuff[] {
  const r = seededRandom(stroke.seed);
  const m = puffModel;
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed).map((s) => {
    const n = (m.sizeBase + m.sizeSlow * (1 - s.speed) + m.sizeRandom * r()) * (m.pressureBase + m.pressureScale * s.pressure);
    const count = m.lumpsBase + Math.floor(m.lumpsRandom * r());
    const lumps = Array.from({ length: count }, (_, k) => {
      const dx = m.lumpStep * n * (k - 2) + m.lumpJitter * n * (r() - 0.5);
      const dy = m.lumpRise * n * (r() - 0.5);
      const radius = n * (m.radiusBase + m.radiusRandom * r()) * (k === m.middleLump ? m.middleGrowth : 1);
      return { dx, dy, radius };
    });
    return { x: s.x, y: s.y, lumps, drift: m.driftBase + m.driftRandom * r(), phase: 2 * Math.PI * r(), bornAt: s.time + m.bornDelay };
  });
}

/** A unit disc for every lump's shade, body and light, placed at their radii. */
const disc = discShape(32);

/** The three discs of a lump, bottom layer first: offset and radius as shares of the lump's radius, look. */
const layers = [
  { x: 0, y: looks.shadeDrop, radius: 1, colour: looks.shadeColour, alpha: looks.shadeAlpha },
  { x: 0, y: 0, radius: 1, colour: looks.bodyColour, alpha: looks.bodyAlpha },
  { x: looks.lightX, y: looks.lightY, radius: looks.light, colour: looks.lightColour, alpha: looks.lightAlpha },
];

/**
 * Drifting cloud puffs of four or five lumps, laid into one motion mesh while they grow and when
 * the wind strokes change: the kit's program drifts each puff sideways, bobs it and carries it
 * on the gusting wind.
 */
export class CloudsView extends LivingView {
  private readonly mesh = this.motionMesh();
  private puffs: CloudPuff[] = [];
  private readonly laidWind = new LaidWinds();
  private readonly laidGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.mesh);
    this.mesh.relay = () => this.lay();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.puffs = cloudPuffs(this.stroke);
    this.laidWind.reset(this.puffs.length);
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const grownAt = allDoneAt(this.puffs, (piece) => piece.bornAt + puff.growTime);
    // Under reduced motion grown puffs rest where their drift starts, without bob or wind.
    if (this.standsStill(grownAt)) return;
    const blown = this.laidWind.take(this.puffs, (x, y) => this.laidFieldAt(x, y));
    if (this.laidGate.due(this.motionChanged || this.environmentChanged || blown, this.age >= grownAt)) this.lay();
  }

  /** Lays every puff's shades, then their bodies, then their lights. */
  private lay(): void {
    this.mesh.begin();
    for (const layer of layers) this.puffs.forEach((piece, i) => this.layPuff(piece, i, layer));
    this.mesh.end();
  }

  /**
   * One layer of a puff's discs, grown: growing scales the lumps' offsets and radii alike about
   * the puff's point. The program drifts it by drift x sin(driftRate s + phase) and bobs it by
   * bob x sin(bobRate s + 2 phase); under reduced motion it rests where its drift starts.
   */
  private layPuff(piece: CloudPuff, index: number, layer: (typeof layers)[number]): void {
    const g = growth(this.age, piece.bornAt, puff.growTime);
    if (g <= 0) return;
    const c = easeOutCubic(g);
    const still = this.reducedMotion;
    const x = piece.x + (still ? piece.drift * Math.sin(piece.phase) : 0);
    const y = piece.y - puff.settle * (1 - c);
    const wind = { x: this.laidWind.x(index), y: this.laidWind.y(index) };
    // The wind there (before its gusts, which the program adds) carries the whole puff.
    const look: MotionLook = still
      ? stillLook
      : leaning(
          {
            motion: 'flutter',
            power: 0,
            axes: [piece.drift, 0, 0, puff.bob],
            swing: [puff.driftRate, piece.phase, puff.bobRate, 2 * piece.phase],
          },
          piece.x,
          piece.y,
          wind,
          { push: [puff.windX, 0, 0, puff.windY], steady: true },
        );
    for (const { dx, dy, radius } of piece.lumps) {
      const r = c * radius;
      this.mesh.addShaped(disc, x + c * dx + layer.x * r, y + c * dy + layer.y * r, layer.colour, layer.alpha, look, layer.radius * r);
    }
  }
}
