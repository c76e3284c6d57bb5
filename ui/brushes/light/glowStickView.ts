import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import { additiveLayer, fixtureSamples, glowDiscs } from './lightKit';

const spacing = { base: 26, speed: 20 };
const mostSticks = 40;
const bornDelay = 40;
const grow = { time: 260, crack: 260, brighten: 0.8, flex: 0.09 };
const grownAfter = bornDelay + 5 * grow.crack;
const colours = [0xff5fb0, 0x4fe8ff, 0xa8ff5a, 0xffe14d, 0xff8a3d, 0xb98cff];
const tap = { sticks: 3, turn: Math.PI / 3, apart: 120 };
/** Halo strokes around a stick: extra width and alpha, widest first. */
const halo = [
  { extra: 26, alpha: 0.03 },
  { extra: 17, alpha: 0.045 },
  { extra: 10, alpha: 0.065 },
  { extra: 5, alpha: 0.09 },
];
/** A stick's glow is drawn at this share of its full strength, so the crack flash can brighten it. */
const restShare = 1 / (1 + grow.brighten);

export interface GlowStick {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly bend: number;
  readonly colour: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function glowSticksOf(stroke: StrokeRecord): GlowStick[] {
  const r = seededRandom(stroke.seed);
  const samples = fixtureSamples(stroke, spacing, mostSticks);
  const isTap = samples.length === 1;
  const start = isTap ? Math.PI * r() : 0;
  const places = isTap
    ? Array.from({ length: tap.sticks }, (_, i) => ({ ...samples[0], angle: start + i * tap.turn, time: samples[0].time + i * tap.apart }))
    : samples;
  return places.map((s) => {
    const slow = 1 - clamp(s.speed);
    return {
      x: s.x,
      y: s.y,
      angle: s.angle + (isTap ? 0 : 0.5 * (r() - 0.5)),
      length: 30 + 14 * slow + 6 * s.pressure + 6 * r(),
      width: 3.6 + 2.4 * s.pressure + 0.6 * r(),
      bend: 5 * (r() - 0.5),
      colour: colours[Math.floor(colours.length * r())],
      rate: 0.1 + 0.08 * r(),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
}

/** How far across its own frame the stick's bent centre line lies at u in -0.5..0.5 of its length. */
const bendAt = (stick: GlowStick, u: number) => stick.bend * (1 - 4 * u * u);
/** The stick's bent centre line at u in -0.5..0.5 of its length, in its own frame. */
const lineAt = (stick: GlowStick, u: number): [number, number] => [u * stick.length, bendAt(stick, u)];

function traceStick(graphic: Graphics, stick: GlowStick): Graphics {
  for (let k = 0; k <= 8; k++) {
    const [x, y] = lineAt(stick, k / 8 - 0.5);
    if (k === 0) graphic.moveTo(x, y);
    else graphic.lineTo(x, y);
  }
  return graphic;
}

/**
 * Cracked glow sticks. Each stick's plastic, halo and sliding bright spot are drawn once and
 * then grown, flexed, brightened and moved through their transforms: a lit stick costs no redraw.
 */
export class GlowStickView extends LivingView {
  private readonly light = additiveLayer();
  private readonly plastic = new Container();
  private readonly glow = additiveLayer();
  private readonly halos = new PieceObjects(this.light, () => this.keptPiece(new Graphics(), 1.2));
  private readonly tubes = new PieceObjects(this.plastic, () => this.keptPiece(new Graphics(), 1.2));
  private readonly spots = new PieceObjects(this.glow, () => this.keptPiece(new Graphics()));
  private sticks: GlowStick[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.plastic, this.glow);
  }

  protected rebuild(): void {
    this.sticks = glowSticksOf(this.stroke);
    for (const pieces of [this.halos, this.tubes, this.spots]) pieces.grow(this.sticks.length);
    this.sticks.forEach((stick, i) => {
      const h = this.halos.all[i].clear();
      for (const ring of halo)
        traceStick(h, stick).stroke({ color: stick.colour, width: stick.width + ring.extra, alpha: ring.alpha, cap: 'round' });
      const tube = this.tubes.all[i].clear();
      traceStick(tube, stick).stroke({ color: mixColour(stick.colour, 0x202020, 0.35), width: stick.width + 1.2, cap: 'round' });
      traceStick(tube, stick).stroke({ color: mixColour(stick.colour, 0xffffff, 0.3), width: stick.width, cap: 'round' });
      traceStick(tube, stick).stroke({ color: mixColour(stick.colour, 0xffffff, 0.75), width: 0.35 * stick.width, cap: 'round' });
      const spot = this.spots.all[i].clear();
      glowDiscs(spot, 0, 0, 2.2 * stick.width, 6, mixColour(stick.colour, 0xffffff, 0.5), 0.12);
      for (const piece of [h, tube]) {
        piece.position.set(stick.x, stick.y);
        piece.rotation = stick.angle;
      }
    });
  }

  protected draw(): void {
    const last = this.sticks[this.sticks.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    for (let i = 0; i < this.sticks.length; i++) this.place(this.sticks[i], this.halos.all[i], this.tubes.all[i], this.spots.all[i]);
  }

  private place(stick: GlowStick, haloPiece: Graphics, tube: Graphics, spot: Graphics): void {
    const age = this.age - stick.bornAt;
    const shown = this.reducedMotion || age >= 0;
    // Each piece's visibility is set once a frame, to what it ends as.
    haloPiece.visible = tube.visible = shown;
    if (!shown) {
      spot.visible = false;
      return;
    }
    const g = this.reducedMotion ? 1 : clamp(age / grow.time);
    const flash = this.reducedMotion ? 0 : Math.exp(-age / grow.crack);
    const flex = grow.flex * flash * Math.sin(age / 30);
    haloPiece.scale.set(g, 1 + 0.2 * flash);
    tube.scale.set(g, 1 + 0.2 * flash);
    haloPiece.rotation = tube.rotation = stick.angle + flex;
    haloPiece.alpha = g * restShare * (1 + grow.brighten * flash);
    spot.visible = g >= 1;
    if (!spot.visible) return;
    const u = this.reducedMotion ? 0 : cycle((age / 1000) * stick.rate + stick.phase / (2 * Math.PI), 1) - 0.5;
    const lx = u * stick.length;
    const ly = bendAt(stick, u);
    const cos = Math.cos(stick.angle + flex);
    const sin = Math.sin(stick.angle + flex);
    spot.position.set(stick.x + lx * cos - ly * sin, stick.y + lx * sin + ly * cos);
    spot.alpha = Math.sin(Math.PI * (u + 0.5)) ** 0.5;
  }
}
