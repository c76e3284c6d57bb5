import { Container, Graphics } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { starShape } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { ValuesGate } from '../kit/redrawGates';
import { swayAbout } from '../plant-wood-fire-wind/plantLayer';
import { layPosed, shapesOf } from './restingMetal';

const most = 60;
const sizeModel = { base: 8, pressure: 6.5, slow: 5.5, spacing: 2.9, spacingBase: 3, spacingFast: 2, heaviest: 12 };
const anchorModel = { tilt: 0.1, rockBase: 0.2, rockRandom: 0.12, ropeBase: 3.1, ropeRandom: 0.9 };
/** The anchor's parts in sizes, upright on its place (y down). */
const shape = {
  ring: { y: -1.58, radius: 0.38 },
  top: -1.96,
  stock: { y: -0.82, half: 0.85, knob: 0.17 },
  shank: { top: -1.2, bottom: 1.25, topHalf: 0.11, bottomHalf: 0.15 },
  arms: { cy: 0.3, radius: 0.95, from: 0.06 * Math.PI, to: 0.94 * Math.PI, points: 14 },
  fluke: 0.32,
};
const look = {
  body: 0x8497b0,
  warm: 0x9bb0c4,
  cool: 0x8e9bb4,
  share: 0.35,
  outline: 0x586a85,
  highlight: 0xe6eff9,
  rope: 0xdcc593,
  ropeShade: 0xa08857,
  knot: 0xf6e9c8,
  shadow: 0x4d4a58,
  halo: { width: 3, alpha: 0.18 },
};
const fall = { base: 400, weight: 100, heightSizes: 4, heightPx: 26, fade: 110, wobble: 0.05, wobbleRate: 60 };
const bounces = [
  { time: 240, height: 1.15 },
  { time: 160, height: 0.35 },
];
const bounce = { base: 1.3, weight: 0.7, squashX: 0.07, squashY: 0.1, firstDecay: 60, secondShare: 0.5, secondDecay: 50 };
const rocking = { rate: 4.6, sway: 0.03, swayRate: 0.9, growTime: 700 };
const ropeLook = { coil: 700, points: 10, width: 0.16, least: 1.2, swing: 0.25, swingRate: 0.012 };
const glintLook = { rate: 0.6, step: 2.3, power: 14, size: 4, least: 0.02 };

export interface Anchor {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly weight: number;
  readonly tilt: number;
  readonly rock: number;
  readonly side: number;
  readonly rope: number;
  readonly phase: number;
  readonly tone: number;
  readonly bornAt: number;
}

export interface AnchorsModel {
  readonly phase: number;
  readonly anchors: readonly Anchor[];
}

const emptyAnchors: AnchorsModel = { phase: 0, anchors: [] };

const sizeOf = (pressure: number, speed: number) =>
  sizeModel.base + sizeModel.pressure * clamp(pressure) + sizeModel.slow * (1 - clamp(speed));

/** Ship anchors along the path, heavier where the pen pressed and went slowly. */
export function anchorsModelOf(stroke: StrokeRecord): AnchorsModel {
  if (stroke.points.length === 0) return emptyAnchors;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const m = anchorModel;
  const anchors = resampleStroke(stroke, (s) => {
    const size = sizeOf(s.pressure, s.speed);
    return sizeModel.spacing * size + sizeModel.spacingBase + sizeModel.spacingFast * size * clamp(s.speed) ** 2;
  })
    .slice(0, most)
    .map((s) => {
      const size = sizeOf(s.pressure, s.speed);
      return {
        x: s.x,
        y: s.y,
        size,
        weight: clamp((size - sizeModel.base) / sizeModel.heaviest),
        tilt: m.tilt * (r() - 0.5),
        rock: m.rockBase + m.rockRandom * r(),
        side: r() < 0.5 ? -1 : 1,
        rope: m.ropeBase + m.ropeRandom * r(),
        phase: 2 * Math.PI * r(),
        tone: r(),
        bornAt: s.time,
      };
    });
  return { phase, anchors };
}

/** The fall time of an anchor: 400 ms for the lightest, 300 for the heaviest. */
export function fallTime(anchor: Anchor): number {
  return fall.base - fall.weight * anchor.weight;
}

