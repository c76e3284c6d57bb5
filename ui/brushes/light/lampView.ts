import { GraphicsContext } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, layShapes, layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { additiveLayer, breathing, fixtureSamples, fixtureState, glowDiscs, lightPool, trapezoid } from './lightKit';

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

/** A lamp's cones, floor pool and glow about its bulb, drawn once a rebuild. */
function lampLight(lamp: Lamp): BuiltShape[] {
  return shapesDrawnBy((g) => {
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

/** The breathing's crest: the light is laid this much brighter and faded by the breathing over it. */
const breathCrest = 1.045;

/** A lamp's light breathes by 1 + 0.03 sin(1.1 t + phase) + 0.015 sin(2.9 t + 2 phase). */
const breathOf = (lamp: Lamp) => breathing('lamp', 1.1, lamp.phase, lamp.bornAt, breathCrest);

const mote = shapesDrawnBy((g) => g.circle(0, 0, 0.9).fill({ color: 0xfff3d0, alpha: 0.55 }));

/** Mote `m` drifts down the cone from the bulb, weaving wider as the cone widens. */
const moteOf = (lamp: Lamp, m: number, bottom: number): MotionLook => ({
  motion: 'weave',
  rate: 2 * Math.PI * (0.09 + 0.03 * m),
  phase: lamp.phase + (2 * Math.PI * m) / light.motes,
  bornAt: lamp.bornAt / 1000,
  power: 3,
  widen: 1.2,
  axes: [0, lamp.y - bottom, 0.7 * shadeStyles[lamp.style].bottom * lamp.shade, 0],
});

/** The dome's pull chain swings its foot 1.4 px each way from where it hangs. */
const chainOf = (lamp: Lamp): MotionLook => ({ motion: 'sway', rate: 1.7, phase: lamp.phase, bornAt: lamp.bornAt / 1000, move: [1.4, 0] });

/**
 * Standing lamps: stands, shades and the domes' pull chains are laid into one motion mesh, each
 * lamp's cone, pool, glow and motes into another, while the lamps stand up and switch on; the kit's
 * program breathes the light, drifts the motes down the cones and swings the chains.
 */
export class LampView extends LivingView {
  private readonly light = additiveLayer();
  private readonly glowMesh = this.light.addChild(this.motionMesh());
  private readonly bodyMesh = this.motionMesh();
  private readonly stands = new GraphicsContext();
  private readonly shades = new GraphicsContext();
  private lights: BuiltShape[][] = [];
  private lamps: Lamp[] = [];
  /** The age until which some lamp still stands up or switches on. */
  private changingUntil = 0;
  private readonly laid = new SettleGate();
  /** A lamp's state within one frame, written anew for each. */
  private readonly state = { age: 0, born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.bodyMesh);
    // Zoomed in past what their curves were built for, the lamps are drawn and laid again.
    this.glowMesh.relay = this.bodyMesh.relay = () => {
      this.lights = this.lamps.map(lampLight);
      this.layLamps();
    };
  }

  protected override release(): void {
    this.stands.destroy();
    this.shades.destroy();
  }

  protected rebuild(): void {
    this.lamps = lampsOf(this.stroke);
    this.changingUntil = (this.lamps[this.lamps.length - 1]?.bornAt ?? 0) + timing.onFrom + timing.on;
    this.lights = this.lamps.map(lampLight);
    this.laid.unsettle();
  }

  protected draw(): void {
    const last = this.lamps[this.lamps.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    if (this.motionChanged) this.laid.unsettle();
    if (!this.laid.open) return;
    this.layLamps();
    if (this.reducedMotion || this.age >= this.changingUntil) this.laid.settle();
  }

  /** Stands under shades under the pull chains; the light in its own mesh. */
  private layLamps(): void {
    this.stands.clear();
    this.shades.clear();
    for (const lamp of this.lamps) this.drawLamp(lamp);
    this.bodyMesh.begin();
    this.glowMesh.begin();
    layDrawing(this.bodyMesh, this.stands);
    layDrawing(this.bodyMesh, this.shades);
    for (let i = 0; i < this.lamps.length; i++) this.layLight(this.lamps[i], this.lights[i]);
    this.bodyMesh.end();
    this.glowMesh.end();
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

  /** A lit lamp's light, its motes and (a dome's) pull chain from the bulb where it now hangs. */
  private layLight(lamp: Lamp, shapes: readonly BuiltShape[]): void {
    const { born, built, lit } = this.stateOf(lamp);
    if (!born || lit <= 0) return;
    const bottom = lamp.y - lamp.height * built + lamp.shade;
    // The light is drawn where the grown lamp's bulb hangs, as its pieces were.
    layShapes(this.glowMesh, shapes, breathOf(lamp), undefined, lit * breathCrest);
    if (lamp.style === 1) {
      const x = lamp.x + 0.4 * lamp.shade;
      const drop = pullChain.length * lamp.shade;
      const w = pullChain.width / 2;
      this.bodyMesh.addTriangles(
        [x - w, bottom, x + w, bottom, x + w, bottom + drop, x - w, bottom + drop],
        chainQuad,
        brass.main,
        1,
        chainOf(lamp),
        chainWeights,
      );
    }
    if (this.reducedMotion) return;
    for (let m = 0; m < light.motes; m++) layScaledShapes(this.glowMesh, mote, lamp.x, bottom, lit, moteOf(lamp, m, bottom));
  }
}

/** The pull chain's quad: its top fixed where it hangs, its foot swinging. */
const chainQuad = [0, 1, 2, 0, 2, 3];
const chainWeights = [0, 0, 1, 1];
