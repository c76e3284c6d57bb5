import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, shapesDrawnBy, stillLook, type Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { burstShapes, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { additiveLayer, fixtureSamples, glowDiscs, wavering } from './lightKit';
import { burstsOnPlacing, chaseLook, pulseStrength, type PulseRule } from './pulses';

const spacing = { base: 62, speed: 56 };
const mostFlashes = 24;
const bornDelay = 40;
const appearMs = 500;
export const flashPulse: PulseRule = {
  ...burstShapes.flash,
  gapMs: 600,
  chaseFrom: 2.4,
  cycleLeast: 8,
  cycleStep: 1.2,
  fireStep: 1.2,
  share: 0.6,
  fadeIn: 1,
};
const ring = { grows: 4.4, seconds: 1.1 };
const tints = [
  { star: 0xffcf5a, halo: 0xffc861, ghost: 0xff9a5a },
  { star: 0xffe9a0, halo: 0xffe2a0, ghost: 0x8ec8ff },
  { star: 0xbcd8ff, halo: 0xa8d0ff, ghost: 0xff8fbf },
];
/** Rays reach size x (1.1 + 1.6 x strength); they are drawn at 1.1 sizes and stretched. */
const rayReach = { rest: 1.1, burst: 1.6 };
/** The halo is drawn for the brightest a flash gets: its resting glow plus a full burst. */
const brightest = 1.5;
/** Lens ghosts lie on a line from the upper left through the flash. */
const ghostAxis = Math.PI / 4;

export interface Flash {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly pairs: number;
  readonly turn: number;
  readonly tint: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function flashesOf(stroke: StrokeRecord): Flash[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostFlashes).map((s) => {
    const slow = 1 - clamp(s.speed);
    return {
      x: s.x,
      y: s.y,
      size: 8 + 7 * slow + 5 * s.pressure + 2.5 * r(),
      pairs: 2 + Math.floor(3 * r()),
      turn: (r() - 0.5) * (Math.PI / 4),
      tint: Math.floor(3 * r()),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
}

/** Rays of a star round its centre: `pairs` pairs, alternately long and half as long, as thin diamonds. */
export function drawRays(graphic: Drawing, pairs: number, reach: number, turn: number, color: number, alpha: number): void {
  const count = 2 * pairs;
  for (let k = 0; k < count; k++) {
    const a = turn + (k * Math.PI) / pairs;
    const length = k % 2 === 0 ? reach : 0.5 * reach;
    const half = 0.09 * reach;
    const [c, s] = [Math.cos(a), Math.sin(a)];
    graphic.poly([-s * half, c * half, c * length, s * length, s * half, -c * half, -c * 0.2 * half, -s * 0.2 * half]);
  }
  graphic.fill({ color, alpha });
}

/** A flash's halo, burst ring, lens ghosts and rays drawn about its centre, once a rebuild. */
function flashShapes(flash: Flash) {
  const tint = tints[flash.tint];
  const [gx, gy] = [Math.cos(ghostAxis) * flash.size, Math.sin(ghostAxis) * flash.size];
  return {
    halo: shapesDrawnBy((g) => glowDiscs(g, 0, 0, 3.2 * flash.size, 14, tint.halo, 0.05)),
    ring: shapesDrawnBy((g) => g.circle(0, 0, flash.size).stroke({ color: tint.halo, width: 1.4, alpha: 0.6 })),
    ghost: shapesDrawnBy((ghost) => {
      glowDiscs(ghost, -1.7 * gx, -1.7 * gy, 0.45 * flash.size, 4, tint.ghost, 0.12);
      glowDiscs(ghost, 2.2 * gx, 2.2 * gy, 0.7 * flash.size, 4, tint.ghost, 0.08);
    }),
    rays: shapesDrawnBy((rays) => {
      drawRays(rays, flash.pairs, rayReach.rest * flash.size, flash.turn, tint.star, 0.9);
      rays.circle(0, 0, 0.22 * flash.size).fill({ color: 0xffffff, alpha: 0.95 });
    }),
  };
}

/** A flash's resting glow, 0.42 + 0.08 sin(0.8 t + phase), standing at the time 0 under reduced motion. */
const restOf = (flash: Flash) => wavering(0.8, flash.phase, flash.bornAt, 0.42, 0.08);

/** Flash `i` of `count`'s turn in the chase, once it has faded in: fired 1.2 i s into each cycle of the stroke's clock. */
const chaseOf = (i: number, count: number, shows?: Partial<MotionLook>) => chaseLook(flashPulse, 'flash', i, count, shows);
/** Rays reach 1.1 + 1.6 x the strength, a chase's share of a burst, and stay fully shown. */
const raySize = (strength: number) => (rayReach.rest + rayReach.burst * strength) / rayReach.rest;
const rayShows = { bias: -1, sizeBase: 1, sizeGrowth: raySize(flashPulse.share) - 1 };
/** A flash's age at which its chase has faded in, in ms. */
const chasingAt = 1000 * (flashPulse.chaseFrom + flashPulse.fadeIn);

/**
 * Star-shaped flashes: the halo, burst ring and lens ghosts of each are laid into one motion mesh
 * and its rays into another, each frame while the flashes appear, burst and fade into the chase;
 * from then on the kit's program breathes their resting glows and fires them in turn.
 */
export class FlashView extends LivingView {
  private readonly light = additiveLayer();
  private readonly lightMesh = this.light.addChild(this.motionMesh());
  private readonly starMesh = this.motionMesh();
  private readonly laid = new SettleGate();
  private flashes: Flash[] = [];
  private bursts: boolean[] = [];
  private shapes: ReturnType<typeof flashShapes>[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.starMesh);
    // Zoomed in past what their curves were built for, the flashes are drawn and laid again.
    this.lightMesh.relay = this.starMesh.relay = () => {
      this.shapes = this.flashes.map(flashShapes);
      this.layFlashes();
    };
  }

  protected rebuild(): void {
    this.flashes = flashesOf(this.stroke);
    this.bursts = burstsOnPlacing(
      flashPulse,
      this.flashes.map((flash) => flash.bornAt),
    );
    this.shapes = this.flashes.map(flashShapes);
    this.laid.unsettle();
  }

  protected draw(): void {
    const last = this.flashes[this.flashes.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + appearMs)) return;
    if (this.motionChanged) this.laid.unsettle();
    if (!this.laid.open) return;
    this.layFlashes();
    if (this.reducedMotion || this.age >= (last?.bornAt ?? 0) + chasingAt) this.laid.settle();
  }

  private layFlashes(): void {
    this.lightMesh.begin();
    this.starMesh.begin();
    for (let i = 0; i < this.flashes.length; i++) this.place(this.flashes[i], this.shapes[i], i);
    this.lightMesh.end();
    this.starMesh.end();
  }

  /**
   * A flash's resting glow and its burst's share of the halo (the two add), its ghosts, ring and
   * rays: at the strength worked out here while it bursts and fades into the chase, then fired by
   * the program.
   */
  private place(flash: Flash, shapes: ReturnType<typeof flashShapes>, i: number): void {
    const ageMs = this.age - flash.bornAt;
    if (!this.reducedMotion && ageMs < 0) return;
    const { x, y } = flash;
    const appear = this.reducedMotion ? 1 : clamp(ageMs / appearMs);
    layScaledShapes(this.lightMesh, shapes.halo, x, y, appear / brightest, restOf(flash));
    if (this.reducedMotion) return layScaledShapes(this.starMesh, shapes.rays, x, y, 1, stillLook);
    const count = this.flashes.length;
    if (ageMs >= chasingAt) {
      const share = flashPulse.share;
      layScaledShapes(this.lightMesh, shapes.halo, x, y, share / brightest, chaseOf(i, count));
      layScaledShapes(this.lightMesh, shapes.ghost, x, y, share, chaseOf(i, count));
      layScaledShapes(this.starMesh, shapes.rays, x, y, 1, chaseOf(i, count, rayShows));
      return;
    }
    const t = ageMs / 1000;
    const strength = pulseStrength(flashPulse, i, count, t, this.age / 1000, this.bursts[i]);
    if (strength > 0) {
      layScaledShapes(this.lightMesh, shapes.halo, x, y, strength / brightest, stillLook);
      layScaledShapes(this.lightMesh, shapes.ghost, x, y, strength, stillLook);
    }
    const u = t / ring.seconds;
    if (this.bursts[i] && u < 1)
      layScaledShapes(this.lightMesh, shapes.ring, x, y, 1 - u, { motion: 'still', sizeBase: 1 + (ring.grows - 1) * u });
    layScaledShapes(this.starMesh, shapes.rays, x, y, appear, { motion: 'still', sizeBase: raySize(strength) });
  }
}
