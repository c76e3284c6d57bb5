import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { starShape } from '../kit/drawing';
import { stillLook } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { swayAbout } from '../plant-wood-fire-wind/plantLayer';
import { glintStarLook, layPosed, shapesOf } from './restingMetal';

const most = 140;
const tapBelow = 12;
const lengthModel = { base: 28, pressure: 20, slow: 14, tap: 1.2, randomBase: 0.86, random: 0.3, spacing: 0.95, across: 0.8 };
const keyModel = {
  ornatePressure: 0.8,
  ornateSlow: 0.5,
  ornateLess: 0.05,
  ornateRandom: 0.22,
  fourTeeth: 0.5,
  fourChance: 0.35,
  tallTooth: 0.5,
  toothBase: 0.38,
  toothRandom: 0.2,
  lowTooth: 0.3,
  turn: 2.4,
  turnBack: 0.4,
  turnQuarter: 0.55,
  trefoil: 0.55,
  collars: 0.45,
  gem: 0.72,
  spinBase: 0.35,
  spinRandom: 0.35,
  glintBase: 5,
  glintRandom: 6,
  sparkleChance: 0.3,
  hangChance: 0.16,
  tapAbove: 14,
  delay: 40,
};
const arrival = { time: 700, decay: 6, rate: 9, grow: 0.4, fall: 0.35, fade: 5 };
const hangSwing = { base: 0.05, extra: 0.3, decay: 1800, rate: 2.1 };
const look = {
  body: 0xe0a945,
  gold: 0xf7d36e,
  darkTone: 0x8a5524,
  darkShare: 0.65,
  light: 0xfff6cf,
  gem: 0xe6f3fa,
  shadow: { colour: 0x5a4632, x: 1.3, y: 2, alpha: 0.16 },
  outline: 1.2,
  bow: 0.165,
  trefoilBow: 0.15,
  bowRing: 0.78,
  shaftLeast: 1.7,
  shaft: 0.07,
  tooth: 0.19,
  ringRadius: 3.2,
};
const glintLook = { share: 0.12, dot: 1.6, star: 4.5 };

export interface CastKey {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly ornate: number;
  readonly teeth: readonly number[];
  readonly angle: number;
  readonly trefoil: boolean;
  readonly collars: number;
  readonly gold: number;
  readonly spin: number;
  readonly phase: number;
  readonly glintPeriod: number;
  readonly sparkle: boolean;
  readonly hanging: boolean;
  readonly bornAt: number;
}

export interface KeysModel {
  readonly phase: number;
  readonly keys: readonly CastKey[];
}

const emptyKeys: KeysModel = { phase: 0, keys: [] };

const lengthOf = (pressure: number, speed: number) => lengthModel.base + lengthModel.pressure * pressure + lengthModel.slow * (1 - speed);

/** Cast keys along the path, some hanging from rings; a tap is one key hanging above the point. */
export function keysModelOf(stroke: StrokeRecord): KeysModel {
  const first = stroke.points[0];
  if (!first) return emptyKeys;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const m = keyModel;
  const tap = strokeLength(stroke) - first.distance < tapBelow;
  const key = (x: number, y: number, pressure: number, speed: number, pathAngle: number, hanging: boolean, bornAt: number): CastKey => {
    const length = lengthOf(pressure, speed) * (tap ? lengthModel.tap : lengthModel.randomBase + lengthModel.random * r());
    const ornate = clamp(m.ornatePressure * pressure + m.ornateSlow * (1 - speed) - m.ornateLess + m.ornateRandom * (r() - 0.5));
    const count = r() < m.fourChance || ornate > m.fourTeeth ? 4 : 3;
    const teeth = Array.from({ length: count }, () => (r() < m.tallTooth ? 1 : m.toothBase + m.toothRandom * r()));
    teeth[Math.min(count - 1, Math.floor(r() * count))] = m.lowTooth;
    teeth[Math.min(count - 1, Math.floor(r() * count))] = 1;
    const h = r();
    const angle = pathAngle + m.turn * (r() - 0.5) + (h < m.turnBack ? Math.PI : h < m.turnQuarter ? Math.PI / 2 : 0);
    return {
      x,
      y,
      length,
      ornate,
      teeth,
      angle,
      trefoil: ornate > m.trefoil,
      collars: ornate > m.collars ? 2 : 1,
      gold: r(),
      spin: (r() < 0.5 ? -1 : 1) * (m.spinBase + m.spinRandom * r()),
      phase: 2 * Math.PI * r(),
      glintPeriod: m.glintBase + m.glintRandom * r(),
      sparkle: r() < m.sparkleChance,
      hanging,
      bornAt,
    };
  };
  if (tap) return { phase, keys: [key(first.x, first.y - m.tapAbove, first.pressure, first.speed, 0, true, first.time + m.delay)] };
  const keys = resampleStroke(stroke, (s) => lengthModel.spacing * lengthOf(s.pressure, s.speed))
    .slice(0, most)
    .map((s) => {
      const across = (r() - 0.5) * lengthModel.across * lengthOf(s.pressure, s.speed);
      const hanging = r() < m.hangChance;
      const nx = -Math.sin(s.angle);
      const ny = Math.cos(s.angle);
      return key(s.x + nx * across, s.y + ny * across, s.pressure, s.speed, s.angle, hanging, s.time + m.delay);
    });
  return { phase, keys };
}