/** How high an anchor is above its place t ms after it was dropped, with the squash of its landings. */
export function anchorHeight(anchor: Anchor, t: number): { height: number; squash: number; landed: number } {
  const s = anchor.size;
  const f = fallTime(anchor);
  if (t < f) return { height: (fall.heightSizes * s + fall.heightPx) * (1 - (t / f) ** 2), squash: 0, landed: -1 };
  const since = t - f;
  const l = bounce.base - bounce.weight * anchor.weight;
  let height = 0;
  let start = 0;
  for (const b of bounces) {
    const u = (since - start) / b.time;
    if (u >= 0 && u < 1) height = b.height * s * l * 4 * u * (1 - u);
    start += b.time;
  }
  const first = Math.exp(-since / bounce.firstDecay);
  const second = since > bounces[0].time ? bounce.secondShare * Math.exp(-(since - bounces[0].time) / bounce.secondDecay) : 0;
  return { height, squash: Math.max(first, second), landed: since };
}

function toneOf(anchor: Anchor): number {
  return mixColour(look.body, anchor.tone < 0.5 ? look.warm : look.cool, look.share);
}

/** The anchor drawn once, upright about its place, in canvas pixels. */
function anchorPiece(anchor: Anchor): Graphics {
  const s = anchor.size;
  const g = new Graphics();
  const arm = Math.max(2, 0.27 * s);
  const ringWidth = 0.15 * s;
  const a = shape.arms;
  const armPoints: number[] = [];
  for (let k = 0; k <= a.points; k++) {
    const angle = a.from + ((a.to - a.from) * k) / a.points;
    armPoints.push(a.radius * s * Math.cos(angle), (a.cy + a.radius * Math.sin(angle)) * s);
  }
  const tip = (k: number) => [armPoints[2 * k], armPoints[2 * k + 1]] as const;
  const flukes = [tip(0), tip(a.points)].map(([x, y]) => {
    const out = Math.sign(x);
    return [x, y, x + out * shape.fluke * s, y - 0.55 * s, x - out * 0.12 * s, y - 0.3 * s];
  });
  const sh = shape.shank;
  const shank = [
    -sh.topHalf * s,
    sh.top * s,
    sh.topHalf * s,
    sh.top * s,
    sh.bottomHalf * s,
    sh.bottom * s,
    -sh.bottomHalf * s,
    sh.bottom * s,
  ];
  const body = toneOf(anchor);
  const paint = (colour: number, grow: number, alpha = 1) => {
    const style = { color: colour, alpha };
    g.circle(0, shape.ring.y * s, shape.ring.radius * s).stroke({ ...style, width: ringWidth + 2 * grow });
    g.moveTo(-shape.stock.half * s, shape.stock.y * s)
      .lineTo(shape.stock.half * s, shape.stock.y * s)
      .stroke({ ...style, width: 0.16 * s + 2 * grow, cap: 'round' });
    for (const side of [-1, 1]) g.circle(side * shape.stock.half * s, shape.stock.y * s, shape.stock.knob * s + grow).fill(style);
    g.poly(shank).fill(style);
    if (grow > 0) g.poly(shank).stroke({ ...style, width: 2 * grow });
    g.moveTo(armPoints[0], armPoints[1]);
    for (let k = 2; k < armPoints.length; k += 2) g.lineTo(armPoints[k], armPoints[k + 1]);
    g.stroke({ ...style, width: arm + 2 * grow, cap: 'round', join: 'round' });
    for (const fluke of flukes) {
      g.poly(fluke).fill(style);
      if (grow > 0) g.poly(fluke).stroke({ ...style, width: 2 * grow, join: 'round' });
    }
  };
  paint(0xffffff, look.halo.width / 2, look.halo.alpha);
  paint(look.outline, 0.6);
  paint(body, 0);
  g.moveTo(-0.05 * s, sh.top * s)
    .lineTo(-0.08 * s, 0.9 * s)
    .stroke({ color: look.highlight, width: Math.max(0.6, 0.05 * s), alpha: 0.8 });
  g.arc(0, shape.ring.y * s, shape.ring.radius * s, 1.05 * Math.PI, 1.5 * Math.PI).stroke({
    color: look.highlight,
    width: 0.5 * ringWidth,
    alpha: 0.8,
  });
  return g;
}

