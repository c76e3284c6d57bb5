import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { destroyOwned } from '../kit/destroyOwned';
import { LineMesh } from '../kit/lineMesh';
import { RingMesh } from '../kit/ringMesh';
import { fillOutline } from '../kit/outlineFill';
import { PieceObjects } from '../kit/pieceObjects';
import { KeyGate, SettleGate } from '../kit/redrawGates';
import { cycle, steppedTime } from '../kit/timing';
import { emptyPond, pondModelOf, type LightStreak, type LilyPad, type PondModel, type ShorePoint, type WaterLily } from './pondModel';
import { WholeWaterView } from './wholeWater';

const spread = { lag: 40, time: 650, settle: 700 };
/** Outlines of the water, bottom first: scale toward the centre, lift, margin along the normal, colour, alpha. */
const waterLooks = [
  { scale: 1, lift: 0, margin: 3.5, colour: 0xe4f4e8, alpha: 0.22 },
  { scale: 1, lift: 0, margin: 0, colour: 0x86c6d6, alpha: 0.62 },
  { scale: 0.62, lift: 0, margin: 0, colour: 0x62a9c0, alpha: 0.2 },
  { scale: 0.74, lift: 2, margin: 0, colour: 0xe2f4f6, alpha: 0.3 },
  { scale: 0.42, lift: 3, margin: 0, colour: 0xf2fbfa, alpha: 0.24 },
];
const shoreLine = { colour: 0xf2fcf8, width: 1.4, alpha: 0.5 };
const streakLook = {
  growTime: 500,
  breathe: 0.15,
  breatheRate: 0.7,
  colour: 0xf2fbfa,
  alpha: 0.42,
  echoAhead: 0.18,
  echoBelow: 3.2,
  echoLength: 0.3,
  echoThickness: 0.6,
  echoAlpha: 0.22,
};
const flash = {
  periodBase: 9,
  periodPhase: 5,
  share: 0.1,
  armBase: 1.5,
  armGrowth: 2.5,
  colour: 0xffffff,
  width: 0.9,
  alpha: 0.8,
};
/** Points round a ring. */
const ringPoints = 40;
/** A ring's pieces: the drop that falls, then the ring and the inner ring it widens into. */
interface RingPieces {
  readonly drop: Graphics;
  readonly outer: RingMesh;
  readonly inner: RingMesh;
}
const ringLook = {
  growTime: 500,
  still: 0.2,
  rest: 0.5,
  drop: 0.035,
  dropHeight: 14,
  dropRadius: 1.2,
  dropAlpha: 0.8,
  spread: 2.2,
  squash: 0.55,
  colour: 0xf2fbf8,
  width: 1.1,
  alpha: 0.7,
  fade: 1.4,
  innerFrom: 0.18,
  innerReach: 0.7,
  innerWidth: 0.8,
  innerAlpha: 0.45,
};
const padLook = {
  growTime: 600,
  overshoot: 1.2,
  bob: 0.5,
  bobRate: 0.8,
  turn: 0.07,
  turnRate: 0.35,
  shadowBelow: 1.3,
  shadowAlong: 1.12,
  shadowAcross: 0.65,
  shadowColour: 0x4a8f98,
  shadowAlpha: 0.2,
  notch: 0.32,
  edgePoints: 15,
  squash: 0.55,
  tones: [0x8ccb94, 0x9ad39a, 0x84c4a0],
  alpha: 0.94,
  edge: 0x5d9f72,
  edgeWidth: 0.8,
  edgeAlpha: 0.55,
  light: { x: -0.25, y: -0.14, rx: 0.45, ry: 0.16, colour: 0xd4efd0, alpha: 0.45 },
};
const lilyLook = {
  growTime: 900,
  least: 0.3,
  growth: 0.7,
  breathe: 0.03,
  breatheRate: 0.9,
  shadowBelow: 1,
  shadowAlong: 1.1,
  shadowAcross: 0.7,
  shadowColour: 0x4a8f98,
  shadowAlpha: 0.16,
  outer: 7,
  inner: 5,
  innerSize: 0.62,
  outerWidth: 0.3,
  innerWidth: 0.34,
  slant: 0.62,
  alpha: 0.95,
  outerColour: 0xf5c4d4,
  outerEdge: 0xe9a3bc,
  edgeWidth: 0.6,
  edgeAlpha: 0.5,
  creamOuter: 0xf6efd8,
  innerColour: 0xfbe0e8,
  creamInner: 0xfdf8e8,
  centreAlong: 0.2,
  centreAcross: 0.14,
  centreColour: 0xf7d77e,
};
/** A petal in its own frame: x along its angle, y across, in units of the size and the petal's width w. */
const petalOutline = [
  [0, 0],
  [0.45, 1],
  [0.8, 0.45],
  [1, 0],
  [0.8, -0.45],
  [0.45, -1],
] as const;
/** Points along a reed's stem. */
const reedPoints = 9;
const reedLook = {
  growTime: 600,
  swayRate: 0.9,
  swayBase: 1.2,
  swayHeight: 0.12,
  driftRate: 0.37,
  drift: 0.8,
  /** Seconds between sway steps: the tips move less than a fifth of a pixel in one. */
  step: 0.07,
  spread: 1.4,
  fan: 0.38,
  shorten: 0.08,
  controlAcross: 0.35,
  controlUp: 0.6,
  colour: 0x7db587,
  width: 1.1,
  alpha: 0.9,
  light: 0xa6d6a2,
  lightWidth: 0.7,
  lightAlpha: 0.8,
  cattail: { below: 1.5, rx: 1.3, ry: 2.7, colour: 0xa68466 },
};

