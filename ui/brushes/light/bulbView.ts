import { GraphicsContext, Matrix } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, layShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { additiveLayer, glowDiscs, hangingSway, someYounger } from './lightKit';

const mostBulbs = 60;
const bornDelay = 50;
const timing = { drop: 380, onFrom: 160, on: 900 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
/** A bulb's swing as it drops, 0.3 e^(-t/1.2) cos(5.5 t), has died away (under a thousandth of a radian) after this many ms. */
const swingMs = 7000;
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

/** A bulb's glow, glass and lit glass drawn about the point it hangs from, once a rebuild. */
function bulbShapes(bulb: Bulb) {
  const at = bulb.drop + bulb.size;
  return {
    glow: shapesDrawnBy((g) =>
      glowDiscs(g, 0, at, glow.reach * bulb.size, glow.discs, mixColour(glow.cool, glow.warm, bulb.warmth), glow.alpha),
    ),
    body: shapesDrawnBy((body) => {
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
    }),
    lamp: shapesDrawnBy((lamp) => {
      lamp.circle(0, at, bulb.size).fill({ color: mixColour(0xfff4d6, glow.warm, bulb.warmth), alpha: 0.9 });
      lamp
        .moveTo(-0.3 * bulb.size, at - 0.1 * bulb.size)
        .lineTo(0.3 * bulb.size, at - 0.1 * bulb.size)
        .stroke({ color: filament.hot, width: 1.1 });
    }),
  };
}

/** A bulb's idle sway about the point it hangs from: 0.05 sin(1.1 t + sway) + 0.015 sin(2.3 t + 2 sway) radians. */
const swayOf = (bulb: Bulb) =>
  hangingSway({ x: bulb.x, y: bulb.y, rate: 1.1, phase: bulb.sway, bornAt: bulb.bornAt, swing: [2.3, 2 * bulb.sway, 0.3] });

/** The idle sway at the time 0, where a bulb hangs while time stands still. */
const stillSway = (bulb: Bulb) => 0.05 * Math.sin(bulb.sway) + 0.015 * Math.sin(2 * bulb.sway);

/** Where a bulb's pieces hang: dropped in, turned by its swing, at its point. */
const hung = new Matrix();

/**
 * Bulbs hanging from a cord. The cord (laid as the pen reaches more of it), glass and lit glass
 * are laid into one motion mesh and the glows into another, while the bulbs drop, light and swing
 * after their drop; from then on the kit's program sways them about the points they hang from.
 */
export class BulbView extends LivingView {
  private readonly light = additiveLayer();
  private readonly glowMesh = this.light.addChild(this.motionMesh());
  private readonly bodyMesh = this.motionMesh();
  private readonly wire = new GraphicsContext();
  private readonly laid = new ValuesGate();
  private string: BulbString = { cord: [], bulbs: [] };
  private shapes: ReturnType<typeof bulbShapes>[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.bodyMesh);
    // Zoomed in past what their curves were built for, the bulbs are drawn and laid again.
    this.glowMesh.relay = this.bodyMesh.relay = () => {
      this.shapes = this.string.bulbs.map(bulbShapes);
      this.layBulbs();
    };
  }

  protected rebuild(): void {
    this.string = bulbStringOf(this.stroke);
    this.shapes = this.string.bulbs.map(bulbShapes);
    // Bulbs placed anew are laid at the next draw.
    this.laid.always();
  }

  protected override release(): void {
    this.wire.destroy();
  }

  protected draw(): void {
    const { cord: cordPoints, bulbs } = this.string;
    const last = bulbs[bulbs.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const shown = this.reducedMotion ? cordPoints.length : reachedCount(cordPoints, this.age, 0);
    const swinging = !this.reducedMotion && someYounger(bulbs, this.age, swingMs);
    if (!this.laid.changed(cordPoints.length, shown, swinging ? this.age : -1, this.reducedMotion)) return;
    this.drawWire(cordPoints, shown);
    this.layBulbs();
  }

  private drawWire(cordPoints: readonly CordPoint[], shown: number): void {
    this.wire.clear();
    if (shown < 2) return;
    this.wire.moveTo(cordPoints[0].x, cordPoints[0].y);
    for (const p of cordPoints.slice(1, shown)) this.wire.lineTo(p.x, p.y);
    this.wire.stroke({ color: cord.colour, width: cord.width, join: 'round', cap: 'round' });
  }

  /** The cord, then every bulb's glass, then every lit glass over them; the glows below in their own light. */
  private layBulbs(): void {
    const { bulbs } = this.string;
    this.glowMesh.begin();
    this.bodyMesh.begin();
    layDrawing(this.bodyMesh, this.wire);
    for (let i = 0; i < bulbs.length; i++) this.hang(bulbs[i], this.shapes[i].body, this.shapes[i].glow, 'body');
    for (let i = 0; i < bulbs.length; i++) this.hang(bulbs[i], this.shapes[i].lamp, this.shapes[i].glow, 'lamp');
    this.glowMesh.end();
    this.bodyMesh.end();
  }

  /** Lays a bulb's glass, or its lit glass and its glow, as far as it has dropped and lit. */
  private hang(bulb: Bulb, shapes: readonly BuiltShape[], glowShapes: readonly BuiltShape[], part: 'body' | 'lamp'): void {
    const age = this.age - bulb.bornAt;
    if (!this.reducedMotion && age < 0) return;
    const t = this.reducedMotion ? 0 : age / 1000;
    const dropped = this.reducedMotion ? 1 : easeOutCubic(clamp(age / timing.drop));
    const on = this.reducedMotion ? 1 : easeOutCubic(clamp((age - timing.onFrom) / timing.on));
    // The swing after the drop is laid; the idle sway is the program's, or laid while time stands still.
    const dropSwing = this.reducedMotion || age >= swingMs ? 0 : Math.exp(-t / 1.2) * 0.3 * Math.cos(5.5 * t);
    const turn = dropSwing + (this.reducedMotion ? stillSway(bulb) : 0);
    hung.identity().scale(dropped, dropped).rotate(turn).translate(bulb.x, bulb.y);
    const look = swayOf(bulb);
    if (part === 'body') return layShapes(this.bodyMesh, shapes, look, hung);
    if (on <= 0) return;
    layShapes(this.bodyMesh, shapes, look, hung, on);
    layShapes(this.glowMesh, glowShapes, look, hung, on);
  }
}
