import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, easeOutQuad, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layDrawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { crossShape, discShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { meanOf } from '../kit/timing';

const sampleModel = {
  spacing: 5,
  widthBase: 6,
  widthSlow: 8,
  widthPressure: 8,
};
const shapeModel = {
  cornersBase: 4,
  cornersRandom: 3,
  squashBase: 0.55,
  squashRandom: 0.45,
  cornerJitter: 0.55,
  radiusBase: 0.62,
  radiusRandom: 0.38,
  glint: 0.07,
};
/** Tones by cumulative bounds. */
const tones = [
  { below: 0.26, colour: 0xa39e93 },
  { below: 0.46, colour: 0xb1b1ac },
  { below: 0.64, colour: 0xc7ad82 },
  { below: 0.8, colour: 0xe2d7ba },
  { below: 0.9, colour: 0x8e8c86 },
  { below: 1, colour: 0xb8805c },
];
const tapModel = {
  base: 20,
  pressure: 12,
  spread: 1.4,
  reachBase: 2,
  reachFar: 20,
  reachPressure: 12,
  squash: 0.75,
  drop: 2,
  sizeBase: 1.7,
  sizeRandom: 1.9,
  delay: 20,
  delayStep: 12,
  hopBase: 5,
  hopRandom: 7,
};
const lineModel = {
  most: 3000,
  waveA: 0.18,
  waveARate: 0.11,
  waveB: 0.1,
  waveBRate: 0.31,
  countBase: 1.2,
  countScale: 6.2,
  speedShare: 0.7,
  pressureBase: 0.55,
  pressureScale: 0.8,
  factorBase: 0.8,
  factorSlow: 0.25,
  factorPressure: 0.2,
  stray: 0.11,
  strayBase: 1.15,
  strayRandom: 1.05,
  spread: 1.1,
  along: 5,
  strayAlong: 3,
  chipAlong: 1.2,
  sizeBase: 1.7,
  sizeRandom: 2.1,
  bigChance: 0.05,
  big: 1.6,
  straySize: 0.75,
  fromAcross: -0.8,
  fromBase: 2,
  fromSpeed: 9,
  delay: 70,
  hopBase: 3,
  hopSpeed: 9,
  hopRandom: 6,
};
const dustModel = {
  base: 0.5,
  pressure: 0.9,
  hazeBase: 3,
  hazeScale: 2,
  speckBase: 10,
  speckScale: 8,
  life: 800,
  delay: 20,
  delayRandom: 120,
  squash: 0.6,
};
const landing = { time: 380, scaleBase: 0.55, scaleRate: 2.5 };
const wetSteps = 3;
const chipLook = {
  bodyToward: 0x6a665d,
  bodyShare: 0.3,
  litToward: 0xfff7e2,
  litBase: 0.5,
  litShare: 0.15,
  shadowX: 0.6,
  shadowY: 0.9,
  shadow: 0x5f594d,
  shadowAlpha: 0.2,
  bodyAlpha: 0.9,
  edge: 0xf6eedb,
  edgeWidth: 0.5,
  edgeAlpha: 0.35,
  litAlpha: 0.55,
};
const pageSize = 128;
const pageDoneAfter = 460;
const glimmer = {
  rate: 0.9,
  from: 0.35,
  scale: 0.85,
  still: 0.3,
  crossFrom: 0.35,
  radius: 0.8,
  reach: 3,
  width: 0.6,
};
const dustLook = {
  haze: 0xece3cc,
  hazeAlpha: 0.22,
  speck: 0xf3ead2,
  speckAlpha: 0.6,
  fadePower: 1.5,
};

/** Two decimals: every stored value of a chip or puff. */
const round2 = (value: number) => Math.round(value * 100) / 100;

export interface GravelChip {
  readonly x: number;
  readonly y: number;
  readonly fromX: number;
  readonly fromY: number;
  /** Corners relative to the chip's centre. */
  readonly corners: readonly number[];
  /** The corner index the lit edge starts from. */
  readonly lit: number;
  readonly tone: number;
  readonly glint: boolean;
  readonly phase: number;
  readonly bornAt: number;
  readonly hop: number;
}
export interface DustPuff {
  readonly haze: boolean;
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly dx: number;
  readonly dy: number;
  readonly bornAt: number;
}

function chipAt(
  r: () => number,
  size: number,
  spot: { x: number; y: number; fromX: number; fromY: number; bornAt: number; hop: number },
): GravelChip {
  let bound = r();
  const tone = tones.find((t) => bound < t.below)?.colour ?? tones[tones.length - 1].colour;
  const m = shapeModel;
  const count = m.cornersBase + Math.floor(m.cornersRandom * r());
  const squash = m.squashBase + m.squashRandom * r();
  const rotation = 2 * Math.PI * r();
  const start = 2 * Math.PI * r();
  const corners: number[] = [];
  for (let j = 0; j < count; j++) {
    const angle = start + ((j + m.cornerJitter * (r() - 0.5)) / count) * 2 * Math.PI;
    const radius = size * (m.radiusBase + m.radiusRandom * r());
    const u = radius * Math.cos(angle);
    const v = radius * Math.sin(angle) * squash;
    corners.push(round2(u * Math.cos(rotation) - v * Math.sin(rotation)), round2(u * Math.sin(rotation) + v * Math.cos(rotation)));
  }
  let lit = 0;
  bound = -Infinity;
  for (let j = 0; j < count; j++) {
    const k = (j + 1) % count;
    const upLeft = -(corners[2 * j] + corners[2 * k]) - (corners[2 * j + 1] + corners[2 * k + 1]);
    if (upLeft > bound) {
      bound = upLeft;
      lit = j;
    }
  }
  return {
    x: round2(spot.x),
    y: round2(spot.y),
    fromX: round2(spot.fromX),
    fromY: round2(spot.fromY),
    corners,
    lit,
    tone,
    glint: r() < m.glint,
    phase: round2(2 * Math.PI * r()),
    bornAt: Math.round(spot.bornAt),
    hop: round2(spot.hop),
  };
}

/** A spill of gravel chips and the dust it raises at the first point. */
export function gravelModel(stroke: StrokeRecord): { phase: number; chips: GravelChip[]; dust: DustPuff[] } {
  const samples = resampleStroke(stroke, () => sampleModel.spacing);
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const chips: GravelChip[] = [];
  const pressure = meanOf(stroke.points, 'pressure');
  if (samples.length < 2) {
    const p = stroke.points[0];
    const t = tapModel;
    const count = t.base + Math.floor(t.pressure * pressure);
    for (let j = 0; j < count; j++) {
      const angle = -Math.PI / 2 + t.spread * (r() + r() - 1);
      const reach = t.reachBase + Math.sqrt(r()) * (t.reachFar + t.reachPressure * pressure);
      const size = t.sizeBase + t.sizeRandom * r();
      const hop = t.hopBase + t.hopRandom * r();
      chips.push(
        chipAt(r, size, {
          x: p.x + reach * Math.cos(angle),
          y: p.y + reach * t.squash * Math.sin(angle) + t.drop,
          fromX: p.x,
          fromY: p.y,
          bornAt: p.time + t.delay + t.delayStep * j,
          hop,
        }),
      );
    }
  } else {
    const m = lineModel;
    for (const s of samples) {
      if (chips.length >= m.most) break;
      const width =
        (sampleModel.widthBase + sampleModel.widthSlow * (1 - s.speed) + sampleModel.widthPressure * s.pressure) *
        (1 + m.waveA * Math.sin(m.waveARate * s.distance + phase) + m.waveB * Math.sin(m.waveBRate * s.distance + 2 * phase));
      const u = clamp(1 - m.speedShare * s.speed) * (m.pressureBase + m.pressureScale * s.pressure);
      const count = Math.floor(m.countBase + m.countScale * u + r());
      const factor = m.factorBase + m.factorSlow * (1 - s.speed) + m.factorPressure * s.pressure;
      const nx = -Math.sin(s.angle);
      const ny = Math.cos(s.angle);
      const tx = Math.cos(s.angle);
      const ty = Math.sin(s.angle);
      for (let k = 0; k < count && chips.length < m.most; k++) {
        const stray = r() < m.stray;
        const bell = ((r() + r() + r()) / 3) * 2 - 1;
        const side = r() < 0.5 ? -1 : 1;
        const across = stray ? side * width * (m.strayBase + m.strayRandom * r()) : bell * m.spread * width;
        const along = m.along * (r() - 0.5) * (stray ? m.strayAlong : m.chipAlong);
        const size = (m.sizeBase + m.sizeRandom * r() + (r() < m.bigChance ? m.big : 0)) * factor * (stray ? m.straySize : 1);
        const x = s.x + nx * across + tx * along;
        const y = s.y + ny * across + ty * along;
        const back = m.fromBase + m.fromSpeed * s.speed;
        chips.push(
          chipAt(r, size, {
            x,
            y,
            fromX: x + nx * m.fromAcross * across - tx * back,
            fromY: y + ny * m.fromAcross * across - ty * back,
            bornAt: s.time + m.delay * r(),
            hop: m.hopBase + m.hopSpeed * s.speed + m.hopRandom * r(),
          }),
        );
      }
    }
  }
  const first = stroke.points[0];
  const d = dustModel;
  const c = d.base + d.pressure * pressure;
  const puff = (haze: boolean): DustPuff => {
    const a = 2 * Math.PI * r();
    const start = (haze ? 9 : 14) * r();
    const radius = haze ? 4 + 5 * r() * c : 0.6 + 0.9 * r();
    const dx = Math.cos(a) * (haze ? 5 + 8 * r() : 8 + 14 * r());
    const dy = (haze ? 3 : 6) * Math.sin(a) - (haze ? 6 + 7 * r() : 4 + 10 * r());
    return {
      haze,
      x: round2(first.x + start * Math.cos(a)),
      y: round2(first.y + start * d.squash * Math.sin(a)),
      radius: round2(radius),
      dx: round2(dx),
      dy: round2(dy),
      bornAt: Math.round(first.time + d.delay + d.delayRandom * r()),
    };
  };
  const dust = [
    ...Array.from({ length: d.hazeBase + Math.round(d.hazeScale * c) }, () => puff(true)),
    ...Array.from({ length: d.speckBase + Math.round(d.speckScale * c) }, () => puff(false)),
  ];
  return { phase, chips, dust };
}

/** A glint chip's glimmer: a white dot, and a cross over it while it is bright, twinkling in the kit's program. */
const glimmerWave = (chip: GravelChip) =>
  ({
    motion: 'twinkle',
    rate: glimmer.rate,
    phase: chip.phase,
    from: glimmer.from,
    bias: glimmer.from,
    gain: glimmer.scale,
    still: glimmer.from + glimmer.still / glimmer.scale,
  }) as const satisfies MotionLook;
const crossFrom = glimmer.from + glimmer.crossFrom / glimmer.scale;

/**
 * A spill of gravel chips hopping into place with dust: the chips laid in pages of motion meshes,
 * each laid while its chips hop and then left, and glimmers the kit's program twinkles.
 */
export class GravelView extends LivingView {
  private readonly pageLayer = new Container();
  private readonly dots = this.motionMesh(discShape());
  private readonly crosses = this.motionMesh(crossShape([0, Math.PI / 2], glimmer.width));
  private readonly glimmersLaid = new ValuesGate();
  private glintChips: GravelChip[] = [];
  private readonly dustLayer = new Graphics();
  private model: ReturnType<typeof gravelModel> = { phase: 0, chips: [], dust: [] };
  /** The pen a page's chips are drawn with before they are laid. */
  private readonly pen = new GraphicsContext();
  private readonly pages = new PieceObjects(this.pageLayer, (k) => {
    const page = this.motionMesh();
    // Zoomed in past what its outlines were built for, a page is laid again.
    page.relay = () => this.layPage(k);
    return page;
  });
  /** Per page, what its last drawing showed once done; a done page showing the same is left alone. */
  private readonly pageGates: ValuesGate[] = [];
  private environments = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.pageLayer, this.dots, this.crosses, this.dustLayer);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
  }

  protected rebuild(): void {
    if (this.stroke.points.length === 0) return;
    this.model = gravelModel(this.stroke);
    this.pages.grow(Math.ceil(this.model.chips.length / pageSize));
    while (this.pageGates.length < this.pages.count) this.pageGates.push(new ValuesGate());
    this.pageGates.length = this.pages.count;
    this.glintChips = this.model.chips.filter((chip) => chip.glint);
    this.glimmersLaid.always();
  }

  protected draw(): void {
    const { chips } = this.model;
    for (let k = 0; k < this.pages.count; k++) {
      const end = Math.min(chips.length, (k + 1) * pageSize);
      const last = chips[end - 1];
      // Under reduced motion a page is done once its last chip is there: chips appear landed.
      const done = this.age >= last.bornAt + (this.reducedMotion ? 0 : pageDoneAfter);
      const gate = this.pageGates[k];
      if (done ? !gate.changed(end - k * pageSize, last.x, last.y, 2 * this.environments + +this.reducedMotion) : !gate.always()) continue;
      this.layPage(k);
    }
    this.layGlimmers();
    this.drawDust();
  }

  protected override release(): void {
    this.pen.destroy();
  }

  /** Where a chip is now and how large; null before it leaves. */
  private placeOf(chip: GravelChip): { x: number; y: number; scale: number } | null {
    if (this.age < chip.bornAt) return null;
    if (this.reducedMotion) return { x: chip.x, y: chip.y, scale: 1 };
    const q = clamp((this.age - chip.bornAt) / landing.time);
    const left = (1 - q) ** 3;
    return {
      x: chip.x + (chip.fromX - chip.x) * left,
      y: chip.y + (chip.fromY - chip.y) * left - Math.sin(Math.PI * q) * chip.hop * (1 - q / 2),
      scale: landing.scaleBase + (1 - landing.scaleBase) * Math.min(1, landing.scaleRate * q),
    };
  }

  /** Draws page k's chips as they now stand and lays them into its mesh. */
  private layPage(k: number): void {
    const { chips } = this.model;
    this.drawPage(this.pen.clear(), chips.slice(k * pageSize, Math.min(chips.length, (k + 1) * pageSize)));
    const page = this.pages.all[k];
    page.begin();
    layDrawing(page, this.pen);
    page.end();
  }

  private drawPage(g: GraphicsContext, chips: readonly GravelChip[]): void {
    const shown = chips.map((chip) => ({ chip, place: this.placeOf(chip) })).filter((c) => c.place !== null);
    const outline = (chip: GravelChip, place: { x: number; y: number; scale: number }, dx = 0, dy = 0) =>
      chip.corners.map((v, i) => (i % 2 === 0 ? place.x + dx : place.y + dy) + v * place.scale);
    for (const { chip, place } of shown) g.poly(outline(chip, place!, chipLook.shadowX, chipLook.shadowY));
    if (shown.length > 0) g.fill({ color: chipLook.shadow, alpha: chipLook.shadowAlpha });
    const l = chipLook;
    for (const { chip, place } of shown) {
      const step = Math.round(wetSteps * clamp(this.moistureAt(chip.x, chip.y))) / wetSteps;
      const points = outline(chip, place!);
      g.poly(points)
        .fill({ color: mixColour(chip.tone, l.bodyToward, step * l.bodyShare), alpha: l.bodyAlpha })
        .stroke({ color: l.edge, width: l.edgeWidth, alpha: l.edgeAlpha });
      const n = points.length / 2;
      const k = (chip.lit + 1) % n;
      g.poly([place!.x, place!.y, points[2 * chip.lit], points[2 * chip.lit + 1], points[2 * k], points[2 * k + 1]]);
      g.fill({ color: mixColour(chip.tone, l.litToward, l.litBase + step * l.litShare), alpha: l.litAlpha });
    }
  }

  /** Lays the glimmers of the chips landed so far, whenever another lands. */
  private layGlimmers(): void {
    const landed = this.glintChips.filter((chip) => this.age >= chip.bornAt + landing.time);
    if (!this.glimmersLaid.changed(landed.length)) return;
    this.dots.begin();
    this.crosses.begin();
    for (const chip of landed) {
      const wave = glimmerWave(chip);
      this.dots.add(chip.x, chip.y, 0xffffff, 1, wave, glimmer.radius);
      this.crosses.add(chip.x, chip.y, 0xffffff, 1, { ...wave, from: crossFrom, sizeBase: glimmer.reach });
    }
    this.dots.end();
    this.crosses.end();
  }

  private drawDust(): void {
    const g = this.dustLayer;
    // Dust is drawn only while a puff is in the air.
    if (g.context.instructions.length > 0) g.clear();
    if (this.reducedMotion) return;
    for (const puff of this.model.dust) {
      const q = (this.age - puff.bornAt) / dustModel.life;
      if (q < 0 || q > 1) continue;
      const e = easeOutQuad(q);
      const fade = (1 - q) ** dustLook.fadePower;
      const x = puff.x + puff.dx * e;
      const y = puff.y + puff.dy * e;
      if (puff.haze) g.circle(x, y, puff.radius * (0.6 + 0.9 * e)).fill({ color: dustLook.haze, alpha: dustLook.hazeAlpha * fade });
      else g.circle(x, y, puff.radius).fill({ color: dustLook.speck, alpha: dustLook.speckAlpha * fade });
    }
  }
}