/** A shore outline at a scale toward each point's centre, a lift and a margin, each point spread by its growth. */
function shoreOutline(shore: readonly ShorePoint[], grown: readonly number[], scale: number, lift: number, margin: number): number[] {
  const points: number[] = [];
  shore.forEach((p, i) => {
    const g = grown[i];
    points.push(p.cx + (p.x - p.cx) * scale * g + p.nx * margin * g, p.cy + (p.y - p.cy) * scale * g + p.ny * margin * g - lift * g);
  });
  return points;
}

function padPiece(pad: LilyPad): Graphics {
  const { radius: r, angle } = pad;
  const l = padLook;
  const g = new Graphics()
    .ellipse(0, l.shadowBelow, l.shadowAlong * r, l.shadowAcross * r)
    .fill({ color: l.shadowColour, alpha: l.shadowAlpha });
  const outline = [0, 0];
  for (let k = 0; k < l.edgePoints; k++) {
    const a = angle + l.notch + ((2 * Math.PI - 2 * l.notch) * k) / (l.edgePoints - 1);
    outline.push(r * Math.cos(a), l.squash * r * Math.sin(a));
  }
  g.poly(outline).fill({ color: l.tones[pad.tone], alpha: l.alpha }).stroke({ color: l.edge, width: l.edgeWidth, alpha: l.edgeAlpha });
  return g.ellipse(l.light.x * r, l.light.y * r, l.light.rx * r, l.light.ry * r).fill({ color: l.light.colour, alpha: l.light.alpha });
}

function lilyPiece(lily: WaterLily): Graphics {
  const l = lilyLook;
  const { size } = lily;
  const g = new Graphics()
    .ellipse(0, l.shadowBelow, l.shadowAlong * size, l.shadowAcross * size)
    .fill({ color: l.shadowColour, alpha: l.shadowAlpha });
  const petal = (angle: number, scale: number, w: number) => {
    const cos = Math.cos(angle);
    const sin = Math.sin(angle);
    return petalOutline.flatMap(([u, v]) => {
      const x = u * scale;
      const y = v * w * scale;
      return [x * cos - y * sin, l.slant * (x * sin + y * cos)];
    });
  };
  for (let k = 0; k < l.outer; k++) {
    g.poly(petal(lily.turn + (2 * Math.PI * k) / l.outer, size, l.outerWidth));
    g.fill({ color: lily.cream ? l.creamOuter : l.outerColour, alpha: l.alpha });
    if (!lily.cream) g.stroke({ color: l.outerEdge, width: l.edgeWidth, alpha: l.edgeAlpha });
  }
  for (let k = 0; k < l.inner; k++) g.poly(petal(lily.turn + (2 * Math.PI * (k + 0.5)) / l.inner, l.innerSize * size, l.innerWidth));
  g.fill({ color: lily.cream ? l.creamInner : l.innerColour, alpha: l.alpha });
  return g.ellipse(0, 0, l.centreAlong * size, l.centreAcross * size).fill(l.centreColour);
}

