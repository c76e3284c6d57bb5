import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { additiveLayer, glowDiscs } from './lightKit';

const mostBulbs = 60;
const bornDelay = 50;
const timing = { drop: 380, onFrom: 160, on: 900 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
const cordStep = { least: 8, along: 360 };
const swag = { under: 12, width: 52, lift: 16, sag: 10, points: 13 };
const cord = { colour: 0x2b2622, width: 1.6 };
const glow = { cool: 0xffa24a, warm: 0xffe9b8, discs: 16, alpha: 0.018, reach: 3.2 };
const filament = { cold: 0x6b3b1a, hot: 0xffe9a8 };
const glass = { colour: 0xe8e2d2, socket: 0x5a5048 };

interface CordPoint {
  readonly x: number;
  readonly y: number;
  readonly time: number;
}

export interface Bulb {
  readonly x: number;
  readonly y: number;
  readonly drop: number;
  readonly size: number;
  readonly warmth: number;
  readonly rate: number;
  readonly sway: number;
  readonly bornAt: number;
}

export interface BulbString {
  readonly cord: readonly CordPoint[];
  readonly bulbs: readonly Bulb[];
}

export function bulbStringOf(stroke: StrokeRecord): BulbString {
  const r = seededRandom(stroke.seed);
  const points = stroke.points;
  if (points.length === 0) return { cord: [], bulbs: [] };
  const length = points[points.length - 1].distance - points[0].distance;
  const bulb = (x: number, y: number, time: number, pressure: number, speed: number): Bulb => ({
    x,
    y,
    drop: 6 + 4 * pressure + 4 * r(),
    size: 5 + 3 * pressure + 2.2 * (1 - clamp(speed)) + r(),
    warmth: r(),
    rate: 6 + 5 * r(),
    sway: 2 * Math.PI * r(),
    bornAt: time + bornDelay,
  });
  if (!(length >= swag.under)) {
    const p = points[0];
    const cordPoints = Array.from({ length: swag.points }, (_, k) => {
      const u = k / (swag.points - 1) - 0.5;
      return { x: p.x + swag.width * u, y: p.y - swag.lift + swag.sag * (1 - 4 * u * u), time: p.time };
    });
    return { cord: cordPoints, bulbs: [bulb(p.x, p.y - swag.lift + swag.sag, p.time, p.pressure, p.speed)] };
  }
  const step = Math.max(cordStep.least, length / cordStep.along);
  const cordPoints = resampleStroke(stroke, () => step).map(({ x, y, time }) => ({ x, y, time }));
  const bulbs = resampleStroke(stroke, (s) => 26 + 30 * clamp(s.speed) + 6 * (1 - s.pressure))
    .slice(0, mostBulbs)
    .map((s) => bulb(s.x, s.y, s.time, s.pressure, s.speed));
  return { cord: cordPoints, bulbs };
}

/**
 * Bulbs hanging from a cord. The cord is redrawn only as the pen reaches more of it; each bulb
 * (glass, lit glass and glow) is drawn once, hung from its pivot, and dropped in, swung and lit
 * through its scale, rotation and alpha.
 */
export class BulbView extends LivingView {
  private readonly light = additiveLayer();
  private readonly wire = new Graphics();
  private readonly glass = new Container();
  private readonly lit = new Container();
  private readonly glows = new PieceObjects(this.light, () => this.keptPiece(new Graphics()));
  private readonly bodies = new PieceObjects(this.glass, () => this.keptPiece(new Graphics()));
  private readonly lamps = new PieceObjects(this.lit, () => this.keptPiece(new Graphics()));
  private readonly reached = new ValuesGate();
  private string: BulbString = { cord: [], bulbs: [] };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.wire, this.glass, this.lit);
    this.stillLayers.add(this.wire);
  }

  protected rebuild(): void {
    this.string = bulbStringOf(this.stroke);
    const { bulbs } = this.string;
    for (const pieces of [this.glows, this.bodies, this.lamps]) pieces.grow(bulbs.length);
    bulbs.forEach((bulb, i) => {
      const at = bulb.drop + bulb.size;
      glowDiscs(
        this.glows.all[i].clear(),
        0,
        at,
        glow.reach * bulb.size,
        glow.discs,
        mixColour(glow.cool, glow.warm, bulb.warmth),
        glow.alpha,
      );
      const body = this.bodies.all[i].clear();
      body
        .moveTo(0, 0)
        .lineTo(0, bulb.drop - 0.6 * bulb.size)
        .stroke({ color: cord.colour, width: 1 });
      body.rect(-0.35 * bulb.size, bulb.drop - 0.7 * bulb.size, 0.7 * bulb.size, 0.55 * bulb.size).fill({ color: glass.socket });
      body.circle(0, at, bulb.size).fill({ color: glass.colour, alpha: 0.85 }).stroke({ color: 0x9a927f, width: 0.8 });
      body
        .moveTo(-0.3 * bulb.size, at - 0.1 * bulb.size)
        .lineTo(0.3 * bulb.size, at - 0.1 * bulb.size)
        .stroke({ color: filament.cold, width: 0.9 });
      body.circle(-0.35 * bulb.size, at - 0.4 * bulb.size, 0.22 * bulb.size).fill({ color: 0xffffff, alpha: 0.7 });
      const lamp = this.lamps.all[i].clear();
      lamp.circle(0, at, bulb.size).fill({ color: mixColour(0xfff4d6, glow.warm, bulb.warmth), alpha: 0.9 });
      lamp
        .moveTo(-0.3 * bulb.size, at - 0.1 * bulb.size)
        .lineTo(0.3 * bulb.size, at - 0.1 * bulb.size)
        .stroke({ color: filament.hot, width: 1.1 });
      for (const pieces of [this.glows, this.bodies, this.lamps]) pieces.all[i].position.set(bulb.x, bulb.y);
    });
  }

  protected draw(): void {
    const { cord: cordPoints, bulbs } = this.string;
    const last = bulbs[bulbs.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const shown = this.reducedMotion ? cordPoints.length : reachedCount(cordPoints, this.age, 0);
    if (this.reached.changed(cordPoints.length, shown)) {
      this.wire.clear();
      if (shown > 1) {
        this.wire.moveTo(cordPoints[0].x, cordPoints[0].y);
        for (const p of cordPoints.slice(1, shown)) this.wire.lineTo(p.x, p.y);
        this.wire.stroke({ color: cord.colour, width: cord.width, join: 'round', cap: 'round' });
      }
    }
    for (let i = 0; i < bulbs.length; i++) this.hang(bulbs[i], this.glows.all[i], this.bodies.all[i], this.lamps.all[i]);
  }

  private hang(bulb: Bulb, glowPiece: Graphics, body: Graphics, lamp: Graphics): void {
    const age = this.age - bulb.bornAt;
    const shown = this.reducedMotion || age >= 0;
    body.visible = lamp.visible = shown;
    if (!shown) {
      glowPiece.visible = false;
      return;
    }
    const t = this.reducedMotion ? 0 : age / 1000;
    const dropped = this.reducedMotion ? 1 : easeOutCubic(clamp(age / timing.drop));
    const on = this.reducedMotion ? 1 : easeOutCubic(clamp((age - timing.onFrom) / timing.on));
    const swing =
      Math.exp(-t / 1.2) * 0.3 * Math.cos(5.5 * t) * (this.reducedMotion ? 0 : 1) +
      0.05 * Math.sin(1.1 * t + bulb.sway) +
      0.015 * Math.sin(2.3 * t + 2 * bulb.sway);
    glowPiece.rotation = body.rotation = lamp.rotation = swing;
    glowPiece.scale.set(dropped);
    body.scale.set(dropped);
    lamp.scale.set(dropped);
    lamp.alpha = on;
    glowPiece.alpha = on;
    glowPiece.visible = on > 0;
  }
}
