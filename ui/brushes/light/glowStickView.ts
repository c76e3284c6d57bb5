import { Matrix } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, layShapes, shapesDrawnBy, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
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

/** The stick's bent centre line at u in -0.5..0.5 of its length, in its own frame. */
const lineAt = (stick: GlowStick, u: number): [number, number] => [u * stick.length, stick.bend * (1 - 4 * u * u)];

function traceStick<T extends Drawing>(graphic: T, stick: GlowStick): T {
  for (let k = 0; k <= 8; k++) {
    const [x, y] = lineAt(stick, k / 8 - 0.5);
    if (k === 0) graphic.moveTo(x, y);
    else graphic.lineTo(x, y);
  }
  return graphic;
}

/** A stick's halo, plastic and bright spot, drawn in its own frame once a rebuild. */
function stickShapes(stick: GlowStick) {
  return {
    halo: shapesDrawnBy((h) => {
      for (const ring of halo)
        traceStick(h, stick).stroke({ color: stick.colour, width: stick.width + ring.extra, alpha: ring.alpha, cap: 'round' });
    }),
    tube: shapesDrawnBy((tube) => {
      traceStick(tube, stick).stroke({ color: mixColour(stick.colour, 0x202020, 0.35), width: stick.width + 1.2, cap: 'round' });
      traceStick(tube, stick).stroke({ color: mixColour(stick.colour, 0xffffff, 0.3), width: stick.width, cap: 'round' });
      traceStick(tube, stick).stroke({ color: mixColour(stick.colour, 0xffffff, 0.75), width: 0.35 * stick.width, cap: 'round' });
    }),
    spot: shapesDrawnBy((spot) => glowDiscs(spot, 0, 0, 2.2 * stick.width, 6, mixColour(stick.colour, 0xffffff, 0.5), 0.12)),
  };
}

/**
 * The bright spot slides from one end of the stick to the other once every 1 / rate seconds,
 * along its bend (sin π f across, within a twentieth of the bend of its parabola) and fading in
 * and out; its phase is a start that much earlier, so that the weave across starts at the end.
 */
const slideOf = (stick: GlowStick): MotionLook => {
  const [cos, sin] = [Math.cos(stick.angle), Math.sin(stick.angle)];
  return {
    motion: 'weave',
    rate: 2 * Math.PI * stick.rate,
    bornAt: stick.bornAt / 1000 - stick.phase / (2 * Math.PI * stick.rate),
    power: Math.PI,
    axes: [stick.length * cos, stick.length * sin, -stick.bend * sin, stick.bend * cos],
  };
};

/** Where a stick's pieces lie: grown out along it, flexed by its crack and turned. */
const placed = new Matrix();

/**
 * Cracked glow sticks. Each stick's halo, plastic and sliding bright spot are laid into three
 * motion meshes while the sticks grow and crack; the kit's program slides the spots.
 */
export class GlowStickView extends LivingView {
  private readonly light = additiveLayer();
  private readonly haloMesh = this.light.addChild(this.motionMesh());
  private readonly tubeMesh = this.motionMesh();
  private readonly glow = additiveLayer();
  private readonly spotMesh = this.glow.addChild(this.motionMesh());
  private readonly laid = new SettleGate();
  private sticks: GlowStick[] = [];
  private shapes: ReturnType<typeof stickShapes>[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.tubeMesh, this.glow);
    // Zoomed in past what their curves were built for, the sticks are drawn and laid again.
    this.haloMesh.relay =
      this.tubeMesh.relay =
      this.spotMesh.relay =
        () => {
          this.shapes = this.sticks.map(stickShapes);
          this.laySticks();
        };
  }

  protected rebuild(): void {
    this.sticks = glowSticksOf(this.stroke);
    this.shapes = this.sticks.map(stickShapes);
    this.laid.unsettle();
  }

  protected draw(): void {
    const last = this.sticks[this.sticks.length - 1];
    const grownAt = (last?.bornAt ?? 0) + grownAfter;
    if (this.standsStill(grownAt)) return;
    if (this.motionChanged) this.laid.unsettle();
    if (!this.laid.open) return;
    this.laySticks();
    if (this.reducedMotion || this.age >= grownAt) this.laid.settle();
  }

  private laySticks(): void {
    const meshes = [this.haloMesh, this.tubeMesh, this.spotMesh];
    for (const mesh of meshes) mesh.begin();
    for (let i = 0; i < this.sticks.length; i++) this.place(this.sticks[i], this.shapes[i]);
    for (const mesh of meshes) mesh.end();
  }

  private place(stick: GlowStick, shapes: ReturnType<typeof stickShapes>): void {
    const age = this.age - stick.bornAt;
    if (!this.reducedMotion && age < 0) return;
    const g = this.reducedMotion ? 1 : clamp(age / grow.time);
    // The crack's flash has died away once the stick is grown.
    const flash = this.reducedMotion || age >= grownAfter - bornDelay ? 0 : Math.exp(-age / grow.crack);
    const flex = grow.flex * flash * Math.sin(age / 30);
    placed
      .identity()
      .scale(g, 1 + 0.2 * flash)
      .rotate(stick.angle + flex)
      .translate(stick.x, stick.y);
    layShapes(this.haloMesh, shapes.halo, undefined, placed, g * restShare * (1 + grow.brighten * flash));
    layShapes(this.tubeMesh, shapes.tube, undefined, placed);
    // Still, the spot stands at the stick's end at no strength.
    if (g < 1 || this.reducedMotion) return;
    const cos = Math.cos(stick.angle + flex);
    const sin = Math.sin(stick.angle + flex);
    layScaledShapes(this.spotMesh, shapes.spot, stick.x - 0.5 * stick.length * cos, stick.y - 0.5 * stick.length * sin, 1, slideOf(stick));
  }
}
