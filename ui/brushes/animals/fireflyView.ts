import { Container } from 'pixi.js';
import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { discShape, type MotionMesh } from '../kit/motionMesh';
import { PlacedDiscs } from '../kit/placedDiscs';
import type { MotionLook } from '../kit/motionProgram';
import { steppedSeed } from '../kit/seeds';
import { growth, meanOf } from '../kit/timing';
import { AnimalView, lastGrownAt } from './animalView';
import { StrokeCursor } from './strokeCursor';
import { DotRow } from './dotRow';

const swarmRule = { most: 26, base: 4, per: 24, stream: 32452843, homeStep: 24, homeRandom: 24, appear: 900 };
const flyModel = {
  reachBase: 14,
  reachRandom: 30,
  sizeBase: 2.2,
  sizeRandom: 0.9,
  pressureBase: 0.85,
  pressureScale: 0.4,
  bornDelay: 80,
  bornStep: 40,
};
const flash = { window: 0.32, fade: 22, periodBase: 2.2, periodSlow: 2.2 };
const wander = { along: 60, rate: 0.05, lift: 12, bob: 8 };
const afterglow = { trail: 5, step: 0.12, least: 0.05 };
const colours = {
  dark: 0x9aa46a,
  lit: 0xd2ef5c,
  wing: 0xdfe6d2,
  body: 0x4a4636,
  halo: 0xe4f78a,
  core: 0xfbffd0,
  afterglow: 0xd2ef5c,
  trace: 0xe4f0b0,
};
const trace = { gap: 13, from: -20, offset: 0, ahead: 4 };
/** Trace dots: alpha 0.12 + 0.3 (½ + ½ sin(1.3 world + 0.37 distance)), half lit under reduced motion. */
const tracePulse = { rate: 1.3, along: 0.37, radius: 0.9, gain: 0.3, bias: -0.4, still: 0.5 };
/** The glow under reduced motion. */
const stillGlow = 0.55;
/** Where the lantern sits on the fly, in sizes. */
const lantern = { x: -1.2, y: 0.15 };

export interface Firefly {
  readonly home: number;
  readonly reach: number;
  readonly drift: number;
  readonly sway: readonly [number, number, number];
  readonly phase: readonly [number, number, number];
  /** Its flash offset, 0..1 of a period. */
  readonly offset: number;
  readonly size: number;
  readonly bornAt: number;
}

export interface FireflySwarm {
  readonly flies: readonly Firefly[];
  /** Seconds between flashes. */
  readonly period: number;
}

/** The swarm's flies about home points along the stroke and the period they flash at; null without points. */
export function fireflySwarm(stroke: StrokeRecord): FireflySwarm | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  const m = flyModel;
  const flies = Array.from({ length: Math.min(swarmRule.most, swarmRule.base + Math.floor(L / swarmRule.per)) }, (_, k): Firefly => {
    const r = seededRandom(steppedSeed(stroke.seed, k, swarmRule.stream));
    const [o, s, c, l, u, d, f, q, n, h, g] = Array.from({ length: 11 }, r);
    const home = Math.min(L, swarmRule.homeStep * k + swarmRule.homeRandom * o);
    return {
      home,
      reach: m.reachBase + m.reachRandom * s,
      drift: 0.5 + c,
      sway: [0.35 + 0.35 * l, 0.3 + 0.3 * u, 0.5 + 0.4 * d],
      phase: [2 * Math.PI * f, 2 * Math.PI * q, 2 * Math.PI * n],
      offset: h,
      size: (m.sizeBase + m.sizeRandom * g) * (m.pressureBase + m.pressureScale * p),
      bornAt: pointAtDistance(stroke, home).time + m.bornDelay + m.bornStep * (k % 3),
    };
  });
  return { flies, period: flash.periodBase + flash.periodSlow * (1 - meanOf(stroke.points, 'speed')) };
}

/** A fly's lantern brightness at life t: one soft pulse early in each period, its offset fading so the swarm falls into step. */
export function flashLevel(fly: Firefly, period: number, t: number): number {
  return flashWith(fly, period, t, offsetFade(t));
}

/** How much of its offset a fly keeps at life t. */
function offsetFade(t: number): number {
  return Math.exp(-Math.max(0, t) / flash.fade);
}

/** `flashLevel` with the offset's fade at t already worked out. */
function flashWith(fly: Firefly, period: number, t: number, fade: number): number {
  const i = (((t / period + fly.offset * fade) % 1) + 1) % 1;
  return i < flash.window ? Math.sin((Math.PI * i) / flash.window) ** 2 : 0;
}

