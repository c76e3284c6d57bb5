import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import { SparklePool } from '../mineral/sparklePool';
import { additiveLayer, fixtureSamples, fixtureState, glowDiscs, lightPool, trapezoid, waver } from './lightKit';

const spacing = { base: 58, speed: 48 };
const mostLamps = 30;
const bornDelay = 60;
const timing = { build: 380, onFrom: 300, on: 650 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
const brass = { dark: 0x8a6a3a, main: 0xc9a25e, light: 0xf1dca4 };
const shadeTints = [
  { unlit: 0xcbbd9a, lit: 0xffe3a8 },
  { unlit: 0xc9ad9a, lit: 0xffc9a2 },
  { unlit: 0xb9c2a6, lit: 0xe3f0c4 },
];
/** Half widths of a shade's top and bottom, in shade heights, by style (1 is the dome). */
const shadeStyles = [
  { top: 0.32, bottom: 0.85 },
  { top: 0, bottom: 0.85 },
  { top: 0.5, bottom: 1.2 },
];
const light = {
  cones: [0.05, 0.06, 0.07],
  coneColour: 0xffe2a0,
  poolRings: 7,
  poolColour: 0xffd48a,
  poolAlpha: 0.3,
  discs: 16,
  discColour: 0xffe9b8,
  discAlpha: 0.016,
  motes: 3,
};
/** The dome's pull chain: its length in shade heights and its width. */
const pullChain = { length: 0.9, width: 0.8 };

export interface Lamp {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly shade: number;
  readonly style: number;
  readonly tint: number;
  readonly glow: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function lampsOf(stroke: StrokeRecord): Lamp[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostLamps).map((s) => {
    const slow = 1 - clamp(s.speed);
    const scale = 0.8 + 0.45 * s.pressure;
    return {
      x: s.x,
      y: s.y,
      height: (52 + 26 * slow + 12 * r()) * scale,
      shade: (10 + 5 * slow + 3.5 * r()) * scale,
      style: Math.floor(3 * r()),
      tint: Math.floor(3 * r()),
      glow: 0.6 + 0.25 * s.pressure + 0.15 * slow + 0.05 * (2 * r() - 1),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
}

/** Where a lamp of build s carries its shade: the shade's top, its bottom (where the bulb hangs). */
function lampFrame(lamp: Lamp, built: number) {
  const top = lamp.y - lamp.height * built;
  return { top, bottom: top + lamp.shade };
}

/**
 * Standing lamps: stands and shades drawn while they stand up and switch on, then kept; each
 * lamp's cone, pool and glow drawn once and faded with its breathing; the motes are discs and
 * the domes' pull chains lines, drawn once and placed each frame.
 */
export class LampView extends LivingView {
  private readonly light = additiveLayer();
  private readonly stands = new Graphics();
  private readonly shades = new Graphics();
  private readonly moving = new Container();
  private readonly chains = new PieceObjects(this.moving, () =>
    new Graphics().rect(-pullChain.width / 2, 0, pullChain.width, 1).fill({ color: brass.main }),
  );
  private readonly glows = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly motes = new SparklePool(this.light);
  private lamps: Lamp[] = [];
  /** The age until which some lamp still stands up or switches on. */
  private changingUntil = 0;
  private readonly bodyDrawn = new ValuesGate();
  /** A lamp's state within one frame, written anew for each. */
  private readonly state = { age: 0, born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.stands, this.shades, this.moving);
    this.stillLayers.add(this.stands);
    this.stillLayers.add(this.shades);
  }

  protected override release(): void {
    this.motes.destroy();
  }

  protected rebuild(): void {
    this.lamps = lampsOf(this.stroke);
    this.changingUntil = (this.lamps[this.lamps.length - 1]?.bornAt ?? 0) + timing.onFrom + timing.on;
    this.glows.grow(this.lamps.length);
    this.chains.grow(this.lamps.length);
    this.lamps.forEach((lamp, i) => {
      const g = this.glows.all[i].clear();
      const { bottom } = lampFrame(lamp, 1);
      const half = shadeStyles[lamp.style].bottom * lamp.shade;
      light.cones.forEach((alpha, k) => {
        const spread = 1 - 0.25 * k;
        trapezoid(g, lamp.x, bottom, half * spread, lamp.y, half * (1 + 1.6 * spread)).fill({
          color: light.coneColour,
          alpha: alpha * lamp.glow,
        });
      });
      lightPool(g, lamp.x, lamp.y, half * 2.8, half * 0.55, light.poolRings, light.poolColour, light.poolAlpha * lamp.glow);
      glowDiscs(g, lamp.x, bottom, 2.4 * lamp.shade, light.discs, light.discColour, light.discAlpha * lamp.glow);
    });
  }

  protected draw(): void {
    const last = this.lamps[this.lamps.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const changing = !this.reducedMotion && this.age < this.changingUntil;
    if (changing ? this.bodyDrawn.always() : this.bodyDrawn.changed(this.lamps.length, this.reducedMotion)) {
      this.stands.clear();
      this.shades.clear();
      for (const lamp of this.lamps) this.drawLamp(lamp);
    }
    this.motes.begin();
    for (let i = 0; i < this.lamps.length; i++) this.drawLight(this.lamps[i], this.glows.all[i], this.chains.all[i]);
    this.motes.end();
  }

  private stateOf(lamp: Lamp) {
    const state = this.state;
    state.age = this.age - lamp.bornAt;
    state.born = this.reducedMotion || state.age >= 0;
    fixtureState(state.age, timing.build, timing.onFrom, timing.on, this.reducedMotion, state);
    return state;
  }

  private drawLamp(lamp: Lamp): void {
    const { born, built, lit } = this.stateOf(lamp);
    if (!born) return;
    const { x, y, shade } = lamp;
    const { top, bottom } = lampFrame(lamp, built);
    const s = this.stands;
    s.ellipse(x, y, 0.7 * shade, 0.22 * shade).fill({ color: brass.dark });
    s.ellipse(x, y - 0.8, 0.55 * shade, 0.16 * shade).fill({ color: brass.main });
    s.moveTo(x, y).lineTo(x, bottom).stroke({ color: brass.dark, width: 2.6 });
    s.moveTo(x - 0.5, y)
      .lineTo(x - 0.5, bottom)
      .stroke({ color: brass.light, width: 0.9, alpha: 0.8 });
    const tint = shadeTints[lamp.tint];
    const colour = mixColour(tint.unlit, tint.lit, lit);
    const style = shadeStyles[lamp.style];
    const edge = mixColour(colour, 0x5a4a30, 0.45);
    if (lamp.style === 1) {
      const half = style.bottom * shade;
      this.shades
        .moveTo(x - half, bottom)
        .bezierCurveTo(x - half, top - 0.1 * shade, x + half, top - 0.1 * shade, x + half, bottom)
        .closePath()
        .fill({ color: colour })
        .stroke({ color: edge, width: 1 });
    } else {
      trapezoid(this.shades, x, top, style.top * shade, bottom, style.bottom * shade)
        .fill({ color: colour })
        .stroke({ color: edge, width: 1 });
    }
    // The lit side of the shade faces the upper left.
    this.shades
      .moveTo(x - style.top * shade * 0.6, top + 1.5)
      .lineTo(x - style.bottom * shade * 0.7, bottom - 1)
      .stroke({ color: 0xffffff, width: 1.2, alpha: 0.35 });
    if (lit > 0) this.shades.circle(x, bottom + 1.2, 0.22 * shade).fill({ color: mixColour(0xd8cfb8, 0xfff6dc, lit) });
  }

  private drawLight(lamp: Lamp, glow: Graphics, chain: Graphics): void {
    const { age, born, built, lit } = this.stateOf(lamp);
    glow.visible = born && lit > 0;
    chain.visible = glow.visible && lamp.style === 1;
    if (!glow.visible) return;
    const t = this.reducedMotion ? 0 : age / 1000;
    glow.alpha = lit * waver(t, 1.1, lamp.phase, 0.03, 0.015, 2.9 / 1.1, 2);
    const bottom = lamp.y - lamp.height * built + lamp.shade;
    if (chain.visible) {
      // The dome's pull chain swings a little: a line turned and stretched from where it hangs.
      const swing = this.reducedMotion ? 0 : 1.4 * Math.sin(1.7 * t + lamp.phase);
      const drop = pullChain.length * lamp.shade;
      chain.position.set(lamp.x + 0.4 * lamp.shade, bottom);
      chain.rotation = Math.atan2(-swing, drop);
      chain.scale.y = Math.hypot(swing, drop);
    }
    if (this.reducedMotion) return;
    const half = shadeStyles[lamp.style].bottom * lamp.shade;
    for (let m = 0; m < light.motes; m++) {
      const u = cycle(t * (0.09 + 0.03 * m) + lamp.phase / (2 * Math.PI) + m / light.motes, 1);
      const x = lamp.x + half * (1 + 1.2 * u) * Math.sin(3 * u + 2.1 * m + lamp.phase) * 0.7;
      this.motes.disc(x, bottom + (lamp.y - bottom) * u, 0.9, 0xfff3d0, 0.55 * Math.sin(Math.PI * u) * lit);
    }
  }
}
