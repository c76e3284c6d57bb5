import { Container } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { DrawnLayers, layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { layFlame } from './flameMesh';
import { additiveLayer, fixtureSamples, fixtureState, glowDiscs, lightPool, waver } from './lightKit';

const spacing = { base: 40, speed: 36 };
const mostLamps = 32;
const bornDelay = 60;
const timing = { build: 380, onFrom: 320, on: 700 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
const oils = [0xe9a73c, 0xd98b32, 0xe08f58];
const brass = { dark: 0x7d5a28, main: 0xc99b48, light: 0xf6dfa2 };
const chimneyGlass = 0xe9f2f4;
const flameTongues = [
  { height: 1, width: 1, colour: 0xff9a2e, alpha: 0.85 },
  { height: 0.7, width: 0.62, colour: 0xffd24f, alpha: 0.92 },
  { height: 0.4, width: 0.34, colour: 0xfff3c0, alpha: 0.96 },
];
const flameBase = 0x6f9bd1;
const glow = { discs: 18, colour: 0xffbc58, alpha: 0.015, reach: 3.2, poolRings: 7, poolColour: 0xffb54c, poolAlpha: 0.24 };
/** The oil's rippling surface: points along it, and its line. */
const ripple = { points: 7, look: { width: 0.8, colour: 0xfff0c8, alpha: 0.6 } };
/** A lamp's floor pool about its foot, and its glow drawn half its steady flame's height above the flame's base. */
const lampLights = (lamp: OilLamp) => ({
  pool: shapesDrawnBy((g) => lightPool(g, 0, 0, 3.4 * lamp.size, 0.7 * lamp.size, glow.poolRings, glow.poolColour, glow.poolAlpha)),
  glow: shapesDrawnBy((g) => glowDiscs(g, 0, -0.5 * 1.55 * lamp.size, glow.reach * 1.55 * lamp.size, glow.discs, glow.colour, glow.alpha)),
});

/** The flame's blue base: a disc the flame's height stretches, drawn large enough for a round outline. */
const blueDrawn = 10;
const blueBase = shapesDrawnBy((g) => g.circle(0, 0, blueDrawn).fill({ color: flameBase }));

export interface OilLamp {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly oil: number;
  readonly chimney: number;
  readonly handle: number;
  readonly oilColour: number;
  readonly draught: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function oilLampsOf(stroke: StrokeRecord): OilLamp[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostLamps).map((s) => {
    const slow = 1 - clamp(s.speed);
    return {
      x: s.x,
      y: s.y,
      size: 6.5 + 3.5 * s.pressure + 3 * slow + 1.5 * r(),
      oil: 0.38 + 0.22 * s.pressure + 0.15 * slow + 0.12 * r(),
      chimney: 0.9 + 0.3 * r() + 0.2 * slow,
      handle: r() < 0.5 ? -1 : 1,
      oilColour: oils[Math.floor(3 * r())],
      draught: 0.6 + 0.8 * r(),
      rate: 3.5 + 2.5 * r(),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
}

/** Heights of a lamp's parts above its foot, in its sizes: the fount's centre, the burner, the chimney's top. */
function lampFrame(lamp: OilLamp, built: number) {
  const s = lamp.size * built;
  return { fount: fountOf(lamp, s), burner: burnerOf(lamp, s), top: lamp.y - (2.3 + 2.4 * lamp.chimney) * s, s };
}

const fountOf = (lamp: OilLamp, s: number) => lamp.y - 1.25 * s;
const burnerOf = (lamp: OilLamp, s: number) => lamp.y - 2.1 * s;

/** A lamp's flicker, at rest under reduced motion at the time 0; its size follows the flame's height. */
const flickerOf = (lamp: OilLamp, sizeGrowth: number, gain = 1, bias = -1): MotionLook => ({
  motion: 'lick',
  flicker: 'oillamp',
  rate: lamp.rate,
  phase: lamp.phase,
  bornAt: lamp.bornAt / 1000,
  gain,
  bias,
  sizeBase: sizeGrowth === 0 ? 1 : 0,
  sizeGrowth,
  still: waver(0, lamp.rate, lamp.phase, 0.06, 0.04, 2.3, 1.6),
});

/** Scratch of the blue base's vertices as laid: points, and offsets the flicker scales. */
const bluePoints: number[] = [];
const blueOffsets: number[] = [];

/**
 * Glass oil lamps with chimneys. Foot, fount and chimney are drawn while the lamps stand up and
 * then kept; the rippling oil surfaces are meshes whose vertices move. Each lamp's flame over its
 * blue base, its glow and its floor pool are laid into motion meshes while it lights, and the
 * kit's program flickers them together.
 */
export class OilLampView extends LivingView {
  private readonly light = additiveLayer();
  /** Glass under brass, laid while the lamps stand up. */
  private readonly body = new DrawnLayers(this.motionMesh(), 2);
  private readonly glass = this.body.drawings[0];
  private readonly metal = this.body.drawings[1];
  private readonly fire = new Container();
  private readonly oil = new Container();
  private readonly ripples = new PieceObjects(this.oil, () => new LineMesh(1, ripple.points, ripple.look));
  private readonly surface = new Float64Array(2 * ripple.points);
  private readonly glowMesh = this.light.addChild(this.motionMesh());
  private readonly fireMesh = this.fire.addChild(this.motionMesh());
  /** Each lamp's floor pool about its foot and glow about its base, drawn once a rebuild. */
  private lights: { readonly pool: BuiltShape[]; readonly glow: BuiltShape[] }[] = [];
  private readonly flamesLaid = new SettleGate();
  private lamps: OilLamp[] = [];
  /** The age until which some lamp still stands up. */
  private buildingUntil = 0;
  private readonly bodyDrawn = new ValuesGate();
  /** A lamp's state within one frame, written anew for each. */
  private readonly state = { age: 0, born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.body.mesh, this.fire, this.oil);
    // Zoomed in past what their curves were built for, the lights are drawn and laid again.
    this.glowMesh.relay = this.fireMesh.relay = () => {
      this.lights = this.lamps.map(lampLights);
      this.layFlames();
    };
  }

  protected rebuild(): void {
    this.lamps = oilLampsOf(this.stroke);
    this.ripples.grow(this.lamps.length);
    this.buildingUntil = (this.lamps[this.lamps.length - 1]?.bornAt ?? 0) + timing.build;
    this.lights = this.lamps.map(lampLights);
    this.flamesLaid.unsettle();
  }

  protected draw(): void {
    const last = this.lamps[this.lamps.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const building = !this.reducedMotion && this.age < this.buildingUntil;
    if (building ? this.bodyDrawn.always() : this.bodyDrawn.changed(this.lamps.length, this.reducedMotion)) {
      this.body.clear();
      for (const lamp of this.lamps) this.drawLamp(lamp);
      this.body.lay();
    }
    if (this.motionChanged) this.flamesLaid.unsettle();
    if (this.flamesLaid.open) {
      this.layFlames();
      if (this.reducedMotion || this.age >= (last?.bornAt ?? 0) + grownAfter) this.flamesLaid.settle();
    }
    for (let i = 0; i < this.lamps.length; i++) this.rippleOil(this.lamps[i], i);
  }

  protected override release(): void {
    this.body.destroy();
  }

  /** Every lamp's pool, then every glow, under the flames on their blue bases. */
  private layFlames(): void {
    this.glowMesh.begin();
    this.fireMesh.begin();
    for (let i = 0; i < this.lamps.length; i++) this.layPool(this.lamps[i], i);
    for (let i = 0; i < this.lamps.length; i++) this.layFlame(this.lamps[i], i);
    this.glowMesh.end();
    this.fireMesh.end();
  }

  /** The lit part of a lamp: its age and state, the flame's width, base and height at a steady flame; null while dark. */
  private litFlame(lamp: OilLamp) {
    const { born, built, lit } = this.stateOf(lamp);
    if (!born || lit <= 0) return null;
    const s = lamp.size * built;
    return { lit, width: 0.36 * lamp.size, base: burnerOf(lamp, s) - 0.15 * s, height: 1.55 * lamp.size * lamp.draught ** 0.3 };
  }

  /** The floor pool brightens with the flicker: its alpha lit x the flicker, as its drawn object's was. */
  private layPool(lamp: OilLamp, i: number): void {
    const flame = this.litFlame(lamp);
    if (flame) layScaledShapes(this.glowMesh, this.lights[i].pool, lamp.x, lamp.y, flame.lit, flickerOf(lamp, 0, 1, 0));
  }

  private layFlame(lamp: OilLamp, i: number): void {
    const flame = this.litFlame(lamp);
    if (!flame) return;
    const { lit, width, base, height } = flame;
    const h = height * lit;
    // The glow stands half the flame's height above its base and scales with it.
    layScaledShapes(this.glowMesh, this.lights[i].glow, lamp.x, base, lit, flickerOf(lamp, h / (1.55 * lamp.size)));
    const [shape] = blueBase;
    bluePoints.length = blueOffsets.length = shape.points.length;
    for (let k = 0; k < shape.points.length; k += 2) {
      const ux = shape.points[k] / blueDrawn;
      const uy = shape.points[k + 1] / blueDrawn;
      blueOffsets[k] = 0;
      blueOffsets[k + 1] = h * (-0.05 + 0.22 * uy);
      bluePoints[k] = lamp.x + 0.7 * width * ux;
      bluePoints[k + 1] = base + blueOffsets[k + 1];
    }
    this.fireMesh.addTriangles(bluePoints, shape.triangles, shape.colour, 0.7 * lit, flickerOf(lamp, 1), undefined, blueOffsets);
    layFlame(this.fireMesh, flameTongues, lamp.x, base, height, width, 0.12 * lamp.size, lit, flickerOf(lamp, lit));
  }

  private stateOf(lamp: OilLamp) {
    const state = this.state;
    state.age = this.age - lamp.bornAt;
    state.born = this.reducedMotion || state.age >= 0;
    fixtureState(state.age, timing.build, timing.onFrom, timing.on, this.reducedMotion, state);
    return state;
  }

  private drawLamp(lamp: OilLamp): void {
    const { born, built } = this.stateOf(lamp);
    if (!born) return;
    const { x, y } = lamp;
    const { fount, burner, top, s } = lampFrame(lamp, built);
    const m = this.metal;
    const g = this.glass;
    // Foot and stem.
    m.ellipse(x, y, 1.15 * s, 0.32 * s)
      .fill({ color: brass.main })
      .stroke({ color: brass.dark, width: 0.9 });
    m.rect(x - 0.22 * s, fount + 0.6 * s, 0.44 * s, y - fount - 0.6 * s).fill({ color: brass.dark });
    m.moveTo(x - 0.55 * s, y - 0.1 * s)
      .lineTo(x - 0.2 * s, y - 0.2 * s)
      .stroke({ color: brass.light, width: 0.8, alpha: 0.8 });
    // The glass fount with its oil, the surface level at `oil` of the way up.
    const rx = 1.2 * s;
    const ry = 0.8 * s;
    const level = fount + ry - 2 * ry * lamp.oil;
    const outline = ovalPoints(x, fount, rx, ry, 0, 24);
    g.poly(outline).fill({ color: chimneyGlass, alpha: 0.35 });
    const oil = outline.map((v, k) => (k % 2 === 1 ? Math.max(v, level) : v));
    g.poly(oil).fill({ color: lamp.oilColour, alpha: 0.85 });
    g.poly(outline).stroke({ color: 0x9fb3b8, width: 0.8, alpha: 0.9 });
    g.circle(x - 0.5 * rx, fount - 0.4 * ry, 0.18 * s).fill({ color: 0xffffff, alpha: 0.7 });
    // Handle on one side, collar and burner.
    const h = lamp.handle;
    m.moveTo(x + h * 0.9 * rx, fount - 0.2 * ry)
      .bezierCurveTo(x + h * 1.75 * rx, fount - 0.4 * ry, x + h * 1.75 * rx, fount + 0.7 * ry, x + h * 0.85 * rx, fount + 0.5 * ry)
      .stroke({ color: brass.dark, width: 1.3 });
    m.rect(x - 0.55 * s, burner, 1.1 * s, fount - ry - burner + 0.2 * s)
      .fill({ color: brass.main })
      .stroke({ color: brass.dark, width: 0.7 });
    m.moveTo(x - 0.45 * s, burner + 0.15 * s)
      .lineTo(x - 0.45 * s, fount - ry)
      .stroke({ color: brass.light, width: 0.7 });
    // The chimney: bulged above the burner, narrowing to its top.
    const bulge = burner - 0.35 * (burner - top);
    g.moveTo(x - 0.45 * s, burner)
      .bezierCurveTo(x - 1.05 * s, burner - 0.3 * s, x - 0.95 * s, bulge, x - 0.42 * s, bulge - 0.3 * (bulge - top))
      .lineTo(x - 0.38 * s, top)
      .lineTo(x + 0.38 * s, top)
      .lineTo(x + 0.42 * s, bulge - 0.3 * (bulge - top))
      .bezierCurveTo(x + 0.95 * s, bulge, x + 1.05 * s, burner - 0.3 * s, x + 0.45 * s, burner)
      .closePath()
      .fill({ color: chimneyGlass, alpha: 0.28 })
      .stroke({ color: 0xbcd0d6, width: 0.8, alpha: 0.8 });
    g.moveTo(x - 0.6 * s, burner - 0.4 * s)
      .lineTo(x - 0.3 * s, top + 0.3 * s)
      .stroke({ color: 0xffffff, width: 0.9, alpha: 0.55 });
  }

  private rippleOil(lamp: OilLamp, i: number): void {
    const surface = this.ripples.all[i];
    const { age, born, built, lit } = this.stateOf(lamp);
    if (!born || lit <= 0) {
      surface.visible = false;
      return;
    }
    const t = this.reducedMotion ? 0 : age / 1000;
    const s = lamp.size * built;
    const fount = fountOf(lamp, s);
    const x = lamp.x;
    // The oil's surface ripples in the fount.
    const ry = 0.8 * s;
    const level = fount + ry - 2 * ry * lamp.oil;
    const half = 1.2 * s * Math.sqrt(Math.max(0, 1 - ((level - fount) / ry) ** 2));
    surface.visible = half > 1;
    if (surface.visible) {
      const xy = this.surface;
      const last = ripple.points - 1;
      for (let k = 0; k <= last; k++) {
        const u = k / last;
        xy[2 * k] = x - half + 2 * half * u;
        xy[2 * k + 1] = level + 0.6 * Math.sin(8 * u + 3 * t + lamp.phase) * Math.sin(Math.PI * u);
      }
      surface.lay(0, xy);
    }
  }
}