/** How much more of its offset a fly kept at each afterglow step back, for lives not below 0. */
const afterglowFades = Array.from({ length: afterglow.trail }, (_, j) => Math.exp((afterglow.step * (j + 1)) / flash.fade));

/** Where a fly is at life t: its anchor on the path (wandering up to 60 px along it) and its offset about it. */
export function fireflyPlace(stroke: StrokeRecord, fly: Firefly, t: number): FlyPlace {
  return fireflyPlaceInto(stroke, fly, t, new StrokeCursor(), { x: 0, y: 0, anchorX: 0, anchorY: 0 });
}

interface FlyPlace {
  x: number;
  y: number;
  anchorX: number;
  anchorY: number;
}

/** `fireflyPlace` written into `out`, its anchor found by a cursor kept for the fly. */
function fireflyPlaceInto(stroke: StrokeRecord, fly: Firefly, t: number, cursor: StrokeCursor, out: FlyPlace): FlyPlace {
  const [w1, w2, w3] = fly.sway;
  const [p1, p2, p3] = fly.phase;
  const c = cursor.at(stroke, Math.max(0, fly.home + wander.along * Math.sin(wander.rate * t * fly.drift + p1)));
  const x = fly.reach * Math.sin(w1 * t + p1) + 0.35 * fly.reach * Math.sin(2.3 * w1 * t + p2);
  const y = 0.7 * fly.reach * Math.cos(w2 * t + p2) - wander.lift + wander.bob * Math.sin(0.6 * w3 * t + p3);
  out.x = c.x + x;
  out.y = c.y + y;
  out.anchorX = c.x;
  out.anchorY = c.y;
  return out;
}

/** A unit disc sized by a piece's motion: the halos and core of a lantern, and the afterglow. */
const glowShape = discShape(16, true);

/** An ellipse's outline of `segments` corners about (x, y). */
function ellipseOutline(x: number, y: number, rx: number, ry: number, segments = 16): number[] {
  const points: number[] = [];
  for (let k = 0; k < segments; k++) {
    const a = (2 * Math.PI * k) / segments;
    points.push(x + rx * Math.cos(a), y + ry * Math.sin(a));
  }
  return points;
}

/**
 * Lays a fly in its sizes, facing right, into its mesh: a wing fluttering by sway, body, head, the
 * lantern lit over its dark colour by the flash, and round the lantern four halo circles and a
 * core that swell and fade with the flash. `bright` is 1 + 0.5 x moisture.
 */
/** The look of a fly's flash on the GPU: its strength at an age is `flashLevel` at the fly's life then. */
export function flashLook(swarm: FireflySwarm, fly: Firefly): MotionLook {
  return {
    motion: 'flash',
    rate: (2 * Math.PI) / swarm.period,
    phase: 2 * Math.PI * fly.offset,
    fade: flash.fade,
    power: flash.window,
    bornAt: fly.bornAt / 1000,
    still: stillGlow,
  };
}

function layFly(mesh: MotionMesh, swarm: FireflySwarm, fly: Firefly, bright: number): void {
  const bornAt = fly.bornAt / 1000;
  const beat = flashLook(swarm, fly);
  const flashOf = (look: Partial<MotionLook>): MotionLook => ({ ...beat, gain: bright, ...look });
  const still: MotionLook = { motion: 'still' };
  mesh.begin();
  // The wing's centre is at y = -(0.7 + 0.5 m), m = ½ + ½ sin(70 l + φ₁).
  const flutter: MotionLook = { motion: 'sway', rate: 70, phase: fly.phase[0], bornAt, move: [0, -0.25] };
  mesh.addPolygon(ellipseOutline(-0.4, -0.95, 1.5, 0.45), colours.wing, 0.5, flutter);
  mesh.addPolygon(ellipseOutline(0, 0, 1.1, 0.75), colours.body, 0.95, still);
  mesh.addPolygon(ellipseOutline(1.1, -0.1, 0.55, 0.55), colours.body, 0.95, still);
  const lanternOutline = ellipseOutline(lantern.x, lantern.y, 1, 0.72);
  mesh.addPolygon(lanternOutline, colours.dark, 1, still);
  // The lit colour over the dark at alpha clamp(glow): the lantern's colour blended by its glow.
  mesh.addPolygon(lanternOutline, colours.lit, 1, flashOf({}));
  const shows = 0.02 / bright;
  for (let j = 4; j >= 1; j--) {
    const radius = 1.4 + 1.6 * j;
    const halo = flashOf({ from: shows, gain: 0.06 * bright, sizeBase: 0.6 * radius, sizeGrowth: 0.4 * radius * bright });
    mesh.add(lantern.x, lantern.y, colours.halo, 1, halo);
  }
  mesh.add(lantern.x, lantern.y, colours.core, 1, flashOf({ from: shows, sizeBase: 0.85 }));
  mesh.end();
}

