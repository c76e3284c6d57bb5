import { Container, Graphics } from 'pixi.js';
import { resampleStroke, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle, growth } from '../kit/timing';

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

/** A chain of oval links, every other link edge-on, with a shine running along it. A grown link is only moved as it bobs. */
export class ChainView extends LivingView {
  private readonly metal = new Container();
  private readonly shine = new Container();
  private readonly metalLinks = new PieceObjects(this.metal, () => this.keptPiece(new Graphics()));
  private readonly shineLinks = new PieceObjects(this.shine, () => this.keptPiece(new Graphics()));
  private links: ChainLink[] = [];
  /** The growth each link was last drawn at. */
  private drawnAt: number[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.metal, this.shine);
  }

  protected rebuild(): void {
    this.links = chainLinks(this.stroke);
    this.metalLinks.grow(this.links.length);
    this.shineLinks.grow(this.links.length);
    this.drawnAt = this.links.map(() => -1);
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    const s = this.ambient;
    const centre = cycle(shine.rate * s, this.links.length + shine.beyond) - shine.lead;
    this.links.forEach((link, k) => {
      const g = growth(this.age, link.bornAt, outline.growTime);
      const metalLink = this.metalLinks.all[k];
      const shineLink = this.shineLinks.all[k];
      metalLink.visible = g > 0;
      shineLink.visible = false;
      if (g <= 0) return;
      if (g !== this.drawnAt[k]) this.drawLink(link, g, metalLink, shineLink);
      this.drawnAt[k] = g;
      const y = link.y + (this.reducedMotion ? 0 : bob.height * Math.sin(bob.rate * s + bob.step * k));
      metalLink.position.set(link.x, y);
      shineLink.position.set(link.x, y);
      metalLink.alpha = g;
      const lit = Math.max(0, 1 - Math.abs(k - centre) / shine.reach);
      shineLink.visible = !this.reducedMotion && lit > 0;
      shineLink.alpha = g * lit;
    });
  }

  /** A link's outlines about its own point at a growth (the pad does not grow with it). */
  private drawLink(link: ChainLink, g: number, metalLink: Graphics, shineLink: Graphics): void {
    const scale = outline.scaleBase + outline.scaleGrowth * g;
    const across = (link.edgeOn ? outline.edgeOn : outline.faceOn) * link.size * scale;
    const along = outline.along * link.size * scale;
    const oval = (pad: number) => ovalPoints(0, 0, along + pad, across + pad, link.angle, outline.points);
    metalLink.clear();
    for (const look of metal) metalLink.poly(oval(look.pad), true).stroke({ color: look.colour, width: look.width, alpha: look.alpha });
    shineLink.clear().poly(oval(0), true).stroke({ color: shine.colour, width: shine.width, alpha: shine.alpha });
  }
}
