import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { drawRays } from './flashView';
import { additiveLayer, fixtureSamples, glowDiscs } from './lightKit';
import { burstsOnPlacing, pulseStrength, type PulseRule } from './pulses';

const spacing = { base: 56, speed: 50 };
const mostStrobes = 24;
const bornDelay = 40;
const buildMs = 380;
export const strobePulse: PulseRule = {
  rise: 0.16,
  decay: 0.42,
  end: 1.42,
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

/**
 * Strobe lamps on short posts. Post, housing, lens glow, burst halo and rays are drawn once per
 * strobe; the post rises by its scale and the flashes are its lens's and halo's alphas.
 */
export class StrobeView extends LivingView {
  private readonly light = additiveLayer();
  private readonly stands = new Container();
  private readonly lenses = additiveLayer();
  private readonly halos = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly posts = new PieceObjects(this.stands.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly heads = new PieceObjects(this.stands.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly glows = new PieceObjects(this.lenses.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly rays = new PieceObjects(this.lenses.addChild(new Container()), () => this.keptPiece(new Graphics(), 1.3));
  private strobes: Strobe[] = [];
  private bursts: boolean[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.stands, this.lenses);
  }

  private get pieceSets() {
    return [this.halos, this.posts, this.heads, this.glows, this.rays];
  }

  protected rebuild(): void {
    this.strobes = strobesOf(this.stroke);
    this.bursts = burstsOnPlacing(
      strobePulse,
      this.strobes.map((strobe) => strobe.bornAt),
    );
    for (const pieces of this.pieceSets) pieces.grow(this.strobes.length);
    this.strobes.forEach((strobe, i) => {
      const { size, post } = strobe;
      const tint = tints[strobe.tint];
      glowDiscs(this.halos.all[i].clear(), 0, 0, 5.5 * size, 16, tint, 0.03);
      const p = this.posts.all[i].clear();
      p.ellipse(0, 0, 0.8 * size, 0.25 * size).fill({ color: metal.housing });
      p.moveTo(0, 0).lineTo(0, -post).stroke({ color: metal.post, width: 2.4 });
      p.moveTo(-0.6, 0).lineTo(-0.6, -post).stroke({ color: metal.postLight, width: 0.8 });
      p.position.set(strobe.x, strobe.y);
      p.rotation = strobe.tilt;
      const h = this.heads.all[i].clear();
      h.roundRect(-0.9 * size, -1.7 * size, 1.8 * size, 1.8 * size, 0.3 * size).fill({ color: metal.housing });
      h.circle(0, -0.8 * size, 0.68 * size).fill({ color: metal.rim });
      h.circle(0, -0.8 * size, 0.55 * size).fill({ color: 0x4a5058 });
      const g = this.glows.all[i].clear();
      glowDiscs(g, 0, 0, 1.4 * size, 8, tint, 0.12);
      g.circle(0, 0, 0.5 * size).fill({ color: tint, alpha: 0.9 });
      drawRays(this.rays.all[i].clear(), 4, 4.2 * size, strobe.phase, tint, 0.55);
    });
  }

  protected draw(): void {
    const last = this.strobes[this.strobes.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + buildMs)) return;
    for (let i = 0; i < this.strobes.length; i++) this.place(this.strobes[i], i);
  }

  private place(strobe: Strobe, i: number): void {
    const halo = this.halos.all[i];
    const post = this.posts.all[i];
    const head = this.heads.all[i];
    const glow = this.glows.all[i];
    const rays = this.rays.all[i];
    const ageMs = this.age - strobe.bornAt;
    const shown = this.reducedMotion || ageMs >= 0;
    // Each piece's visibility is set once a frame, to what it ends as.
    post.visible = head.visible = glow.visible = shown;
    if (!shown) {
      halo.visible = rays.visible = false;
      return;
    }
    const built = this.reducedMotion ? 1 : easeOutCubic(clamp(ageMs / buildMs));
    post.scale.set(1, built);
    const lensX = strobe.x + Math.sin(strobe.tilt) * (strobe.post * built + 0.8 * strobe.size);
    const lensY = strobe.y - Math.cos(strobe.tilt) * (strobe.post * built + 0.8 * strobe.size);
    head.position.set(strobe.x + Math.sin(strobe.tilt) * strobe.post * built, strobe.y - Math.cos(strobe.tilt) * strobe.post * built);
    head.rotation = strobe.tilt;
    halo.position.set(lensX, lensY);
    glow.position.set(lensX, lensY);
    rays.position.set(lensX, lensY);
    const strength = this.reducedMotion
      ? 0
      : pulseStrength(strobePulse, i, this.strobes.length, ageMs / 1000, this.age / 1000, this.bursts[i]);
    const rest = this.reducedMotion ? lens.still : lens.rest * built;
    glow.alpha = clamp(rest + (1 - rest) * strength);
    halo.alpha = strength;
    halo.visible = strength > 0;
    rays.alpha = strength;
    rays.visible = strength > 0.05;
    rays.scale.set(0.7 + 0.6 * strength);
  }
}