function tonesOf(key: CastKey) {
  const body = mixColour(look.body, look.gold, key.gold);
  return { body, dark: mixColour(body, look.darkTone, look.darkShare) };
}

/** How far along a key its bow's centre sits, and the bow's size. */
function bowOf(key: CastKey): { at: number; c: number } {
  const c = bowReach(key);
  return { at: c, c };
}

/** How far the bow reaches along the key. */
function bowReach(key: CastKey): number {
  return (key.trefoil ? look.trefoilBow : look.bow) * key.length;
}

/**
 * A key drawn once in its own frame: x from the bow (at 0) to the tip, teeth below (+y). The
 * shadow is offset for the pose it rests in, so that it falls down and right there.
 */
function keyPiece(key: CastKey, restAngle: number): Graphics {
  const g = new Graphics();
  const L = key.length;
  const { c } = bowOf(key);
  const width = Math.max(look.shaftLeast, look.shaft * L);
  const tones = tonesOf(key);
  const cos = Math.cos(-restAngle);
  const sin = Math.sin(-restAngle);
  const shadow = { x: look.shadow.x * cos - look.shadow.y * sin, y: look.shadow.x * sin + look.shadow.y * cos };
  const bitFrom = 0.75 * L;
  const shape = (dx: number, dy: number, grow: number, colour: number, alpha: number) => {
    const style = { color: colour, alpha };
    if (key.trefoil) {
      for (let k = 0; k < 3; k++) {
        const a = Math.PI + ((k - 1) * 2 * Math.PI) / 3;
        g.circle(dx + 0.55 * c * Math.cos(a), dy + 0.55 * c * Math.sin(a), 0.5 * c + grow).stroke({ ...style, width: 0.32 * c + grow });
      }
      g.circle(dx, dy, 0.3 * c + grow).fill(style);
    } else {
      g.ellipse(dx, dy, look.bowRing * c + grow, 0.9 * look.bowRing * c + grow).stroke({ ...style, width: 0.4 * c + grow });
    }
    g.rect(dx + 0.6 * c, dy - width / 2 - grow, L - 1.7 * c, width + 2 * grow).fill(style);
    for (let k = 0; k < key.collars; k++)
      g.rect(dx + (1.2 + 0.45 * k) * c - grow, dy - 1.1 * width - grow, 0.22 * c + 2 * grow, 2.2 * width + 2 * grow).fill(style);
    const toothWidth = (L - 1.1 * c - bitFrom) / key.teeth.length;
    key.teeth.forEach((height, k) => {
      g.rect(dx + bitFrom + k * toothWidth - grow, dy, toothWidth * 0.8 + 2 * grow, height * look.tooth * L + grow).fill(style);
    });
  };
  shape(shadow.x, shadow.y, 0, look.shadow.colour, look.shadow.alpha);
  shape(0, 0, look.outline / 2, tones.dark, 1);
  shape(0, 0, 0, tones.body, 1);
  g.moveTo(0.9 * c, -0.3 * width)
    .lineTo(L - 1.3 * c, -0.3 * width)
    .stroke({ color: look.light, width: 0.35 * width, alpha: 0.9 });
  g.arc(0, 0, look.bowRing * c, 1.05 * Math.PI, 1.55 * Math.PI).stroke({ color: look.light, width: 0.15 * c, alpha: 0.8 });
  if (key.trefoil && key.ornate > keyModel.gem) g.circle(0, 0, 0.2 * c).fill(look.gem);
  return g;
}

function ringPiece(key: CastKey): Graphics {
  const tones = tonesOf(key);
  return new Graphics()
    .circle(0, 0, look.ringRadius)
    .stroke({ color: tones.dark, width: 1.6 })
    .circle(0, 0, look.ringRadius)
    .stroke({ color: tones.body, width: 0.8 });
}

/** A hanging key rests once its first swing has died away, ms after it is born; a lying one once it has sprung. */
const hangingRest = 10000;
const star = starShape();

