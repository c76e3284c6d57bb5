import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { starShape } from '../kit/drawing';
import type { BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { glintStarLook, layPosed, layAbout, shapesOf } from './restingMetal';

const most = 80;
const tapBelow = 12;
const radiusModel = { base: 9, pressure: 8, slow: 6, spacing: 2.6 };
const compassModel = {
  tilt: 0.12,
  swingBase: 0.22,
  swingRandom: 0.22,
  needleBase: 1.9,
  needleRandom: 1.5,
  pitchBase: 6.5,
  pitchRandom: 3,
  settleBase: 1.9,
  settleRandom: 0.8,
  wobble: 0.8,
  glintBase: 5,
  glintRandom: 5,
  delay: 30,
};
const swingIn = { rest: 1600, grow: 420, overshoot: 0.7, decay: 4.2, rate: 11, fade: 130, bow: 1.28 };
const needleMotion = { from: 150, wobbleDecay: 1.2, wobblePitch: 2.3, trembleRise: 1.2 };
const tremble = [
  { amount: 0.02, rate: 2.3, phase: 1 },
  { amount: 0.011, rate: 5.9, phase: 1.7 },
  { amount: 0.005, rate: 14, phase: 2.3 },
];
const dialLook = {
  shadow: { colour: 0x6b5a45, x: 0.14, y: 0.2, alpha: 0.2 },
  glow: { colour: 0xfff6e0, alpha: 0.35, grow: 1.12 },
  darkCase: [0xa56f1c, 0xc08a2c],
  brass: [0xcf9830, 0xeab845],
  shade: 0x8a5c18,
  bezel: 0xb57f25,
  bezelShare: 0.4,
  face: 0xf7f2e3,
  tint: 0xe6dcc2,
  ink: 0x7a6644,
  north: 0xe35f4f,
  ticksFrom: 9,
  lettersFrom: 14,
};
/** The four letters as polylines in a unit box (x across, y down). */
const letters: readonly { readonly at: number; readonly lines: readonly (readonly number[])[] }[] = [
  { at: -Math.PI / 2, lines: [[-1, 1, -1, -1, 1, 1, 1, -1]] },
  {
    at: 0,
    lines: [
      [1, -1, -1, -1, -1, 1, 1, 1],
      [-1, 0, 0.6, 0],
    ],
  },
  { at: Math.PI / 2, lines: [[1, -1, -1, -1, -1, 0, 1, 0, 1, 1, -1, 1]] },
  { at: Math.PI, lines: [[-1, -1, -0.5, 1, 0, -0.2, 0.5, 1, 1, -1]] },
];
const needleLook = { length: 0.62, half: 0.1, south: 0xf6f1e2, southEdge: 0xc8bda2, north: 0xe35f4f, northEdge: 0xc9473a, facet: 0xffa592 };
const glintLook = { at: -0.75 * Math.PI - 0.35, share: 0.1, size: 4 };

export interface Compass {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly tilt: number;
  readonly swing: number;
  readonly needleStart: number;
  readonly pitch: number;
  readonly settle: number;
  readonly wobble: number;
  readonly gold: number;
  readonly phase: number;
  readonly glintPeriod: number;
  readonly bornAt: number;
}

export interface CompassesModel {
  readonly phase: number;
  readonly compasses: readonly Compass[];
}

const emptyCompasses: CompassesModel = { phase: 0, compasses: [] };

const radiusOf = (pressure: number, speed: number) => radiusModel.base + radiusModel.pressure * pressure + radiusModel.slow * (1 - speed);

/** Pocket compasses along the path, one every 2.6 radii (one for a tap). */
export function compassesModelOf(stroke: StrokeRecord): CompassesModel {
  const first = stroke.points[0];
  if (!first) return emptyCompasses;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const m = compassModel;
  const compass = (x: number, y: number, radius: number, time: number): Compass => {
    const side = r() < 0.5 ? -1 : 1;
    const tilt = m.tilt * (r() - 0.5);
    const swing = (r() < 0.5 ? -1 : 1) * (m.swingBase + m.swingRandom * r());
    return {
      x,
      y,
      radius,
      tilt,
      swing,
      needleStart: side * (m.needleBase + m.needleRandom * r()),
      pitch: m.pitchBase + m.pitchRandom * r(),
      settle: m.settleBase + m.settleRandom * r(),
      wobble: m.wobble * (r() - 0.5),
      gold: r(),
      phase: 2 * Math.PI * r(),
      glintPeriod: m.glintBase + m.glintRandom * r(),
      bornAt: time + m.delay,
    };
  };
  if (strokeLength(stroke) - first.distance < tapBelow) {
    return { phase, compasses: [compass(first.x, first.y, radiusOf(first.pressure, first.speed), first.time)] };
  }
  const compasses = resampleStroke(stroke, (s) => radiusModel.spacing * radiusOf(s.pressure, s.speed))
    .slice(0, most)
    .map((s) => compass(s.x, s.y, radiusOf(s.pressure, s.speed), s.time));
  return { phase, compasses };
}

/** The needle's angle from north t ms after the compass was born: it swings, settles and keeps a slight tremble; 0 before 150 ms. */
export function needleAngle(compass: Compass, t: number): number {
  if (!(t > needleMotion.from)) return compass.needleStart;
  const s = (t - needleMotion.from) / 1000;
  const settling =
    compass.needleStart * Math.exp(-compass.settle * s) * Math.cos(compass.pitch * s) +
    compass.wobble * Math.exp(-needleMotion.wobbleDecay * s) * Math.sin(needleMotion.wobblePitch * compass.pitch * s);
  const living = tremble.reduce((sum, w) => sum + w.amount * Math.sin(w.rate * s + w.phase * compass.phase), 0);
  return settling + (1 - Math.exp(-needleMotion.trembleRise * s)) * living;
}

/** The dial about its centre, drawn once: shadow, glow, bow, case, bezel, face, ticks and letters (dots on small dials). */
function dialPiece(c: Compass): Graphics {
  const k = c.radius;
  const l = dialLook;
  const g = new Graphics();
  const brass = mixColour(l.brass[0], l.brass[1], c.gold);
  const dark = mixColour(l.darkCase[0], l.darkCase[1], c.gold);
  g.circle(l.shadow.x * k, l.shadow.y * k, k).fill({ color: l.shadow.colour, alpha: l.shadow.alpha });
  g.circle(0, 0, l.glow.grow * k).fill({ color: l.glow.colour, alpha: l.glow.alpha });
  const bowY = -k - 0.2 * k;
  g.circle(0, bowY, 0.27 * k).stroke({ color: dark, width: 0.17 * k });
  g.circle(0, bowY, 0.27 * k).stroke({ color: brass, width: 0.09 * k });
  g.arc(0, bowY, 0.27 * k, 1.05 * Math.PI, 1.6 * Math.PI).stroke({ color: 0xfff1c4, width: 0.05 * k });
  g.rect(-0.1 * k, -1.05 * k, 0.2 * k, 0.14 * k).fill(brass);
  g.circle(0, 0, k).fill(dark);
  g.circle(0, 0, 0.95 * k).fill(brass);
  g.arc(0, 0, 0.9 * k, -0.75 * Math.PI - 0.6, -0.75 * Math.PI + 0.6).stroke({ color: 0xfff1c4, width: 0.08 * k, alpha: 0.8 });
  g.arc(0, 0, 0.9 * k, 0.25 * Math.PI - 0.6, 0.25 * Math.PI + 0.6).stroke({ color: l.shade, width: 0.08 * k, alpha: 0.6 });
  g.circle(0, 0, 0.8 * k).fill(mixColour(l.bezel, brass, l.bezelShare));
  g.circle(0, 0, 0.74 * k).fill(l.face);
  g.circle(0, 0, 0.6 * k).fill({ color: l.tint, alpha: 0.5 });
  g.arc(0, 0, 0.7 * k, -0.9 * Math.PI, -0.4 * Math.PI).stroke({ color: l.ink, width: 0.04 * k, alpha: 0.25 });
  if (k >= l.ticksFrom) {
    for (let j = 0; j < 16; j++) {
      if (j % 4 === 0) continue;
      const a = (j * Math.PI) / 8;
      const from = j % 2 === 0 ? 0.62 : 0.66;
      g.moveTo(from * k * Math.cos(a), from * k * Math.sin(a)).lineTo(0.71 * k * Math.cos(a), 0.71 * k * Math.sin(a));
    }
    g.stroke({ color: l.ink, width: Math.max(0.5, 0.03 * k) });
  }
  if (k >= l.lettersFrom) {
    for (const letter of letters) {
      const cx = 0.5 * k * Math.cos(letter.at);
      const cy = 0.5 * k * Math.sin(letter.at);
      const turn = letter.at + Math.PI / 2;
      const cos = Math.cos(turn);
      const sin = Math.sin(turn);
      for (const line of letter.lines) {
        for (let j = 0; j < line.length; j += 2) {
          const u = line[j] * 0.085 * k;
          const v = line[j + 1] * 0.17 * k;
          const x = cx + u * cos - v * sin;
          const y = cy + u * sin + v * cos;
          if (j === 0) g.moveTo(x, y);
          else g.lineTo(x, y);
        }
      }
      g.stroke({ color: letter.at === -Math.PI / 2 ? l.north : l.ink, width: Math.max(0.6, 0.045 * k), cap: 'round', join: 'round' });
    }
  } else {
    for (const letter of letters) {
      const north = letter.at === -Math.PI / 2;
      g.circle(0.55 * k * Math.cos(letter.at), 0.55 * k * Math.sin(letter.at), (north ? 0.09 : 0.06) * k).fill(north ? l.north : l.ink);
    }
  }
  return g;
}

/** The needle pointing up (north) from its pivot. */
function needlePiece(c: Compass): Graphics {
  const k = c.radius;
  const n = needleLook;
  const length = n.length * k;
  const half = n.half * k;
  const brass = mixColour(dialLook.brass[0], dialLook.brass[1], c.gold);
  return new Graphics()
    .poly([0.06 * k, -length + 0.08 * k, half + 0.06 * k, 0.08 * k, 0.06 * k, length + 0.08 * k, -half + 0.06 * k, 0.08 * k])
    .fill({ color: 0x000000, alpha: 0.15 })
    .poly([-half, 0, half, 0, 0, length])
    .fill(n.south)
    .stroke({ color: n.southEdge, width: 0.5 })
    .poly([-half, 0, half, 0, 0, -length])
    .fill(n.north)
    .stroke({ color: n.northEdge, width: 0.5 })
    .poly([-half, 0, 0, 0, 0, -length])
    .fill({ color: n.facet, alpha: 0.8 })
    .circle(0, 0, 0.09 * k)
    .fill(brass)
    .circle(-0.02 * k, -0.02 * k, 0.035 * k)
    .fill(0xffffff);
}

function glassPiece(c: Compass): Graphics {
  const k = c.radius;
  return new Graphics()
    .arc(0, 0, 0.62 * k, -0.95 * Math.PI, -0.65 * Math.PI)
    .stroke({ color: 0xffffff, width: 0.08 * k, alpha: 0.7 })
    .arc(0, 0, 0.5 * k, -0.9 * Math.PI, -0.75 * Math.PI)
    .stroke({ color: 0xffffff, width: 0.05 * k, alpha: 0.55 });
}

interface CompassParts {
  readonly dial: Graphics;
  readonly needle: Graphics;
  readonly glass: Graphics;
}

/** A compass's pieces as laid once it rests: dial, needle and glass. */
interface RestingShapes {
  readonly dial: BuiltShape[];
  readonly needle: BuiltShape[];
  readonly glass: BuiltShape[];
}

/** The needle rests once its swing has died away and its tremble has risen (ms after the compass is born). */
const needleRest = 6500;
const star = starShape();

/** Places a piece that swings from its bow. */
function placeSwung(piece: Container, x: number, y: number, angle: number, scale: number, alpha: number): void {
  piece.position.set(x, y);
  piece.rotation = angle;
  piece.scale.set(Math.max(0.001, scale));
  piece.alpha = alpha;
}

/** Where a compass's dial hangs from its bow, swung by `angle` and scaled. */
function dialAt(c: Compass, angle: number, scale: number): { x: number; y: number } {
  const reach = swingIn.bow * c.radius * scale;
  return { x: c.x - reach * Math.sin(angle), y: c.y - swingIn.bow * c.radius + reach * Math.cos(angle) };
}

/** The living tremble of a resting needle, turning about its pivot: the kit's program runs it. */
export function trembleLook(c: Compass, x: number, y: number): MotionLook {
  const [first, second, third] = tremble;
  return {
    motion: 'sway',
    rate: second.rate,
    phase: second.phase * c.phase,
    bornAt: (c.bornAt + needleMotion.from) / 1000,
    move: [second.amount, 0],
    pivot: [x, y],
    swing: [third.rate, third.phase * c.phase, third.amount / second.amount],
    turn: { by: first.amount, rate: first.rate, phase: first.phase * c.phase },
    still: 1,
  };
}

/**
 * Pocket compasses that swing in on their bows while their needles settle north. A compass at
 * rest is laid into motion meshes (its dial under the live needles, its needle and glass over
 * them), where the kit's program trembles its needle and flashes its glint; the pieces of a
 * compass still swinging in are drawn once and moved.
 */
export class CompassView extends LivingView {
  private readonly restingDials = this.motionMesh();
  private readonly dials = new Container();
  private readonly live = new Container();
  private readonly restingTops = this.motionMesh();
  private readonly glassLayer = new Container();
  private readonly glints = this.motionMesh(star);
  private model: CompassesModel = emptyCompasses;
  private parts: (CompassParts | null)[] = [];
  private resting: (RestingShapes | null)[] = [];
  private readonly rested = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.restingDials, this.dials, this.live, this.restingTops, this.glassLayer, this.glints);
  }

  protected rebuild(): void {
    this.model = compassesModelOf(this.stroke);
    for (let i = 0; i < this.parts.length; i++) this.dropLive(i);
    this.parts = this.model.compasses.map(() => null);
    this.resting = this.model.compasses.map(() => null);
    this.rested.always();
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const { age, reducedMotion } = this;
    const { compasses } = this.model;
    let dialsResting = 0;
    let needlesResting = 0;
    for (let i = 0; i < compasses.length; i++) {
      const c = compasses[i];
      const t = reducedMotion ? Infinity : age - c.bornAt;
      if (t >= swingIn.rest) dialsResting++;
      if (t >= needleRest) {
        needlesResting++;
        this.dropLive(i);
        continue;
      }
      if (t < 0) {
        if (this.parts[i]) this.dropLive(i);
        continue;
      }
      const { dial, needle, glass } = this.liveParts(i);
      const swinging = t < swingIn.rest;
      const seconds = t / 1000;
      const scale = swinging ? 0.3 + 0.7 * easeOutBack(clamp(t / swingIn.grow), swingIn.overshoot) : 1;
      const angle = c.tilt + (swinging ? c.swing * Math.exp(-swingIn.decay * seconds) * Math.cos(swingIn.rate * seconds) : 0);
      const alpha = swinging ? clamp(t / swingIn.fade) : 1;
      const { x, y } = dialAt(c, angle, scale);
      // A resting dial and glass are laid; the needle stays live until it rests too.
      dial.visible = glass.visible = swinging;
      placeSwung(dial, x, y, angle, scale, alpha);
      placeSwung(glass, x, y, angle, scale, alpha);
      needle.position.set(x, y);
      needle.scale.set(Math.max(0.001, scale));
      needle.alpha = alpha;
      needle.rotation = needleAngle(c, t);
    }
    if (this.rested.changed(dialsResting, needlesResting, reducedMotion)) this.layResting();
  }

  /** Lays the resting dials, needles, glasses and glints: compasses rest in the order they are born. */
  private layResting(): void {
    const { compasses } = this.model;
    const meshes = [this.restingDials, this.restingTops, this.glints];
    for (const mesh of meshes) mesh.begin();
    for (let i = 0; i < compasses.length; i++) {
      const c = compasses[i];
      const t = this.reducedMotion ? Infinity : this.age - c.bornAt;
      if (t < swingIn.rest) continue;
      const shapes = this.restingShapes(i);
      const { x, y } = dialAt(c, c.tilt, 1);
      layPosed(this.restingDials, shapes.dial, { x, y, rotation: c.tilt });
      if (t >= needleRest) layAbout(this.restingTops, shapes.needle, x, y, trembleLook(c, x, y));
      const a = glintLook.at + c.tilt;
      const glint = glintStarLook(c.glintPeriod, c.phase / (2 * Math.PI), c.bornAt / 1000, glintLook.share, glintLook.size);
      this.glints.add(x + 0.95 * c.radius * Math.cos(a), y + 0.95 * c.radius * Math.sin(a), 0xffffff, 1, glint);
    }
    // Glass lies over every resting needle and the live ones under it.
    for (let i = 0; i < compasses.length; i++) {
      const c = compasses[i];
      const t = this.reducedMotion ? Infinity : this.age - c.bornAt;
      if (t < swingIn.rest) continue;
      const { x, y } = dialAt(c, c.tilt, 1);
      layPosed(this.restingTops, this.restingShapes(i).glass, { x, y, rotation: c.tilt });
    }
    for (const mesh of meshes) mesh.end();
  }

  private restingShapes(i: number): RestingShapes {
    const c = this.model.compasses[i];
    return (this.resting[i] ??= {
      dial: shapesOf(dialPiece(c)),
      needle: shapesOf(needlePiece(c)),
      glass: shapesOf(glassPiece(c)),
    });
  }

  private liveParts(i: number): CompassParts {
    const c = this.model.compasses[i];
    return (this.parts[i] ??= {
      dial: this.dials.addChild(dialPiece(c)),
      needle: this.live.addChild(needlePiece(c)),
      glass: this.glassLayer.addChild(glassPiece(c)),
    });
  }

  private dropLive(i: number): void {
    const parts = this.parts[i];
    if (!parts) return;
    for (const piece of [parts.dial, parts.needle, parts.glass]) piece.destroy();
    this.parts[i] = null;
  }
}
