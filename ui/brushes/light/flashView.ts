import { Container, Graphics } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import type { Drawing } from '../kit/drawnPieces';
import { burstShapes } from '../kit/motionProgram';
import { additiveLayer, fixtureSamples, glowDiscs } from './lightKit';
import { burstsOnPlacing, pulseStrength, type PulseRule } from './pulses';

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

/**
 * Star-shaped flashes: the rays, halo, burst ring and lens ghosts of each are drawn once and then
 * stretched and faded by its bursts and its turn in the chase; nothing is redrawn per frame.
 */
export class FlashView extends LivingView {
  private readonly light = additiveLayer();
  private readonly stars = new Container();
  private readonly halos = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly rings = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics(), ring.grows));
  private readonly ghosts = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly rays = new PieceObjects(this.stars, () =>
    this.keptPiece(new Graphics(), (rayReach.rest + rayReach.burst) / rayReach.rest),
  );
  private flashes: Flash[] = [];
  private bursts: boolean[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.stars);
  }

  protected rebuild(): void {
    this.flashes = flashesOf(this.stroke);
    this.bursts = burstsOnPlacing(
      flashPulse,
      this.flashes.map((flash) => flash.bornAt),
    );
    for (const pieces of [this.halos, this.rings, this.ghosts, this.rays]) pieces.grow(this.flashes.length);
    this.flashes.forEach((flash, i) => {
      const tint = tints[flash.tint];
      glowDiscs(this.halos.all[i].clear(), 0, 0, 3.2 * flash.size, 14, tint.halo, 0.05);
      this.rings.all[i].clear().circle(0, 0, flash.size).stroke({ color: tint.halo, width: 1.4, alpha: 0.6 });
      const ghost = this.ghosts.all[i].clear();
      const [gx, gy] = [Math.cos(ghostAxis) * flash.size, Math.sin(ghostAxis) * flash.size];
      glowDiscs(ghost, -1.7 * gx, -1.7 * gy, 0.45 * flash.size, 4, tint.ghost, 0.12);
      glowDiscs(ghost, 2.2 * gx, 2.2 * gy, 0.7 * flash.size, 4, tint.ghost, 0.08);
      const rays = this.rays.all[i].clear();
      drawRays(rays, flash.pairs, rayReach.rest * flash.size, flash.turn, tint.star, 0.9);
      rays.circle(0, 0, 0.22 * flash.size).fill({ color: 0xffffff, alpha: 0.95 });
      for (const pieces of [this.halos, this.rings, this.ghosts, this.rays]) pieces.all[i].position.set(flash.x, flash.y);
    });
  }

  protected draw(): void {
    const last = this.flashes[this.flashes.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + appearMs)) return;
    for (let i = 0; i < this.flashes.length; i++) this.place(this.flashes[i], i);
  }

  private place(flash: Flash, i: number): void {
    const halo = this.halos.all[i];
    const burstRing = this.rings.all[i];
    const ghost = this.ghosts.all[i];
    const rays = this.rays.all[i];
    const ageMs = this.age - flash.bornAt;
    const shown = this.reducedMotion || ageMs >= 0;
    halo.visible = rays.visible = shown;
    if (!shown) {
      ghost.visible = burstRing.visible = false;
      return;
    }
    const t = this.reducedMotion ? 0 : ageMs / 1000;
    const appear = this.reducedMotion ? 1 : clamp(ageMs / appearMs);
    const strength = this.reducedMotion ? 0 : pulseStrength(flashPulse, i, this.flashes.length, t, this.age / 1000, this.bursts[i]);
    const rest = 0.42 + 0.08 * Math.sin(0.8 * t + flash.phase);
    halo.alpha = clamp((rest * appear + strength) / brightest);
    rays.alpha = appear;
    rays.scale.set((rayReach.rest + rayReach.burst * strength) / rayReach.rest);
    ghost.alpha = strength;
    ghost.visible = strength > 0;
    const u = t / ring.seconds;
    burstRing.visible = this.bursts[i] && !this.reducedMotion && u < 1;
    burstRing.scale.set(1 + (ring.grows - 1) * u);
    burstRing.alpha = 1 - u;
  }
}