/** A fly's frame record: its container, moved, scaled and faded each frame, its mesh and what it was laid for. */
class FlyFrame {
  readonly shape = new Container();
  /** The moisture factor its glow was laid for; NaN before. */
  bright = Number.NaN;
  /** The fly's place now and along its afterglow, and the cursor that finds its anchor. */
  readonly place: FlyPlace = { x: 0, y: 0, anchorX: 0, anchorY: 0 };
  readonly past: FlyPlace = { x: 0, y: 0, anchorX: 0, anchorY: 0 };
  readonly anchor = new StrokeCursor();

  constructor(
    layer: Container,
    readonly mesh: MotionMesh,
  ) {
    layer.addChild(this.shape).addChild(mesh);
  }

  /** After the model is built anew: laid again on its next frame, or hidden when it has no fly. */
  reset(used: boolean): void {
    this.bright = Number.NaN;
    if (!used) this.shape.visible = false;
  }
}

/**
 * A drifting swarm of fireflies whose lanterns pulse each on its own beat at first and fall into
 * step within a minute. Each fly is laid once into a mesh whose flash and flutter run on the GPU
 * and is only moved along its drift; the short afterglow trails are placed on the CPU while they show.
 */
export class FireflyView extends AnimalView {
  private readonly traceLayer = new Container();
  private readonly bugs = new Container({ label: 'creatures' });
  private readonly halos = new Container();
  private readonly dots = new DotRow(this.traceLayer.addChild(this.motionMesh(glowShape)), trace, colours.trace, tracePulse);
  /** Afterglow dots, a slot of them for each fly. */
  private trail: PlacedDiscs | null = null;
  private frames: FlyFrame[] = [];
  private model: FireflySwarm | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.traceLayer, this.bugs, this.halos);
  }

  protected rebuild(): void {
    this.model = fireflySwarm(this.stroke);
    const flies = this.model?.flies ?? [];
    while (this.frames.length < flies.length) this.frames.push(new FlyFrame(this.bugs, this.motionMesh(glowShape)));
    this.frames.forEach((frame, k) => frame.reset(k < flies.length));
    if ((this.trail?.count ?? 0) < flies.length * afterglow.trail) {
      this.trail?.destroy();
      this.trail = this.halos.addChild(new PlacedDiscs(flies.length * afterglow.trail, colours.afterglow));
    }
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.flies, swarmRule.appear))) return;
    this.dots.place(this.stroke, this.age, this.worldLead);
    const model = this.model;
    if (model) for (let k = 0; k < model.flies.length; k++) this.drawFly(model, this.frames[k], k);
  }

  private drawFly(model: FireflySwarm, frame: FlyFrame, k: number): void {
    const { shape } = frame;
    const fly = model.flies[k];
    const g = growth(this.age, fly.bornAt, swarmRule.appear);
    shape.visible = g > 0;
    if (g <= 0) return;
    const l = this.lifeOf(fly.bornAt);
    const at = fireflyPlaceInto(this.stroke, fly, l, frame.anchor, frame.place);
    const bright = 1 + 0.5 * this.wetAt(at.anchorX, at.anchorY);
    if (!(Math.abs(bright - frame.bright) < 0.005)) {
      frame.bright = bright;
      layFly(frame.mesh, model, fly, bright);
    }
    const z = fly.size * (0.5 + 0.5 * g);
    shape.position.set(at.x, at.y);
    shape.scale.set(z);
    shape.alpha = g;
    this.drawAfterglow(model, fly, frame, k, l, z, g);
  }

  /** The afterglow: up to five fading dots where the fly was over the last 0.6 s, while its flash leaves them. */
  private drawAfterglow(model: FireflySwarm, fly: Firefly, frame: FlyFrame, k: number, l: number, z: number, g: number): void {
    const fade = offsetFade(l);
    const trail = this.trail!;
    for (let j = 0; j < afterglow.trail; j++) {
      const t = l - afterglow.step * (j + 1);
      const q = this.reducedMotion ? 0 : flashWith(fly, model.period, t, t >= 0 ? fade * afterglowFades[j] : 1);
      const slot = k * afterglow.trail + j;
      if (q < afterglow.least) {
        trail.hide(slot);
        continue;
      }
      const past = fireflyPlaceInto(this.stroke, fly, t, frame.anchor, frame.past);
      trail.place(slot, past.x, past.y, z * (1.1 - 0.1 * (j + 1)), q * (1 - (j + 1) / 6) * 0.4 * g);
    }
  }
}
