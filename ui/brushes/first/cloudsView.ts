import { Container, Graphics } from 'pixi.js';
import { easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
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

/** Drifting cloud puffs of four or five lumps; each puff is drawn once, fully grown, and then only moved and scaled. */
export class CloudsView extends LivingView {
  private readonly shade = new Container();
  private readonly body = new Container();
  private readonly light = new Container();
  private readonly shades = new PieceObjects(this.shade, () => this.keptPiece(new Graphics()));
  private readonly bodies = new PieceObjects(this.body, () => this.keptPiece(new Graphics()));
  private readonly lights = new PieceObjects(this.light, () => this.keptPiece(new Graphics()));
  private puffs: CloudPuff[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.shade, this.body, this.light);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.puffs = cloudPuffs(this.stroke);
    const layers = [this.shades, this.bodies, this.lights];
    for (const layer of layers) layer.grow(this.puffs.length);
    // A puff's lumps about its own point, grown: the shade, body and light discs of each lump.
    this.puffs.forEach((piece, i) => {
      const [shade, body, light] = layers.map((layer) => layer.all[i].clear());
      for (const { dx, dy, radius } of piece.lumps) {
        shade.circle(dx, dy + looks.shadeDrop * radius, radius);
        body.circle(dx, dy, radius);
        light.circle(dx + looks.lightX * radius, dy + looks.lightY * radius, looks.light * radius);
      }
      // Every disc of a layer has one colour and alpha, so one fill per layer paints them all.
      shade.fill({ color: looks.shadeColour, alpha: looks.shadeAlpha });
      body.fill({ color: looks.bodyColour, alpha: looks.bodyAlpha });
      light.fill({ color: looks.lightColour, alpha: looks.lightAlpha });
    });
  }

  protected draw(): void {
    // Under reduced motion grown puffs rest where their drift starts, without bob or wind.
    if (this.standsStill(allDoneAt(this.puffs, (piece) => piece.bornAt + puff.growTime))) return;
    const s = this.ambient;
    this.puffs.forEach((piece, i) => {
      const g = growth(this.age, piece.bornAt, puff.growTime);
      const parts = [this.shades.all[i], this.bodies.all[i], this.lights.all[i]];
      for (const part of parts) part.visible = g > 0;
      if (g <= 0) return;
      // Growing scales the lumps' offsets and radii alike about the puff's point.
      const c = easeOutCubic(g);
      const u = piece.drift * Math.sin(puff.driftRate * s + piece.phase);
      const b = this.reducedMotion ? 0 : puff.bob * Math.sin(puff.bobRate * s + 2 * piece.phase);
      const wind = this.windAt(piece.x, piece.y);
      const x = piece.x + u + puff.windX * wind.x;
      const y = piece.y + b - puff.settle * (1 - c) + puff.windY * wind.y;
      for (const part of parts) {
        part.position.set(x, y);
        part.scale.set(c);
      }
    });
  }
}
