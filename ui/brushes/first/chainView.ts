import { GraphicsContext } from 'pixi.js';
import { resampleStroke, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { layDrawing } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { growth } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: a tap's last link born 330 ms after the point, grown over 350. */
const grownAfter = 680;
const linkModel = {
  sizeBase: 4.2,
  sizePressure: 1.6,
  sizeSlow: 1.4,
  spacing: 1.55,
  bornDelay: 50,
};
const tap = {
  below: 12,
  links: 4,
  sizeBase: 4.4,
  sizePressure: 1.6,
  bornDelay: 60,
  bornStep: 90,
};
const outline = {
  points: 20,
  along: 1.2,
  edgeOn: 0.22,
  faceOn: 0.72,
  scaleBase: 0.4,
  scaleGrowth: 0.6,
  growTime: 350,
};
const bob = { height: 0.35, rate: 1.4, step: 0.5 };
const metal = [
  { pad: 0.9, colour: 0x6c777f, width: 1.2, alpha: 0.8 },
  { pad: 0, colour: 0xc3ccd3, width: 1.5, alpha: 0.95 },
];
const shine = {
  rate: 9,
  beyond: 8,
  lead: 4,
  reach: 3,
  colour: 0xffffff,
  width: 1.2,
  alpha: 0.9,
};

export interface ChainLink {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly angle: number;
  readonly edgeOn: boolean;
  readonly bornAt: number;
}

const linkSize = (p: { pressure: number; speed: number }) =>
  linkModel.sizeBase + linkModel.sizePressure * p.pressure + linkModel.sizeSlow * (1 - p.speed);

/** The links of a chain; a tap hangs four straight down. No random values. */
export function chainLinks(stroke: StrokeRecord): ChainLink[] {
  const first = stroke.points[0];
  if (!first) return [];
  if (strokeLength(stroke) < tap.below) {
    const size = tap.sizeBase + tap.sizePressure * first.pressure;
    return Array.from({ length: tap.links }, (_, k) => ({
      x: first.x,
      y: first.y + linkModel.spacing * size * k,
      size,
      angle: Math.PI / 2,
      edgeOn: k % 2 === 1,
      bornAt: first.time + tap.bornDelay + tap.bornStep * k,
    }));
  }
  return resampleStroke(stroke, (s) => linkModel.spacing * linkSize(s)).map((s, k) => ({
    x: s.x,
    y: s.y,
    size: linkSize(s),
    angle: s.angle,
    edgeOn: k % 2 === 1,
    bornAt: s.time + linkModel.bornDelay,
  }));
}

/**
 * A chain of oval links, every other link edge-on, with a shine running along it: one motion
 * mesh, the metal links bobbing and the shine passing over them by the kit's program. It is laid
 * while a link grows and then left.
 */
export class ChainView extends LivingView {
  private readonly chain = this.motionMesh();
  /** The pen a link's outlines are drawn with before they are laid. */
  private readonly pen = new GraphicsContext();
  private readonly chainGate = new SettleGate();
  private links: ChainLink[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.chain);
  }

  protected rebuild(): void {
    this.links = chainLinks(this.stroke);
    this.chainGate.unsettle();
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    if (!this.chainGate.open) return;
    const grown = this.links.map((link) => growth(this.age, link.bornAt, outline.growTime));
    const mesh = this.chain;
    mesh.begin();
    this.links.forEach((link, k) => {
      if (grown[k] <= 0) return;
      const oval = this.ovalOf(link, grown[k]);
      const bobbing = { motion: 'sway', rate: bob.rate, phase: bob.step * k, move: [0, bob.height], still: 1 } as const;
      for (const look of metal) this.layOutline(oval(look.pad), look.colour, look.width, look.alpha * grown[k], bobbing);
    });
    // The shine's centre runs round the links and four beyond each end, 9 links a second: link k is lit within 3 of it.
    const round = this.links.length + shine.beyond;
    this.links.forEach((link, k) => {
      if (grown[k] <= 0) return;
      const passing = {
        motion: 'pass',
        rate: (2 * Math.PI * shine.rate) / round,
        phase: (-2 * Math.PI * (k + shine.lead)) / round,
        power: round / shine.reach,
        from: 0,
      } as const;
      this.layOutline(this.ovalOf(link, grown[k])(0), shine.colour, shine.width, shine.alpha * grown[k], passing);
    });
    mesh.end();
    if (grown.every((g) => g >= 1)) this.chainGate.settle();
  }

  /** A link's outline at a growth, about its point, for a pad (which does not grow with it). */
  private ovalOf(link: ChainLink, g: number): (pad: number) => number[] {
    const scale = outline.scaleBase + outline.scaleGrowth * g;
    const across = (link.edgeOn ? outline.edgeOn : outline.faceOn) * link.size * scale;
    const along = outline.along * link.size * scale;
    return (pad) => ovalPoints(link.x, link.y, along + pad, across + pad, link.angle, outline.points);
  }

  private layOutline(points: number[], color: number, width: number, alpha: number, motion: MotionLook): void {
    layDrawing(this.chain, this.pen.clear().poly(points, true).stroke({ color, width, alpha }), motion);
  }

  protected override release(): void {
    this.pen.destroy();
  }
}