/** The rope from the ring: straight up while falling, then coiled to its side over 700 ms. */
function ropePoints(anchor: Anchor, coil: number, swing: number): number[] {
  const s = anchor.size;
  const points: number[] = [];
  const [p0, p1, p2, p3] = [
    [0, shape.top],
    [0, -3.1],
    [2.3 * anchor.side, -3.1],
    [1.7 * anchor.side, -0.5],
  ];
  for (let k = 0; k < ropeLook.points; k++) {
    const u = k / (ropeLook.points - 1);
    const v = 1 - u;
    const cx = v ** 3 * p0[0] + 3 * v * v * u * p1[0] + 3 * v * u * u * p2[0] + u ** 3 * p3[0];
    const cy = v ** 3 * p0[1] + 3 * v * v * u * p1[1] + 3 * v * u * u * p2[1] + u ** 3 * p3[1];
    const sx = swing * u * u * anchor.rope;
    const sy = shape.top - u * anchor.rope;
    points.push(s * (sx + (cx - sx) * coil), s * (sy + (cy - sy) * coil));
  }
  return points;
}

function drawRope(g: Graphics, anchor: Anchor, points: readonly number[]): void {
  const width = Math.max(ropeLook.least, ropeLook.width * anchor.size);
  for (const [colour, w] of [
    [look.ropeShade, width + 0.8],
    [look.rope, width],
  ] as const) {
    g.moveTo(points[0], points[1]);
    for (let k = 2; k < points.length; k += 2) g.lineTo(points[k], points[k + 1]);
    g.stroke({ color: colour, width: w, cap: 'round', join: 'round' });
  }
  for (let k = 2; k < points.length - 2; k += 2) {
    g.moveTo(points[k] - 0.4 * width, points[k + 1] - 0.4 * width)
      .lineTo(points[k] + 0.4 * width, points[k + 1] + 0.4 * width)
      .stroke({ color: look.ropeShade, width: 0.5 });
  }
  const end = points.length - 2;
  g.circle(points[end], points[end + 1], 0.9 * width).fill(look.knot);
  g.circle(0, shape.ring.y * anchor.size - shape.ring.radius * anchor.size, 0.7 * width).fill(look.outline);
}

interface AnchorParts {
  readonly group: Container;
  readonly shadow: Graphics;
  readonly rope: Graphics;
  /** The rope stands coiled and is drawn no more. */
  coiled: boolean;
}

/** An anchor rests once its rocking after the bounces has died away (ms after it lands). */
const restAfter = 6000;
const star = starShape();

/** The gentle rocking of a resting anchor about its place, which the kit's program runs. */
export const rockLook = (anchor: Anchor) => swayAbout(anchor.x, anchor.y, rocking.sway, rocking.swayRate, anchor.phase);

/**
 * Ship anchors dropped from above that bounce, rock and coil their ropes. An anchor at rest is
 * laid into a motion mesh, where the kit's program rocks it and glints it; one still falling,
 * bouncing or coiling its rope is drawn once and moved.
 */
