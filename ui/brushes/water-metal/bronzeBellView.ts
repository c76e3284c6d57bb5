import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { starShape } from '../kit/drawing';
import type { BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { RingMesh } from '../kit/ringMesh';
import { swayAbout } from '../plant-wood-fire-wind/plantLayer';
import { glintStarLook, layPosed, shapesOf } from './restingMetal';

const most = 46;
const tapBelow = 14;
const bellModel = {
  tapRadius: 17,
  tapPressure: 5,
  radiusBase: 8.5,
  radiusPressure: 6,
  radiusSlow: 4.5,
  spacingBase: 3,
  spacingRadius: 0.5,
  neighbours: 10,
  apart: 1.05,
  hang: 1.05,
  flecksBase: 3,
  flecksRandom: 4,
  tapSwing: 0.42,
  swingBase: 0.26,
  swingRandom: 0.16,
  delay: 40,
  dropBase: 230,
  dropRandom: 70,
};
/** The bell's half-width (in radii) down its height, as (fraction down, half-width). */
const profileKnots: readonly (readonly [number, number])[] = [
  [0, 0.2],
  [0.05, 0.34],
  [0.12, 0.47],
  [0.22, 0.57],
  [0.38, 0.63],
  [0.52, 0.67],
  [0.66, 0.73],
  [0.78, 0.83],
  [0.88, 0.94],
  [0.96, 1],
  [1, 1],
];
const shape = { points: 23, top: 0.36, bottom: 2.06, mouth: 0.19, ribs: [0.6, 0.68], clapperAt: 1.5, rod: 0.42, ball: 0.18 };
const bellLook = {
  bronze: 0xcb8d4c,
  honey: 0xeabf73,
  honeyShare: 0.8,
  lightTone: 0xfff2cf,
  lightShare: 0.55,
  darkTone: 0x80502a,
  darkShare: 0.38,
  line: 0x8a5a2d,
  fleck: 0x89a67d,
  glow: { width: 3, alpha: 0.3 },
  darkBand: 0.55,
  lightBand: 0.5,
  outline: { width: 1.1, alpha: 0.75 },
  mouthShare: 0.25,
};
const motion = {
  fall: 3.4,
  fadeIn: 3,
  decay: 1.8,
  pitch: 7.2,
  pitchRadius: 0.17,
  sway: 0.07,
  swayRate: 0.85,
  swayGrowth: 1.5,
  squashX: 0.07,
  squashY: 0.09,
  squashRate: 12,
  clapperDecay: 1.4,
  clapperLag: 1.1,
  clapperSwing: 1.7,
  clapperSway: 0.9,
};
const soundRings = {
  lasts: 2.4,
  bigRadius: 13,
  bigSwing: 0.4,
  apart: 0.22,
  each: 1.2,
  grow: 1.9,
  squash: 0.26,
  sink: 0.35,
  colour: 0xf0c068,
  under: 0xfff2cf,
  alpha: 0.55,
  /** Points round a ring, and the most rings a bell sounds. */
  points: 48,
  most: 3,
};
const glintLook = { after: 0.8, periodBase: 5, periodRandom: 4, share: 0.07, x: -0.42, y: 0.9, size: 4 };

export interface Bell {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly flecks: readonly { readonly across: number; readonly down: number; readonly size: number }[];
  readonly swing: number;
  readonly phase: number;
  readonly honey: number;
  readonly bornAt: number;
  readonly dropTime: number;
}

export interface BellsModel {
  readonly phase: number;
  readonly bells: readonly Bell[];
}

const emptyBells: BellsModel = { phase: 0, bells: [] };

/** Bells along the path (one for a tap), none overlapping its last ten neighbours; the hanger sits 1.05 radii above each place. */
export function bellsModelOf(stroke: StrokeRecord): BellsModel {
  const first = stroke.points[0];
  if (!first) return emptyBells;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const m = bellModel;
  const tap = strokeLength(stroke) - first.distance < tapBelow;
  const bell = (x: number, y: number, radius: number, time: number): Bell => ({
    x,
    y,
    radius,
    flecks: Array.from({ length: m.flecksBase + Math.floor(m.flecksRandom * r()) }, () => ({
      across: (2 * r() - 1) * 0.8,
      down: 0.55 + 0.4 * r(),
      size: 0.5 + 0.9 * r(),
    })),
    swing: (r() < 0.5 ? -1 : 1) * (tap ? m.tapSwing : m.swingBase + m.swingRandom * r()),
    phase: 2 * Math.PI * r(),
    honey: r(),
    bornAt: time + m.delay,
    dropTime: m.dropBase + m.dropRandom * r(),
  });
  if (tap) return { phase, bells: [bell(first.x, first.y, m.tapRadius + m.tapPressure * first.pressure, first.time)] };
  const radiusAt = (s: { pressure: number; speed: number }) => m.radiusBase + m.radiusPressure * s.pressure + m.radiusSlow * (1 - s.speed);
  const bells: Bell[] = [];
  for (const s of resampleStroke(stroke, (s) => m.spacingBase + m.spacingRadius * radiusAt(s))) {
    if (bells.length >= most) break;
    const radius = radiusAt(s);
    const overlaps = bells.slice(-m.neighbours).some((b) => {
      const span = b.radius + radius;
      return ((s.x - b.x) / (span * m.apart)) ** 2 + ((s.y - b.y) / span) ** 2 < 1;
    });
    if (!overlaps) bells.push(bell(s.x, s.y, radius, s.time));
  }
  return { phase, bells };
}

/** The 23 half-widths of the bell's profile, in radii, from a cubic Hermite curve through its knots. */
export const bellProfile: readonly number[] = (() => {
  const k = profileKnots;
  const tangent = (i: number) => {
    const a = k[Math.max(0, i - 1)];
    const b = k[Math.min(k.length - 1, i + 1)];
    return (b[1] - a[1]) / (b[0] - a[0]);
  };
  return Array.from({ length: shape.points }, (_, j) => {
    const f = j / (shape.points - 1);
    let i = 0;
    while (i < k.length - 2 && f > k[i + 1][0]) i++;
    const [f0, y0] = k[i];
    const [f1, y1] = k[i + 1];
    const h = f1 - f0;
    const u = (f - f0) / h;
    const h00 = 2 * u ** 3 - 3 * u ** 2 + 1;
    const h10 = u ** 3 - 2 * u ** 2 + u;
    const h01 = -2 * u ** 3 + 3 * u ** 2;
    const h11 = u ** 3 - u ** 2;
    return h00 * y0 + h10 * h * tangent(i) + h01 * y1 + h11 * h * tangent(i + 1);
  });
})();

interface BellTones {
  readonly bronze: number;
  readonly light: number;
  readonly dark: number;
}

function tonesOf(bell: Bell): BellTones {
  const l = bellLook;
  const bronze = mixColour(l.bronze, l.honey, l.honeyShare * bell.honey);
  return { bronze, light: mixColour(bronze, l.lightTone, l.lightShare), dark: mixColour(bronze, l.darkTone, l.darkShare) };
}

/** The bell's side outline between two shares of its half-width (-1 left edge, +1 right edge), down and back up. */
function sidePoints(radius: number, from: number, to: number): number[] {
  const height = (shape.bottom - shape.top) * radius;
  const down = bellProfile.map((w, j) => [from * w * radius, shape.top * radius + (height * j) / (shape.points - 1)] as const);
  const up = bellProfile.map((w, j) => [to * w * radius, shape.top * radius + (height * j) / (shape.points - 1)] as const).reverse();
  return [...down, ...up].flat();
}

/** The bell, its crown and its mouth about its hanger, drawn once. */
function bellBody(bell: Bell): Graphics {
  const s = bell.radius;
  const tones = tonesOf(bell);
  const l = bellLook;
  const g = new Graphics();
  const outline = sidePoints(s, -1, 1);
  const bottom = shape.bottom * s;
  g.circle(0, shape.top * s - 0.12 * s, 0.16 * s).stroke({ color: l.line, width: Math.max(1, 0.08 * s) });
  g.poly(outline).stroke({ color: l.lightTone, width: l.glow.width, alpha: l.glow.alpha });
  g.poly(outline).fill(tones.bronze);
  g.poly(sidePoints(s, 0.45, 1)).fill({ color: tones.dark, alpha: l.darkBand });
  g.poly(sidePoints(s, -0.85, -0.45)).fill({ color: tones.light, alpha: l.lightBand });
  g.rect(-s, bottom - 0.12 * s, 2 * s, 0.1 * s).fill({ color: tones.light, alpha: 0.35 });
  for (const at of shape.ribs) {
    const j = Math.round(at * (shape.points - 1));
    const w = bellProfile[j] * s;
    const y = shape.top * s + at * (shape.bottom - shape.top) * s;
    g.moveTo(-w, y)
      .quadraticCurveTo(0, y + 0.08 * s, w, y)
      .stroke({ color: l.line, width: 0.7, alpha: 0.6 });
  }
  for (const fleck of bell.flecks) {
    const y = shape.top * s + fleck.down * (shape.bottom - shape.top) * s;
    g.circle(fleck.across * 0.6 * s, y, fleck.size).fill({ color: l.fleck, alpha: 0.7 });
  }
  g.ellipse(-0.38 * s, 0.95 * s, 0.09 * s, 0.4 * s).fill({ color: 0xffffff, alpha: 0.55 });
  g.ellipse(-0.25 * s, 0.6 * s, 0.05 * s, 0.14 * s).fill({ color: 0xffffff, alpha: 0.5 });
  g.poly(outline).stroke({ color: l.line, width: l.outline.width, alpha: l.outline.alpha });
  g.ellipse(0, bottom, s, shape.mouth * s).fill(mixColour(tones.dark, tones.bronze, l.mouthShare));
  g.ellipse(0, bottom, s, shape.mouth * s).stroke({ color: tones.light, width: 1 });
  return g;
}

function clapperPiece(bell: Bell): Graphics {
  const s = bell.radius;
  const tones = tonesOf(bell);
  return new Graphics()
    .moveTo(0, 0)
    .lineTo(0, shape.rod * s)
    .stroke({ color: bellLook.line, width: Math.max(1, 0.07 * s), cap: 'round' })
    .circle(0, shape.rod * s, shape.ball * s)
    .fill(tones.dark);
}

function hangerPiece(bell: Bell): Graphics {
  const s = bell.radius;
  const ring = Math.max(1.8, 0.17 * s);
  return new Graphics()
    .moveTo(0, ring)
    .lineTo(0, shape.top * s - 0.28 * s)
    .stroke({ color: bellLook.line, width: 1 })
    .circle(0, 0, ring)
    .stroke({ color: bellLook.line, width: 1.2 })
    .circle(0, 0, ring)
    .stroke({ color: bellLook.lightTone, width: 0.5, alpha: 0.8 });
}

/** One bell: a group about its hanger that drops in, the swinging bell inside it with its clapper, and the fixed hanger. */
interface BellParts {
  readonly group: Container;
  readonly swinging: Container;
  readonly clapper: Graphics;
}

/** A bell rests once its swing after landing has died away, seconds after it lands. */
const restAfter = 10;
const star = starShape();

/** A bell's shapes as it rests: clapper, body and hanger about its hanger. */
interface RestingBell {
  readonly clapper: BuiltShape[];
  readonly body: BuiltShape[];
  readonly hanger: BuiltShape[];
}

/**
 * The slow sway of a resting bell about its hanger (x, y), and of its clapper, which lags the
 * bell by turning back about its own top: the two small turns make one about a point above.
 */
export function restingSways(bell: Bell, x: number, y: number) {
  const rate = motion.swayRate;
  const lag = 1 - motion.clapperSway;
  return {
    bell: swayAbout(x, y, motion.sway, rate, bell.phase),
    clapper: swayAbout(x, y - (shape.clapperAt * bell.radius * motion.clapperSway) / lag, lag * motion.sway, rate, bell.phase),
  };
}

/**
 * Bronze bells that drop onto their hangers, swing, ring and glint. A bell at rest is laid into
 * a motion mesh, where the kit's program sways it and its clapper and flashes its glint; a bell
 * still dropping or swinging is drawn once and moved, and dropped once it rests.
 */
export class BronzeBellView extends LivingView {
  private readonly resting = this.motionMesh();
  private readonly bellsLayer = new Container();
  private readonly rings = new Container();
  private readonly glints = this.motionMesh(star);
  /** Per bell its sound rings, each a ring and the light ring under it. */
  private ringLines: RingMesh[][] = [];
  private model: BellsModel = emptyBells;
  private parts: (BellParts | null)[] = [];
  private restingBells: (RestingBell | null)[] = [];
  private readonly rested = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.resting, this.bellsLayer, this.rings, this.glints);
  }

  private bellGroup(i: number): BellParts {
    const bell = this.model.bells[i];
    const group = new Container();
    const swinging = new Container();
    const clapper = clapperPiece(bell);
    clapper.position.set(0, shape.clapperAt * bell.radius);
    swinging.addChild(clapper, bellBody(bell));
    group.addChild(swinging, hangerPiece(bell));
    this.bellsLayer.addChild(group);
    return { group, swinging, clapper };
  }

  protected rebuild(): void {
    this.model = bellsModelOf(this.stroke);
    for (let i = 0; i < this.parts.length; i++) this.dropLive(i);
    this.parts = this.model.bells.map(() => null);
    this.restingBells = this.model.bells.map(() => null);
    this.rested.always();
    for (const child of this.rings.removeChildren()) destroyOwned(child);
    // Rings show only while they sound: a bell found already at rest draws none.
    this.ringLines = this.model.bells.map(() =>
      Array.from({ length: 2 * soundRings.most }, (_, n) => {
        const ring = new RingMesh(1, soundRings.points, soundRings.squash, {
          width: 0.8,
          colour: n % 2 === 0 ? soundRings.colour : soundRings.under,
        });
        ring.visible = false;
        return this.rings.addChild(ring);
      }),
    );
  }

  /** Seconds since bell i landed; 0 before and under reduced motion. */
  private sinceLanding(bell: Bell): number {
    return this.reducedMotion ? 0 : Math.max(0, (this.age - bell.bornAt - bell.dropTime) / 1000);
  }

  private restsNow(bell: Bell): boolean {
    return this.reducedMotion || this.sinceLanding(bell) >= restAfter;
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const { age, ambient: t, reducedMotion } = this;
    const { bells } = this.model;
    let resting = 0;
    for (let i = 0; i < bells.length; i++) {
      const bell = bells[i];
      if (this.restsNow(bell) || age < bell.bornAt) {
        if (this.restsNow(bell)) resting++;
        this.dropLive(i);
        continue;
      }
      const { group, swinging, clapper } = (this.parts[i] ??= this.bellGroup(i));
      const s = bell.radius;
      const c = clamp((age - bell.bornAt) / bell.dropTime);
      group.position.set(bell.x, bell.y - bellModel.hang * s - motion.fall * s * (1 - c * c));
      group.alpha = clamp(motion.fadeIn * c);
      const since = this.sinceLanding(bell);
      const landed = c >= 1;
      const w = motion.pitch - motion.pitchRadius * s;
      const sway = landed ? motion.sway * Math.sin(motion.swayRate * t + bell.phase) * clamp(since / motion.swayGrowth) : 0;
      const angle = landed ? bell.swing * Math.exp(-since / motion.decay) * Math.sin(w * since) + sway : 0;
      const impact = landed ? Math.exp(-motion.squashRate * since) : 0;
      swinging.rotation = angle;
      swinging.scale.set(1 + motion.squashX * impact, 1 - motion.squashY * impact);
      clapper.rotation = landed
        ? -(bell.swing * Math.exp(-since / motion.clapperDecay) * Math.sin(w * since - motion.clapperLag) * motion.clapperSwing) -
          motion.clapperSway * sway
        : 0;
      this.layRings(i, landed && since < soundRings.lasts ? since : Number.NaN);
    }
    if (this.rested.changed(resting, reducedMotion)) this.layResting();
  }

  /** Lays the resting bells, which rest in the order they drop, with their glints (none under reduced motion). */
  private layResting(): void {
    const { bells } = this.model;
    this.resting.begin();
    this.glints.begin();
    for (let i = 0; i < bells.length; i++) {
      const bell = bells[i];
      if (!this.restsNow(bell)) continue;
      // Its rings have long faded, though a frame may not have seen them go.
      this.layRings(i, Number.NaN);
      const s = bell.radius;
      const x = bell.x;
      const y = bell.y - bellModel.hang * s;
      const shapes = (this.restingBells[i] ??= {
        clapper: shapesOf(clapperPiece(bell)),
        body: shapesOf(bellBody(bell)),
        hanger: shapesOf(hangerPiece(bell)),
      });
      const sways = restingSways(bell, x, y);
      layPosed(this.resting, shapes.clapper, { x, y: y + shape.clapperAt * s }, sways.clapper);
      layPosed(this.resting, shapes.body, { x, y }, sways.bell);
      layPosed(this.resting, shapes.hanger, { x, y });
      if (this.reducedMotion) continue;
      const period = glintLook.periodBase + glintLook.periodRandom * (bell.phase / (2 * Math.PI));
      const glint = glintStarLook(period, bell.phase, (bell.bornAt + bell.dropTime) / 1000, glintLook.share, glintLook.size);
      this.glints.add(x + glintLook.x * s, y + glintLook.y * s, 0xffffff, 1, glint);
    }
    this.resting.end();
    this.glints.end();
  }

  /** Bell i's sound rings widening from its mouth `since` seconds after it landed; none at NaN. */
  private layRings(i: number, since: number): void {
    const bell = this.model.bells[i];
    const lines = this.ringLines[i];
    const s = bell.radius;
    const count = s > soundRings.bigRadius || Math.abs(bell.swing) > soundRings.bigSwing ? 3 : 2;
    const mouth = bell.y - bellModel.hang * s + shape.bottom * s;
    for (let k = 0; k < soundRings.most; k++) {
      const q = (since - soundRings.apart * k) / soundRings.each;
      const shown = k < count && q > 0 && q < 1;
      const ring = lines[2 * k];
      const under = lines[2 * k + 1];
      ring.visible = under.visible = shown;
      if (!shown) continue;
      const radius = s * (1.05 + soundRings.grow * q);
      const y = mouth + soundRings.sink * s * q;
      const alpha = soundRings.alpha * (1 - q) ** 1.5;
      ring.layRing(0, bell.x, y, radius, 0.8 + 1.4 * (1 - q));
      ring.alpha = alpha;
      under.layRing(0, bell.x, y + 1, radius);
      under.alpha = 0.6 * alpha;
    }
  }

  private dropLive(i: number): void {
    this.parts[i]?.group.destroy({ children: true });
    this.parts[i] = null;
  }
}