/** Where a key stands t ms after it is born (Infinity: at rest, under reduced motion): its place, turn and scale. */
function keyPose(key: CastKey, t: number, age: number, reducedMotion: boolean) {
  const u = clamp(t / arrival.time);
  const a = Number.isFinite(t) ? 1 - Math.exp(-arrival.decay * u) * Math.cos(arrival.rate * u) : 1;
  const scale = arrival.grow + (1 - arrival.grow) * a;
  const fall = arrival.fall * key.length * (1 - u) ** 2;
  if (key.hanging) {
    const swing = reducedMotion
      ? 0
      : (hangSwing.base + hangSwing.extra * Math.exp(-t / hangSwing.decay)) * Math.sin((hangSwing.rate * age) / 1000 + key.phase);
    const angle = Math.PI / 2 + swing;
    const reach = look.ringRadius + bowReach(key) * look.bowRing * scale;
    return { x: key.x + reach * Math.cos(angle), y: key.y - fall + reach * Math.sin(angle), rotation: angle, scale, u };
  }
  const angle = key.angle + key.spin * (1 - easeOutCubic(u));
  const half = (key.length / 2) * scale;
  return { x: key.x - half * Math.cos(angle), y: key.y - fall - half * Math.sin(angle), rotation: angle, scale, u };
}

/** Whether a key t ms after its birth stands at rest: sprung, and for a hanging one swinging on its ring alone. */
const restsAt = (key: CastKey, t: number) => t >= (key.hanging ? hangingRest : arrival.time);

/**
 * Cast keys springing into place, some hanging from rings and swinging. Rings and keys at rest
 * are laid into a motion mesh, where the kit's program swings the hanging ones on their rings and
 * runs the glints; a key still springing in is drawn once and moved, and dropped once it rests.
 */
export class KeyView extends LivingView {
  private readonly resting = this.motionMesh();
  private readonly moving = new Container();
  private readonly glints = this.motionMesh(star);
  private model: KeysModel = emptyKeys;
  private pieces: (Graphics | null)[] = [];
  private readonly rested = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.resting, this.moving, this.glints);
  }

  protected rebuild(): void {
    this.model = keysModelOf(this.stroke);
    for (let i = 0; i < this.pieces.length; i++) this.dropLive(i);
    this.pieces = this.model.keys.map(() => null);
    this.rested.always();
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const { age, reducedMotion } = this;
    const { keys } = this.model;
    let born = 0;
    let resting = 0;
    for (let i = 0; i < keys.length; i++) {
      const key = keys[i];
      const t = reducedMotion ? Infinity : age - key.bornAt;
      if (t >= 0) born++;
      if (!(t >= 0) || restsAt(key, t)) {
        if (t >= 0) resting++;
        this.dropLive(i);
        continue;
      }
      const piece = (this.pieces[i] ??= this.moving.addChild(keyPiece(key, key.hanging ? Math.PI / 2 : key.angle)));
      const pose = keyPose(key, t, age, reducedMotion);
      piece.scale.set(pose.scale);
      piece.alpha = clamp(arrival.fade * pose.u);
      piece.position.set(pose.x, pose.y);
      piece.rotation = pose.rotation;
    }
    if (this.rested.changed(born, resting, reducedMotion)) this.layResting();
  }

  /** Lays the rings of the keys born and the keys at rest, with their glints. */
  private layResting(): void {
    const { age, reducedMotion } = this;
    const { keys } = this.model;
    const ageOf = (key: CastKey) => (reducedMotion ? Infinity : age - key.bornAt);
    this.resting.begin();
    this.glints.begin();
    for (const key of keys) if (key.hanging && ageOf(key) >= 0) layPosed(this.resting, shapesOf(ringPiece(key)), key);
    for (const key of keys) {
      if (!(ageOf(key) >= 0 && restsAt(key, ageOf(key)))) continue;
      // At rest a hanging key swings on its ring by the lasting part of its swing alone.
      const pose = keyPose(key, Infinity, 0, true);
      const swing = swayAbout(key.x, key.y, hangSwing.base, hangSwing.rate, key.phase);
      layPosed(this.resting, shapesOf(keyPiece(key, pose.rotation)), pose, key.hanging ? swing : stillLook);
      if (reducedMotion) continue;
      const bow = bowReach(key);
      const cos = Math.cos(pose.rotation);
      const sin = Math.sin(pose.rotation);
      const run = key.length - 2 * bow;
      const glint = (size: number, reach: number): MotionLook => ({
        ...glintStarLook(key.glintPeriod, key.phase / (2 * Math.PI), 0, glintLook.share, size),
        move: [reach * cos, reach * sin],
      });
      this.glints.add(pose.x + bow * cos, pose.y + bow * sin, 0xffffff, 1, glint(glintLook.dot, run));
      if (key.sparkle) this.glints.add(pose.x, pose.y, 0xffffff, 1, glint(glintLook.star, 0));
    }
    this.resting.end();
    this.glints.end();
  }

  private dropLive(i: number): void {
    this.pieces[i]?.destroy();
    this.pieces[i] = null;
  }
}