export class AnchorView extends LivingView {
  private readonly resting = this.motionMesh();
  private readonly shapes = new Container();
  private readonly glints = this.motionMesh(star);
  private model: AnchorsModel = emptyAnchors;
  private parts: (AnchorParts | null)[] = [];
  private readonly rested = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.resting, this.shapes, this.glints);
  }

  private anchorGroup(i: number): AnchorParts {
    const anchor = this.model.anchors[i];
    const group = new Container();
    const shadow = new Graphics().ellipse(0, 0, 1.1 * anchor.size, 0.25 * anchor.size).fill({ color: look.shadow, alpha: 0.22 });
    shadow.position.set(0, shape.shank.bottom * anchor.size);
    const body = new Container();
    const rope = new Graphics();
    body.addChild(rope, anchorPiece(anchor));
    group.addChild(shadow, body);
    this.shapes.addChild(group);
    return { group, shadow, rope, coiled: false };
  }

  protected rebuild(): void {
    this.model = anchorsModelOf(this.stroke);
    for (let i = 0; i < this.parts.length; i++) this.dropLive(i);
    this.parts = this.model.anchors.map(() => null);
    this.rested.always();
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const { age, ambient: t, reducedMotion } = this;
    const { anchors } = this.model;
    let resting = 0;
    for (let k = 0; k < anchors.length; k++) {
      const anchor = anchors[k];
      const since = reducedMotion ? Infinity : age - anchor.bornAt;
      if (since < 0) {
        this.dropLive(k);
        continue;
      }
      const { height, squash, landed } = Number.isFinite(since) ? anchorHeight(anchor, since) : { height: 0, squash: 0, landed: Infinity };
      if (landed >= restAfter) {
        resting++;
        this.dropLive(k);
        continue;
      }
      const parts = (this.parts[k] ??= this.anchorGroup(k));
      const { group, shadow, rope } = parts;
      const body = group.children[1];
      const s = anchor.size;
      const l = bounce.base - bounce.weight * anchor.weight;
      const seconds = landed / 1000;
      const rock =
        landed < 0
          ? fall.wobble * Math.sin(since / fall.wobbleRate + anchor.phase)
          : anchor.rock * l * Math.exp(-seconds) * Math.sin(rocking.rate * seconds) +
            rocking.sway * Math.sin(rocking.swayRate * t + anchor.phase) * clamp(landed / rocking.growTime);
      group.position.set(anchor.x, anchor.y);
      body.position.set(0, -height);
      body.rotation = anchor.tilt + rock;
      body.scale.set(1 + bounce.squashX * squash, 1 - bounce.squashY * squash);
      group.alpha = clamp(since / fall.fade);
      const near = 1 / (1 + height / (3 * s));
      shadow.scale.set(near);
      shadow.alpha = near;
      const coil = landed < 0 ? 0 : smoothstep(clamp(landed / ropeLook.coil));
      if (!parts.coiled) {
        const swing = coil < 1 ? ropeLook.swing * Math.sin(since * ropeLook.swingRate + anchor.phase) : 0;
        drawRope(rope.clear(), anchor, ropePoints(anchor, coil, swing));
        parts.coiled = coil >= 1;
      }
    }
    if (this.rested.changed(resting, reducedMotion)) this.layResting();
  }

  /** Lays the resting anchors, their ropes coiled, with their glints (anchors rest in the order they drop). */
  private layResting(): void {
    const { anchors } = this.model;
    this.resting.begin();
    this.glints.begin();
    for (let k = 0; k < anchors.length; k++) {
      const anchor = anchors[k];
      const since = this.reducedMotion ? Infinity : this.age - anchor.bornAt;
      if (!(since >= 0 && anchorHeight(anchor, since).landed >= restAfter)) continue;
      const s = anchor.size;
      const pose = { x: anchor.x, y: anchor.y, rotation: anchor.tilt };
      const shadow = new Graphics().ellipse(0, 0, 1.1 * s, 0.25 * s).fill({ color: look.shadow, alpha: 0.22 });
      layPosed(this.resting, shapesOf(shadow), { x: anchor.x, y: anchor.y + shape.shank.bottom * s });
      const rope = new Graphics();
      drawRope(rope, anchor, ropePoints(anchor, 1, 0));
      const rock = rockLook(anchor);
      layPosed(this.resting, shapesOf(rope), pose, rock);
      layPosed(this.resting, shapesOf(anchorPiece(anchor)), pose, rock);
      const px = k % 2 === 1 ? -0.3 * shape.ring.radius * s : -0.95 * s;
      const py = k % 2 === 1 ? shape.ring.y * s - 0.8 * shape.ring.radius * s : 0.15 * s;
      const cos = Math.cos(anchor.tilt);
      const sin = Math.sin(anchor.tilt);
      this.glints.add(anchor.x + px * cos - py * sin, anchor.y + px * sin + py * cos, 0xffffff, 1, {
        motion: 'glint',
        rate: glintLook.rate,
        phase: anchor.phase + glintLook.step * k,
        power: glintLook.power,
        from: glintLook.least,
        sizeBase: 0,
        sizeGrowth: glintLook.size,
      });
    }
    this.resting.end();
    this.glints.end();
  }

  private dropLive(k: number): void {
    this.parts[k]?.group.destroy({ children: true });
    this.parts[k] = null;
  }
}