function streakPiece(streak: LightStreak): Graphics {
  const s = streakLook;
  const { length, thickness } = streak;
  return new Graphics()
    .ellipse(0, 0, length / 2, thickness / 2)
    .fill({ color: s.colour, alpha: s.alpha })
    .ellipse(s.echoAhead * length, s.echoBelow * thickness, (s.echoLength * length) / 2, (s.echoThickness * thickness) / 2)
    .fill({ color: s.colour, alpha: s.echoAlpha });
}

/** A pond spreading from the drawn path, with lily pads, water lilies, reeds, light streaks and rings. */

export class PondView extends WholeWaterView {
  private readonly water = new Graphics();
  private readonly sky = new Container();
  private readonly floating = new Container();
  /** Reeds, bottom first: stems and their lights as lines of moving vertices, then cattails moved. */
  private readonly reeds = new Container();
  private reedStems: LineMesh | null = null;
  private reedLights: LineMesh | null = null;
  private readonly reedPoints = new Float64Array(2 * reedPoints);
  private readonly cattails = new PieceObjects(this.reeds, () =>
    new Graphics().ellipse(0, 0, reedLook.cattail.rx, reedLook.cattail.ry).fill(reedLook.cattail.colour),
  );
  private readonly rings = new Container();
  private readonly flashes = new Container();
  private model: PondModel = emptyPond;
  private readonly streaks = new PieceObjects(this.sky, (i) => this.keptPiece(streakPiece(this.model.streaks[i])));
  private readonly pads = new PieceObjects(this.floating, (i) => this.keptPiece(padPiece(this.model.pads[i]), padLook.overshoot));
  private readonly lilies = new PieceObjects(this.floating, (i) => this.keptPiece(lilyPiece(this.model.lilies[i]), 1 + lilyLook.breathe));
  private readonly waterGate = new SettleGate();
  private readonly reedGate = new KeyGate<number>();
  private ringPieces: RingPieces[] = [];
  /** A flash's two arms for every second streak. */
  private flashPieces: { readonly across: Graphics; readonly down: Graphics }[] = [];
  private spreadEnd = 0;
  /** Reeds are drawn every frame while they grow, then once per sway step. */
  private reedsGrownAt = 0;
  private reedsGrowing = true;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.sky.addChild(this.rings, this.flashes);
    this.container.addChild(this.water, this.sky, this.floating, this.reeds);
    this.stillLayers.add(this.water);
  }

  protected rebuild(): void {
    this.model = pondModelOf(this.stroke);
    this.spreadEnd = Math.max(0, ...this.model.shore.map((p) => p.time)) + spread.settle;
    this.reedsGrownAt = Math.max(0, ...this.model.reeds.map((reed) => reed.bornAt)) + reedLook.growTime;
    this.reedsGrowing = true;
    this.makeReeds();
    for (const pieces of [this.streaks, this.pads, this.lilies]) pieces.reset();
    this.dropPieces();
    this.ringPieces = this.model.rings.map(() => ({
      drop: this.rings.addChild(new Graphics().circle(0, 0, ringLook.dropRadius).fill(0xffffff)),
      outer: this.rings.addChild(new RingMesh(1, ringPoints, ringLook.squash, { width: ringLook.width, colour: ringLook.colour })),
      inner: this.rings.addChild(new RingMesh(1, ringPoints, ringLook.squash, { width: ringLook.innerWidth, colour: ringLook.colour })),
    }));
    const arm = (x: number, y: number) =>
      this.flashes.addChild(new Graphics().moveTo(-x, -y).lineTo(x, y).stroke({ color: flash.colour, width: flash.width }));
    this.flashPieces = this.model.streaks.filter((_, i) => i % 2 === 0).map(() => ({ across: arm(1, 0), down: arm(0, 1) }));
    // Streaks lie under the rings and flashes; pads under the lilies.
    this.streaks.grow(this.model.streaks.length);
    this.sky.addChild(this.rings, this.flashes);
    this.pads.grow(this.model.pads.length);
    this.lilies.grow(this.model.lilies.length);
    this.waterGate.unsettle();
  }

  protected drawAt(age: number, t: number): void {
    if (this.motionChanged) {
      this.waterGate.unsettle();
      this.reedsGrowing = true;
    }
    if (this.waterGate.open) {
      this.drawWater(age);
      if (age >= this.spreadEnd) this.waterGate.settle();
    }
    this.placeStreaks(age, t);
    this.placeFlashes(age, t);
    this.placeRings(age, t);
    this.placeFloating(age, t);
    const swayTime = steppedTime(t, reedLook.step);
    const swayed = this.reedGate.changed(swayTime);
    if (swayed || this.reedsGrowing) {
      this.drawReeds(age, swayTime);
      this.reedsGrowing = age < this.reedsGrownAt;
    }
  }

  private drawWater(age: number): void {
    const { shore } = this.model;
    this.water.clear();
    if (shore.length < 3) return;
    const grown = shore.map((p) => easeOutCubic(clamp((age - p.time - spread.lag) / spread.time)));
    for (const look of waterLooks) {
      fillOutline(this.water, shoreOutline(shore, grown, look.scale, look.lift, look.margin), { color: look.colour, alpha: look.alpha });
    }
    this.water
      .poly(shoreOutline(shore, grown, 1, 0, 0), true)
      .stroke({ color: shoreLine.colour, width: shoreLine.width, alpha: shoreLine.alpha });
  }

  private placeStreaks(age: number, t: number): void {
    const s = streakLook;
    const { streaks } = this.model;
    for (let i = 0; i < streaks.length; i++) {
      const streak = streaks[i];
      const piece = this.streaks.all[i];
      const g = easeOutCubic(clamp((age - streak.bornAt) / s.growTime));
      piece.visible = g > 0;
      if (g <= 0) continue;
      piece.position.set(streak.x + streak.travel * Math.sin(t * streak.rate + streak.phase), streak.y);
      piece.scale.set(g, 1);
      piece.alpha = g * (1 - s.breathe + s.breathe * Math.sin(s.breatheRate * t + streak.phase));
    }
  }

  /** Every second streak flashes a white cross at its right end now and then; never under reduced motion. */
  private placeFlashes(age: number, t: number): void {
    const { streaks } = this.model;
    for (let i = 0; i < streaks.length; i += 2) {
      const streak = streaks[i];
      const { across, down } = this.flashPieces[i / 2];
      const g = easeOutCubic(clamp((age - streak.bornAt) / streakLook.growTime));
      const fraction = cycle(t / (flash.periodBase + flash.periodPhase * cycle(streak.phase, 1)) + streak.phase, 1);
      const shown = !this.reducedMotion && g > 0 && fraction < flash.share;
      across.visible = down.visible = shown;
      if (!shown) continue;
      const e = Math.sin((Math.PI * fraction) / flash.share) * g;
      const x = this.streaks.all[i].x + (streak.length / 2) * g;
      const arm = flash.armBase + flash.armGrowth * e;
      across.position.set(x, streak.y);
      across.scale.set(arm, 1);
      down.position.set(x, streak.y);
      down.scale.set(1, arm);
      across.alpha = down.alpha = flash.alpha * e;
    }
  }

  /** Rings widening where a drop fell, and the drop before them. */
  private placeRings(age: number, t: number): void {
    const l = ringLook;
    const { rings } = this.model;
    for (let k = 0; k < rings.length; k++) {
      const ring = rings[k];
      const { drop, outer, inner } = this.ringPieces[k];
      const q = this.reducedMotion ? l.still : cycle((1000 * t) / ring.period + ring.phase, 1);
      const active = age > ring.bornAt && (this.reducedMotion || q < l.rest);
      const falling = active && q < l.drop && !this.reducedMotion;
      const s = q / l.rest;
      drop.visible = falling;
      outer.visible = active && !falling;
      inner.visible = outer.visible && s >= l.innerFrom;
      if (!active) continue;
      const a = clamp((age - ring.bornAt) / l.growTime);
      if (falling) {
        const e = 1 - q / l.drop;
        drop.position.set(ring.x, ring.y - l.dropHeight * e * e);
        drop.alpha = l.dropAlpha * a;
        continue;
      }
      const fade = (1 - s) ** l.fade * a;
      const radius = ring.reach * (1 - (1 - s) ** l.spread);
      outer.layRing(0, ring.x, ring.y, radius);
      outer.alpha = l.alpha * fade;
      if (!inner.visible) continue;
      const u = clamp((s - l.innerFrom) / (1 - l.innerFrom));
      const reach = l.innerReach * ring.reach * (1 - (1 - u) ** l.spread);
      inner.layRing(0, ring.x, ring.y, reach);
      inner.alpha = l.innerAlpha * fade;
    }
  }

  private dropPieces(): void {
    for (const layer of [this.rings, this.flashes]) for (const child of [...layer.children]) destroyOwned(child);
  }

  protected override release(): void {
    this.dropPieces();
  }

  private placeFloating(age: number, t: number): void {
    const { pads, lilies } = this.model;
    for (let i = 0; i < pads.length; i++) {
      const pad = pads[i];
      const piece = this.pads.all[i];
      const g = clamp((age - pad.bornAt) / padLook.growTime);
      piece.visible = g > 0;
      if (g <= 0) continue;
      piece.position.set(pad.x, pad.y + padLook.bob * Math.sin(padLook.bobRate * t + pad.phase));
      piece.rotation = padLook.turn * Math.sin(padLook.turnRate * t + pad.phase);
      piece.scale.set(Math.max(0.001, easeOutBack(g, padLook.overshoot)));
    }
    for (let i = 0; i < lilies.length; i++) {
      const lily = lilies[i];
      const piece = this.lilies.all[i];
      const g = clamp((age - lily.bornAt) / lilyLook.growTime);
      piece.visible = g > 0;
      if (g <= 0) continue;
      piece.position.set(lily.x, lily.y);
      piece.scale.set(
        (lilyLook.least + lilyLook.growth * easeOutCubic(g)) * (1 + lilyLook.breathe * Math.sin(lilyLook.breatheRate * t + lily.phase)),
      );
      piece.alpha = clamp(3 * g);
    }
  }

  /** Lines for every stem and every second stem's light, and a cattail for each reed that has one. */
  private makeReeds(): void {
    this.cattails.reset();
    this.reedStems?.destroy();
    this.reedLights?.destroy();
    const l = reedLook;
    let stems = 0;
    let lights = 0;
    let tails = 0;
    for (const reed of this.model.reeds) {
      stems += reed.stems;
      if (reed.stems > 1) lights++;
      if (reed.cattail) tails++;
    }
    this.reedStems = this.reeds.addChild(
      new LineMesh(stems, reedPoints, { width: l.width, colour: l.colour, alpha: l.alpha, ends: 'square' }),
    );
    this.reedLights = this.reeds.addChild(
      new LineMesh(lights, reedPoints, { width: l.lightWidth, colour: l.light, alpha: l.lightAlpha, ends: 'square' }),
    );
    this.cattails.grow(tails);
  }

  /** Lays `line` of `mesh` along the quadratic curve from (bx, by) through control (cx, cy) to (tx, ty). */
  private layCurve(mesh: LineMesh, line: number, bx: number, by: number, cx: number, cy: number, tx: number, ty: number): void {
    const xy = this.reedPoints;
    for (let j = 0; j < reedPoints; j++) {
      const u = j / (reedPoints - 1);
      const a = (1 - u) * (1 - u);
      const b = 2 * u * (1 - u);
      const c = u * u;
      xy[2 * j] = a * bx + b * cx + c * tx;
      xy[2 * j + 1] = a * by + b * cy + c * ty;
    }
    mesh.lay(line, xy);
  }

  private drawReeds(age: number, t: number): void {
    const l = reedLook;
    const stems = this.reedStems!;
    const lights = this.reedLights!;
    let stem = 0;
    let light = 0;
    let tail = 0;
    for (const reed of this.model.reeds) {
      const grown = easeOutCubic(clamp((age - reed.bornAt) / l.growTime));
      const shown = grown > 0;
      const cattail = reed.cattail ? this.cattails.all[tail++] : null;
      if (cattail && cattail.visible !== shown) cattail.visible = shown;
      if (!shown) {
        for (let k = 0; k < reed.stems; k++) stems.hide(stem++);
        if (reed.stems > 1) lights.hide(light++);
        continue;
      }
      const h = reed.height * grown;
      const sway =
        Math.sin(l.swayRate * t + reed.phase) * (l.swayBase + l.swayHeight * h) + l.drift * Math.sin(l.driftRate * t + 2 * reed.phase);
      for (let k = 0; k < reed.stems; k++) {
        const o = k - (reed.stems - 1) / 2;
        const bx = reed.x + l.spread * o;
        const angle = reed.lean + l.fan * o;
        const tx = bx + Math.sin(angle) * h + sway;
        const ty = reed.y - Math.cos(angle) * h * (1 - l.shorten * k);
        const cx = bx + l.controlAcross * (tx - bx);
        const cy = reed.y + l.controlUp * (ty - reed.y);
        this.layCurve(stems, stem++, bx, reed.y, cx, cy, tx, ty);
        if (k === 1) this.layCurve(lights, light++, bx, reed.y, cx, cy, tx, ty);
        if (k === 0 && cattail) cattail.position.set(tx, ty + l.cattail.below);
      }
    }
  }
}
