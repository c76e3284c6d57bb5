import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, strokeLength, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { growth, meanOf } from '../kit/timing';
import { AnimalView, lastGrownAt } from './animalView';
import { StrokeCursor } from './strokeCursor';
import { DotRow, type DotLook } from './dotRow';
import type { Print } from './traces';
import { oval } from './rig';
import { tintTo } from '../kit/tint';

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

/** A firefly drawn once in its sizes, facing right: a wing that flutters, body, head and a lantern tinted as it glows. */
class FireflyShape extends Container {
  readonly wing = oval(1.5, 0.45, colours.wing, 0.5);
  readonly lantern = oval(1, 0.72, 0xffffff);

  constructor() {
    super();
    this.addChild(this.wing);
    this.addChild(oval(1.1, 0.75, colours.body, 0.95));
    this.addChild(oval(0.55, 0.55, colours.body, 0.95)).position.set(1.1, -0.1);
    this.addChild(this.lantern).position.set(-1.2, 0.15);
  }
}

/** A fly's glow: four halo circles (scaled with the glow) and a core, drawn once. */
class FireflyGlow extends Container {
  readonly halo = new Graphics();
  readonly core = oval(0.85, 0.85, colours.core);
  readonly trail: Graphics[];
  /** The fly's place now and along its afterglow, and the cursor that finds its anchor. */
  readonly place: FlyPlace = { x: 0, y: 0, anchorX: 0, anchorY: 0 };
  readonly past: FlyPlace = { x: 0, y: 0, anchorX: 0, anchorY: 0 };
  readonly anchor = new StrokeCursor();
  /** The glow the lantern was last tinted for. */
  lit = Number.NaN;

  constructor(trailLayer: Container) {
    super();
    for (let j = 4; j >= 1; j--) this.halo.circle(0, 0, 1.4 + 1.6 * j).fill({ color: colours.halo, alpha: 0.06 });
    this.addChild(this.halo, this.core);
    this.trail = Array.from({ length: afterglow.trail }, () => trailLayer.addChild(oval(1, 1, colours.afterglow)));
  }
}

/** A drifting swarm of fireflies whose lanterns pulse each on its own beat at first and fall into step within a minute. */
export class FireflyView extends AnimalView {
  private readonly traceLayer = new Container();
  private readonly bugs = new Container({ label: 'creatures' });
  private readonly halos = new Container();
  private readonly trails = new Container();
  private readonly glows = new Container();
  private readonly dots = new DotRow(this.traceLayer, trace, colours.trace);
  private readonly shapes: FireflyShape[] = [];
  private readonly lights: FireflyGlow[] = [];
  private model: FireflySwarm | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.halos.addChild(this.trails, this.glows);
    this.container.addChild(this.traceLayer, this.bugs, this.halos);
  }

  protected rebuild(): void {
    this.model = fireflySwarm(this.stroke);
    const count = this.model?.flies.length ?? 0;
    while (this.shapes.length < count) {
      this.shapes.push(this.bugs.addChild(new FireflyShape()));
      this.lights.push(this.glows.addChild(new FireflyGlow(this.trails)));
    }
    for (let i = count; i < this.shapes.length; i++) this.hide(i);
  }

  private readonly dotLook = (at: Print, shown: DotLook): void => {
    shown.radius = 0.9;
    shown.alpha = 0.12 + 0.3 * (this.reducedMotion ? 0.5 : 0.5 + 0.5 * Math.sin(1.3 * this.worldSeconds + 0.37 * at.distance));
  };

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.flies, swarmRule.appear))) return;
    this.dots.place(this.stroke, this.age, this.dotLook);
    const model = this.model;
    if (model) for (let k = 0; k < model.flies.length; k++) this.drawFly(model, model.flies[k], k);
  }

  private hide(k: number): void {
    this.shapes[k].visible = false;
    this.lights[k].visible = false;
    for (const dot of this.lights[k].trail) dot.visible = false;
  }

  private drawFly(model: FireflySwarm, fly: Firefly, k: number): void {
    const g = growth(this.age, fly.bornAt, swarmRule.appear);
    if (g <= 0) return this.hide(k);
    const shape = this.shapes[k];
    const light = this.lights[k];
    const l = this.lifeOf(fly.bornAt);
    const at = fireflyPlaceInto(this.stroke, fly, l, light.anchor, light.place);
    const w = this.wetAt(at.anchorX, at.anchorY);
    const fade = offsetFade(l);
    const glow = (this.reducedMotion ? 0.55 : flashWith(fly, model.period, l, fade)) * (1 + 0.5 * w);
    const z = fly.size * (0.5 + 0.5 * g);
    const flutter = this.reducedMotion ? 0.5 : 0.5 + 0.5 * Math.sin(70 * l + fly.phase[0]);
    shape.visible = true;
    shape.position.set(at.x, at.y);
    shape.scale.set(z);
    shape.alpha = g;
    shape.wing.position.set(-0.4, -(0.7 + 0.5 * flutter));
    if (glow !== light.lit) {
      light.lit = glow;
      tintTo(shape.lantern, mixColour(colours.dark, colours.lit, clamp(glow)));
    }
    for (let j = 0; j < light.trail.length; j++) {
      const dot = light.trail[j];
      const t = l - afterglow.step * (j + 1);
      const q = this.reducedMotion ? 0 : flashWith(fly, model.period, t, t >= 0 ? fade * afterglowFades[j] : 1);
      dot.visible = q >= afterglow.least;
      if (!dot.visible) continue;
      const past = fireflyPlaceInto(this.stroke, fly, t, light.anchor, light.past);
      dot.position.set(past.x, past.y);
      dot.scale.set(z * (1.1 - 0.1 * (j + 1)));
      dot.alpha = q * (1 - (j + 1) / 6) * 0.4 * g;
    }
    light.visible = glow > 0.02;
    if (!light.visible) return;
    light.position.set(at.x - 1.2 * z, at.y + 0.15 * z);
    light.halo.scale.set(z * (0.6 + 0.4 * glow));
    light.halo.alpha = glow * g;
    light.core.scale.set(z);
    light.core.alpha = Math.min(1, glow) * g;
  }
}
