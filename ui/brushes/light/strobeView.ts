import { Matrix } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { burstShapes, type MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { drawRays } from './flashView';
import { additiveLayer, fixtureSamples, glowDiscs } from './lightKit';
import { burstsOnPlacing, chaseLook, pulseStrength, type PulseRule } from './pulses';

const spacing = { base: 56, speed: 50 };
const mostStrobes = 24;
const bornDelay = 40;
const buildMs = 380;
export const strobePulse: PulseRule = {
  ...burstShapes.strobe,
  gapMs: 800,
  chaseFrom: 1.5,
  cycleLeast: 2,
  cycleStep: 0.75,
  fireStep: 0.75,
  share: 1,
  fadeIn: 0,
};
const tints = [0xffffff, 0xd8ecff, 0xfff0d8];
const lens = { rest: 0.28, still: 0.5 };
const metal = { post: 0x3a3f48, postLight: 0x8a929e, housing: 0x2a2e35, rim: 0x9aa3ae };

export interface Strobe {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly post: number;
  readonly tilt: number;
  readonly tint: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function strobesOf(stroke: StrokeRecord): Strobe[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostStrobes).map((s) => {
    const slow = 1 - clamp(s.speed);
    return {
      x: s.x,
      y: s.y,
      size: 7 + 3 * s.pressure + 2.2 * slow + r(),
      post: 22 + 16 * slow + 8 * r(),
      tilt: 0.3 * (r() - 0.5),
      tint: Math.floor(3 * r()),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
}

/** A strobe's halo, post, head, lens glow and rays, drawn once a rebuild: the post and head in their own frames, the lights about the lens. */
function strobeShapes(strobe: Strobe) {
  const { size, post } = strobe;
  const tint = tints[strobe.tint];
  return {
    halo: shapesDrawnBy((g) => glowDiscs(g, 0, 0, 5.5 * size, 16, tint, 0.03)),
    post: shapesDrawnBy((p) => {
      p.ellipse(0, 0, 0.8 * size, 0.25 * size).fill({ color: metal.housing });
      p.moveTo(0, 0).lineTo(0, -post).stroke({ color: metal.post, width: 2.4 });
      p.moveTo(-0.6, 0).lineTo(-0.6, -post).stroke({ color: metal.postLight, width: 0.8 });
    }),
    head: shapesDrawnBy((h) => {
      h.roundRect(-0.9 * size, -1.7 * size, 1.8 * size, 1.8 * size, 0.3 * size).fill({ color: metal.housing });
      h.circle(0, -0.8 * size, 0.68 * size).fill({ color: metal.rim });
      h.circle(0, -0.8 * size, 0.55 * size).fill({ color: 0x4a5058 });
    }),
    glow: shapesDrawnBy((g) => {
      glowDiscs(g, 0, 0, 1.4 * size, 8, tint, 0.12);
      g.circle(0, 0, 0.5 * size).fill({ color: tint, alpha: 0.9 });
    }),
    rays: shapesDrawnBy((g) => drawRays(g, 4, 4.2 * size, strobe.phase, tint, 0.55)),
  };
}

/**
 * Strobe `i` of `count`'s turn in the chase: it fires 0.75 i s into each cycle of the stroke's
 * clock. Its strength shows through `shows` (the halo as it is, the lens over its resting glow,
 * the rays past a twentieth and growing with it).
 */
const chaseOf = (i: number, count: number, shows?: Partial<MotionLook>) => chaseLook(strobePulse, 'strobe', i, count, shows);
const lensShows = { gain: 1 - lens.rest, bias: -lens.rest / (1 - lens.rest) };
const rayShows = { from: 0.05, sizeBase: 0.7, sizeGrowth: 0.6 };

/** Where a strobe's post and head stand. */
const placed = new Matrix();

/**
 * Strobe lamps on short posts. Posts and heads are laid into one motion mesh, halos, lens glows
 * and rays into two more, each frame while the strobes rise and burst when placed; once they
 * join the chase, the kit's program fires them in turn.
 */
export class StrobeView extends LivingView {
  private readonly light = additiveLayer();
  private readonly haloMesh = this.light.addChild(this.motionMesh());
  private readonly standMesh = this.motionMesh();
  private readonly lenses = additiveLayer();
  private readonly lensMesh = this.lenses.addChild(this.motionMesh());
  private readonly laid = new SettleGate();
  private strobes: Strobe[] = [];
  private bursts: boolean[] = [];
  private shapes: ReturnType<typeof strobeShapes>[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.standMesh, this.lenses);
    // Zoomed in past what their curves were built for, the strobes are drawn and laid again.
    this.haloMesh.relay =
      this.standMesh.relay =
      this.lensMesh.relay =
        () => {
          this.shapes = this.strobes.map(strobeShapes);
          this.layStrobes();
        };
  }

  protected rebuild(): void {
    this.strobes = strobesOf(this.stroke);
    this.bursts = burstsOnPlacing(
      strobePulse,
      this.strobes.map((strobe) => strobe.bornAt),
    );
    this.shapes = this.strobes.map(strobeShapes);
    this.laid.unsettle();
  }

  protected draw(): void {
    const last = this.strobes[this.strobes.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + buildMs)) return;
    if (this.motionChanged) this.laid.unsettle();
    if (!this.laid.open) return;
    this.layStrobes();
    const chasing = (last?.bornAt ?? 0) + 1000 * strobePulse.chaseFrom;
    if (this.reducedMotion || this.age >= chasing) this.laid.settle();
  }

  private layStrobes(): void {
    const meshes = [this.haloMesh, this.standMesh, this.lensMesh];
    for (const mesh of meshes) mesh.begin();
    // Posts under heads.
    for (let i = 0; i < this.strobes.length; i++) this.layStand(this.strobes[i], this.shapes[i], 'post');
    for (let i = 0; i < this.strobes.length; i++) this.layStand(this.strobes[i], this.shapes[i], 'head');
    for (let i = 0; i < this.strobes.length; i++) this.layLights(this.strobes[i], this.shapes[i], i);
    for (const mesh of meshes) mesh.end();
  }

  private builtOf(strobe: Strobe): number {
    return this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - strobe.bornAt) / buildMs));
  }

  private layStand(strobe: Strobe, shapes: ReturnType<typeof strobeShapes>, part: 'post' | 'head'): void {
    if (!this.reducedMotion && this.age < strobe.bornAt) return;
    const built = this.builtOf(strobe);
    const rise = strobe.post * built;
    if (part === 'post') placed.identity().scale(1, built).rotate(strobe.tilt).translate(strobe.x, strobe.y);
    else
      placed
        .identity()
        .rotate(strobe.tilt)
        .translate(strobe.x + Math.sin(strobe.tilt) * rise, strobe.y - Math.cos(strobe.tilt) * rise);
    layShapes(this.standMesh, part === 'post' ? shapes.post : shapes.head, stillLook, placed);
  }

  /**
   * The halo, lens glow and rays about the lens: at the strength worked out here while a strobe
   * is younger than the chase (its burst when placed), then fired by the program in the chase.
   */
  private layLights(strobe: Strobe, shapes: ReturnType<typeof strobeShapes>, i: number): void {
    const ageMs = this.age - strobe.bornAt;
    if (!this.reducedMotion && ageMs < 0) return;
    const built = this.builtOf(strobe);
    const along = strobe.post * built + 0.8 * strobe.size;
    const x = strobe.x + Math.sin(strobe.tilt) * along;
    const y = strobe.y - Math.cos(strobe.tilt) * along;
    if (this.reducedMotion) return layShapes(this.lensMesh, shapes.glow, stillLook, placed.identity().translate(x, y), lens.still);
    const count = this.strobes.length;
    if (ageMs >= 1000 * strobePulse.chaseFrom) {
      layScaledShapes(this.haloMesh, shapes.halo, x, y, 1, chaseOf(i, count));
      layScaledShapes(this.lensMesh, shapes.glow, x, y, 1, chaseOf(i, count, lensShows));
      layScaledShapes(this.lensMesh, shapes.rays, x, y, 1, chaseOf(i, count, rayShows));
      return;
    }
    const strength = pulseStrength(strobePulse, i, count, ageMs / 1000, this.age / 1000, this.bursts[i]);
    const rest = lens.rest * built;
    const at = placed.identity().translate(x, y);
    layShapes(this.lensMesh, shapes.glow, stillLook, at, clamp(rest + (1 - rest) * strength));
    if (strength > 0) layShapes(this.haloMesh, shapes.halo, stillLook, at, strength);
    if (strength > 0.05) layScaledShapes(this.lensMesh, shapes.rays, x, y, strength, { motion: 'still', sizeBase: 0.7 + 0.6 * strength });
  }
}
