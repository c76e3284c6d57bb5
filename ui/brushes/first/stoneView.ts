import { GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layDrawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

const slabSize = { base: 7, pressure: 11, slow: 9 };
const slabModel = {
  most: 180,
  rxBase: 1.05,
  rxRandom: 0.32,
  ryBase: 0.74,
  ryRandom: 0.26,
  cornersBase: 7,
  cornersRandom: 3,
  cornerJitter: 0.5,
  radiusBase: 0.86,
  radiusRandom: 0.2,
  lichenChance: 0.3,
  lichenBase: 3,
  lichenRandom: 3,
  speckleBase: 2,
  speckleRandom: 3,
  side: 0.3,
  turn: 0.5,
  tones: [0x8f969f, 0x9d9488, 0xb8aa82, 0x8197b2, 0xa88386, 0x8f998b],
  tilt: 2,
  gapSize: 1.2,
  gapPlus: 1.6,
  gapFast: 1.1,
};
const landing = {
  delay: 30,
  time: 420,
  overshoot: 1.2,
  fadeRate: 3,
  fall: 11,
  unwind: 0.25,
  smallest: 0.78,
};
const look = {
  wetToward: 0x8e98a8,
  wetShare: 0.35,
  whiteShare: 0.04,
  litShare: 0.3,
  darkToward: 0x6f6a78,
  darkShare: 0.45,
  shadow: 0x4d4a58,
  shadows: [
    { alpha: 0.08, scale: 1.08 },
    { alpha: 0.13, scale: 1 },
  ],
  shadowX: 0.1,
  shadowY: 0.24,
  shadowFall: 0.7,
  rimScale: 1.1,
  rimWidth: 1.6,
  rimAlpha: 0.2,
  bodyAlpha: 0.94,
  edgeWidth: 1,
  edgeAlpha: 0.5,
  topScale: 0.8,
  topX: -0.06,
  topY: -0.1,
  topAlpha: 0.55,
  facing: 0.15,
  litWidth: 1.5,
  litAlpha: 0.62,
  gleam: 0.25,
  gleamRate: 0.5,
  gleamX: 0.012,
  gleamY: 0.008,
  gleamPower: 6,
  wetGleam: 0.2,
  shadeShare: 0.3,
  shadeWidth: 1.1,
  shadeAlpha: 0.3,
  speckleAlpha: 0.35,
  lichen: 0x9dbd7e,
  lichenCentre: 0xc4dba0,
  lichenAlpha: 0.5,
  lichenWet: 0.35,
};

interface Dot {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
}
export interface StoneSlab {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
  /** Outline corners in the slab's own frame, in radii. */
  readonly corners: readonly { readonly angle: number; readonly radius: number }[];
  readonly lichen: readonly Dot[];
  readonly speckles: readonly Dot[];
  readonly angle: number;
  readonly tone: number;
  readonly tilt: number;
  readonly phase: number;
  readonly bornAt: number;
}

const sizeAt = (stroke: StrokeRecord, d: number) => {
  const s = pointAtDistance(stroke, d);
  return slabSize.base + slabSize.pressure * clamp(s.pressure) + slabSize.slow * (1 - clamp(s.speed));
};

/** Flat paving slabs laid one after another along the path, each sized by the path there. */
export function stoneSlabs(stroke: StrokeRecord): { phase: number; slabs: StoneSlab[] } {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const length = strokeLength(stroke);
  const m = slabModel;
  const slabs: StoneSlab[] = [];
  let d = 0;
  let size = sizeAt(stroke, 0);
  while (slabs.length < m.most) {
    const at = pointAtDistance(stroke, d);
    const rx = size * (m.rxBase + m.rxRandom * r());
    const ry = size * (m.ryBase + m.ryRandom * r());
    const count = m.cornersBase + Math.floor(m.cornersRandom * r());
    const start = 2 * Math.PI * r();
    const corners = Array.from({ length: count }, (_, j) => ({
      angle: start + ((j + m.cornerJitter * (r() - 0.5)) / count) * 2 * Math.PI,
      radius: m.radiusBase + m.radiusRandom * r(),
    }));
    const lichen: Dot[] = [];
    if (r() < m.lichenChance) {
      const spotAngle = 2 * Math.PI * r();
      const spot = 0.45 * r();
      const dots = m.lichenBase + Math.floor(m.lichenRandom * r());
      for (let k = 0; k < dots; k++) {
        const a = 2 * Math.PI * r();
        const reach = 0.12 * r();
        lichen.push({
          x: spot * Math.cos(spotAngle) + reach * Math.cos(a),
          y: spot * Math.sin(spotAngle) + reach * Math.sin(a),
          radius: 0.7 + 0.9 * r(),
        });
      }
    }
    const speckles = Array.from({ length: m.speckleBase + Math.floor(m.speckleRandom * r()) }, () => ({
      x: 1.2 * (r() - 0.5),
      y: 1.2 * (r() - 0.5),
      radius: 0.4 + 0.5 * r(),
    }));
    const side = m.side * ry * (r() - 0.5);
    const angle = at.angle + m.turn * (r() - 0.5);
    const tone = m.tones[Math.min(m.tones.length - 1, Math.floor(m.tones.length * r()))];
    const tilt = m.tilt * (r() - 0.5);
    slabs.push({
      x: at.x - Math.sin(at.angle) * side,
      y: at.y + Math.cos(at.angle) * side,
      rx,
      ry,
      corners,
      lichen,
      speckles,
      angle,
      tone,
      tilt,
      phase: 2 * Math.PI * r(),
      bornAt: at.time,
    });
    const next = sizeAt(stroke, Math.min(length, d + 2 * rx + size));
    const gap = rx + m.gapSize * next + m.gapPlus + clamp(at.speed) ** 2 * size * m.gapFast;
    if (d + gap > length) break;
    d += gap;
    size = next;
  }
  return { phase, slabs };
}

/**
 * Flat paving slabs laid along the path, dropping into place: one motion mesh, laid while a slab
 * lands and then left, the gleam passing over the slabs' lit edges in the kit's program.
 */
export class StoneView extends LivingView {
  private readonly slabs = this.motionMesh();
  /** The pen a slab's parts are drawn with before they are laid. */
  private readonly pen = new GraphicsContext();
  private readonly laid = new ValuesGate();
  private model: { phase: number; slabs: StoneSlab[] } = { phase: 0, slabs: [] };
  private wetness: number[] = [];
  private measures = 0;
  /** When the last slab has landed. */
  private landedAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.slabs);
    // Zoomed in past what its outlines were built for, the paving is laid again.
    this.slabs.relay = () => this.layAll();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = stoneSlabs(this.stroke);
    this.landedAt = Math.max(0, ...this.model.slabs.map((slab) => slab.bornAt + landing.delay + landing.time));
    this.measure();
  }

  private measure(): void {
    this.wetness = this.model.slabs.map((s) => this.moistureAt(s.x, s.y));
    this.measures++;
  }

  protected draw(): void {
    if (this.environmentChanged) this.measure();
    // Landing slabs are laid every frame; after, only a new model, wetness or motion setting lays them again.
    if (!this.reducedMotion && this.age < this.landedAt) this.laid.always();
    else if (!this.laid.changed(this.measures, this.reducedMotion)) return;
    this.layAll();
  }

  private landedOf(slab: StoneSlab): number {
    return clamp((this.age - slab.bornAt - landing.delay) / landing.time);
  }

  private layAll(): void {
    this.slabs.begin();
    this.model.slabs.forEach((slab, i) => this.laySlab(slab, this.wetness[i]));
    this.slabs.end();
  }

  /** The gleam of a slab's up-left edges: a slow light passing over the paving, brighter when wet; standing at its phase when still. */
  private gleamOf(slab: StoneSlab, wet: number): MotionLook {
    const phase = slab.phase - look.gleamX * slab.x - look.gleamY * slab.y;
    const base = look.litAlpha + look.wetGleam * wet;
    return {
      motion: 'glint',
      rate: look.gleamRate,
      phase,
      power: look.gleamPower,
      gain: look.gleam,
      bias: -base / look.gleam,
      still: Math.max(0, Math.sin(phase)) ** look.gleamPower,
    };
  }

  /** Lays one slab as far as it has landed: below its gleaming edges, the gleaming edges, and above them. */
  private laySlab(slab: StoneSlab, wet: number): void {
    const g = this.landedOf(slab);
    if (g <= 0 && !this.reducedMotion) return;
    const n = this.reducedMotion ? 1 : easeOutBack(g, landing.overshoot);
    const fade = this.reducedMotion ? 1 : clamp(landing.fadeRate * g);
    const o = Math.max(0, 1 - n);
    const scale = landing.smallest + (1 - landing.smallest) * n;
    const angle = slab.angle + landing.unwind * slab.tilt * o;
    const cx = slab.x;
    const cy = slab.y - landing.fall * o;
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    const outline = (k: number, dx = 0, dy = 0) => {
      const points: number[] = [];
      for (const corner of slab.corners) {
        const u = slab.rx * scale * k * corner.radius * Math.cos(corner.angle);
        const v = slab.ry * scale * k * corner.radius * Math.sin(corner.angle);
        points.push(cx + dx + u * cos - v * sin, cy + dy + u * sin + v * cos);
      }
      return points;
    };
    const local = (x: number, y: number): [number, number] => {
      const u = x * slab.rx * scale;
      const v = y * slab.ry * scale;
      return [cx + u * cos - v * sin, cy + u * sin + v * cos];
    };
    const base = mixColour(mixColour(slab.tone, look.wetToward, look.wetShare * wet), 0xffffff, look.whiteShare);
    const lit = mixColour(base, 0xffffff, look.litShare);
    const dark = mixColour(base, look.darkToward, look.darkShare);
    const s = this.pen.clear();
    for (const shadow of look.shadows) {
      s.poly(outline(shadow.scale, look.shadowX * slab.rx, (look.shadowY + look.shadowFall * o) * slab.ry)).fill({
        color: look.shadow,
        alpha: shadow.alpha * fade,
      });
    }
    s.poly(outline(look.rimScale)).stroke({ color: 0xffffff, width: look.rimWidth, alpha: look.rimAlpha * fade });
    const body = outline(1);
    s.poly(body)
      .fill({ color: base, alpha: look.bodyAlpha * fade })
      .stroke({ color: dark, width: look.edgeWidth, alpha: look.edgeAlpha * fade });
    s.poly(outline(look.topScale, look.topX * slab.ry, look.topY * slab.ry)).fill({ color: lit, alpha: look.topAlpha * fade });
    layDrawing(this.slabs, s);
    const corners = body.length / 2;
    for (const facing of [true, false]) {
      const edges = this.pen.clear();
      for (let j = 0; j < corners; j++) {
        const k = (j + 1) % corners;
        const mx = (body[2 * j] + body[2 * k]) / 2 - cx;
        const my = (body[2 * j + 1] + body[2 * k + 1]) / 2 - cy;
        const length = Math.hypot(mx, my);
        if (length === 0 || (-mx - my) / length > look.facing !== facing) continue;
        edges.moveTo(body[2 * j], body[2 * j + 1]).lineTo(body[2 * k], body[2 * k + 1]);
      }
      if (facing) {
        layDrawing(this.slabs, edges.stroke({ color: 0xffffff, width: look.litWidth, alpha: fade, cap: 'round' }), this.gleamOf(slab, wet));
        continue;
      }
      edges.stroke({
        color: mixColour(dark, look.shadow, look.shadeShare),
        width: look.shadeWidth,
        alpha: look.shadeAlpha * fade,
        cap: 'round',
      });
    }
    // Above the gleaming edges: the shaded edges, speckles and lichen.
    const over = this.pen;
    for (const dot of slab.speckles) over.circle(...local(dot.x, dot.y), dot.radius).fill({ color: dark, alpha: look.speckleAlpha * fade });
    for (const dot of slab.lichen) {
      const [x, y] = local(dot.x, dot.y);
      const alpha = (look.lichenAlpha + look.lichenWet * wet) * fade;
      over.circle(x, y, dot.radius).fill({ color: look.lichen, alpha });
      over.circle(x, y, dot.radius * 0.45).fill({ color: look.lichenCentre, alpha });
    }
    layDrawing(this.slabs, over);
  }

  protected override release(): void {
    this.pen.destroy();
  }
}
