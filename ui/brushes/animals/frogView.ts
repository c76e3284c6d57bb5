import { Container, Graphics } from 'pixi.js';
import { LinePool } from '../kit/linePool';
import { clamp, pointAtDistance, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed, xorSeed } from '../kit/seeds';
import { meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame } from './animalView';
import { stepAt, type BehaviourScript, type BehaviourStep } from './behaviourScript';
import { oval, unitBar } from './rig';
import { RiggedPieces } from './layerPieces';

/** Points round a ripple ring, laid as a line of moving vertices. */
const ringPoints = 32;
const pond = { padsMost: 16, padGap: 56, padStream: 9320, frogsMost: 3, frogsPer: 180, frogStream: 179426549 };
const padModel = { sizeBase: 9, sizeRandom: 5, bloom: 0.3, hues: 3, bornDelay: 60, appear: 700 };
const frogModel = { sizeBase: 7, sizeRandom: 2, pressureBase: 0.85, pressureScale: 0.4, coats: 3, bornDelay: 160, appear: 600 };
const moves = { hop: 0.55, croak: 2.4, catch: 2.2, homeSit: 0.9, lastSit: 1.2, arcBase: 10, arcLength: 0.28, seat: 3, squash: 0.18 };
const pad = {
  colour: 0x6fae62,
  edge: 0x4f8c4a,
  depth: 0.42,
  wet: 0.25,
  bob: 0.6,
  bobRate: 0.9,
  flowerWet: 0.6,
  flowerFrom: 500,
  flowerOver: 900,
  centre: 0xf6d860,
  ripple: 0.3,
  rippleSwing: 0.12,
};
const flowers = [0xf0a6c0, 0xfbe0ea, 0xf6e08a];
const rings = { landing: 1.4, croakEvery: 0.5 };

interface Coat {
  readonly skin: number;
  readonly spot: number;
  readonly belly: number;
  readonly sac: number;
}
const coats: readonly Coat[] = [
  { skin: 0x7bb25a, spot: 0x4f8a3e, belly: 0xf1ecc8, sac: 0xe9e39a },
  { skin: 0x5fc07a, spot: 0x3e9a5a, belly: 0xf0f0d4, sac: 0xe8eca8 },
  { skin: 0xb0b25a, spot: 0x7c7e3a, belly: 0xf3edc6, sac: 0xefe3a0 },
];
const colours = { eye: 0xf0c24a, pupil: 0x1f1c1a, mouth: 0xc86a6a, tongue: 0xe07a82, fly: 0x3a3532, flyWing: 0xdfe9f2 };

export interface LilyPad {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly bloom: boolean;
  readonly hue: number;
  readonly notch: number;
  readonly phase: number;
  readonly bornAt: number;
}

/** A frog's script moves between pad indices: `from` and `to` are pads. */
export interface Frog {
  readonly script: BehaviourScript;
  readonly home: number;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface FrogPond {
  readonly pads: readonly LilyPad[];
  readonly frogs: readonly Frog[];
}

/** Lily pads every 56 px along the stroke and the frogs that hop between them; null without points. */
export function frogPond(stroke: StrokeRecord): FrogPond | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const q = seededRandom(xorSeed(stroke.seed, 1, pond.padStream));
  const pads = Array.from({ length: Math.min(pond.padsMost, 1 + Math.floor(L / pond.padGap)) }, (_, j): LilyPad => {
    const at = pointAtDistance(stroke, Math.min(L, pond.padGap * j));
    const [a, o, s, c, l] = [q(), q(), q(), q(), q()];
    return {
      x: at.x,
      y: at.y,
      size: padModel.sizeBase + padModel.sizeRandom * a,
      bloom: o < padModel.bloom,
      hue: Math.floor(padModel.hues * s),
      notch: 2 * Math.PI * c,
      phase: 2 * Math.PI * l,
      bornAt: at.time + padModel.bornDelay,
    };
  });
  const p = meanOf(stroke.points, 'pressure');
  const frogs = Array.from({ length: Math.min(pond.frogsMost, 1 + Math.floor(L / pond.frogsPer)) }, (_, k): Frog => {
    const r = seededRandom(steppedSeed(stroke.seed, k, pond.frogStream));
    const [s, c, l, u] = [r(), r(), r(), r()];
    const home = Math.min(pads.length - 1, Math.floor(u * pads.length));
    const steps: BehaviourStep[] = [];
    let at = home;
    const stay = (kind: string, dur: number) => steps.push({ kind, from: at, to: at, dur, facing: 1 });
    const hopTo = (to: number) => {
      steps.push({ kind: 'hop', from: at, to, dur: moves.hop, facing: to > at ? 1 : -1 });
      at = to;
    };
    if (pads.length > 1) {
      for (let i = 0; i < 9; i++) {
        const [e, t, n] = [r(), r(), r()];
        if (e < 0.3) stay('sit', 1.2 + 1.6 * n);
        else if (e < 0.45) stay('croak', moves.croak);
        else if (e < 0.6) stay('catch', moves.catch);
        else {
          const away = (1 + Math.floor(2 * t)) * (r() < 0.5 ? -1 : 1);
          const to = clamp(at + away, 0, pads.length - 1);
          if (to !== at) hopTo(to);
        }
      }
      while (at !== home) {
        hopTo(at + Math.sign(home - at));
        stay('sit', moves.homeSit);
      }
      stay('sit', moves.lastSit);
    } else {
      stay('sit', 1.8);
      stay('croak', moves.croak);
      stay('catch', moves.catch);
    }
    return {
      script: { steps, cycle: steps.reduce((sum, step) => sum + step.dur, 0) },
      home,
      size: (frogModel.sizeBase + frogModel.sizeRandom * s) * (frogModel.pressureBase + frogModel.pressureScale * p),
      coat: Math.floor(frogModel.coats * c),
      phase: 2 * Math.PI * l,
      bornAt: pads[home].bornAt + frogModel.bornDelay,
    };
  });
  return { pads, frogs };
}

/** When the croak's three puffs start, in seconds. */
const puffStarts = [0.3, 0.9, 1.5];

/** The vocal sac's fill during a croak: three puffs, at 0.3, 0.9 and 1.5 s into it. */
export function croakSac(seconds: number): number {
  let fill = -Infinity;
  for (const start of puffStarts) fill = Math.max(fill, Math.sin(Math.PI * clamp((seconds - start) / 0.5)));
  return fill;
}

/** A lily pad drawn once: its leaf with veins and notch, a flower that opens on it, and the ripple under it. */
class PadPiece extends Container {
  readonly ripple: Graphics;
  readonly leaf: Graphics;
  readonly flower: Graphics;

  constructor(piece: LilyPad) {
    super();
    this.ripple = this.addChild(new Graphics().ellipse(0, 0.15, 1.25, 0.5).stroke({ color: 0xffffff, width: 0.08 }));
    this.leaf = this.addChild(new Graphics().ellipse(0, 0, 1, pad.depth).fill(pad.colour).stroke({ color: pad.edge, width: 0.07 }));
    for (let k = 0; k < 6; k++) {
      const a = piece.notch + 0.5 + (k * (2 * Math.PI - 1)) / 5;
      this.leaf.moveTo(0, 0).lineTo(0.8 * Math.cos(a), 0.8 * pad.depth * Math.sin(a));
    }
    this.leaf.stroke({ color: pad.edge, width: 0.04, alpha: 0.7 });
    this.leaf
      .poly([
        0,
        0,
        1.02 * Math.cos(piece.notch - 0.2),
        1.02 * pad.depth * Math.sin(piece.notch - 0.2),
        1.02 * Math.cos(piece.notch + 0.2),
        1.02 * pad.depth * Math.sin(piece.notch + 0.2),
      ])
      .fill(0xffffff);
    this.flower = this.addChild(new Graphics());
    for (let k = 0; k < 7; k++) {
      const a = -Math.PI / 2 + ((k - 3) * Math.PI) / 7;
      this.flower.ellipse(0.38 * Math.cos(a), 0.38 * Math.sin(a), 0.28, 0.12);
    }
    this.flower.fill(flowers[piece.hue]).circle(0, 0, 0.16).fill(pad.centre);
    this.flower.position.set(0.15, -0.1);
    this.position.set(piece.x, piece.y);
  }
}

/** A frog drawn once, sitting and leaping (swapped), with its vocal sac, tongue and the fly it catches. */
class FrogShape extends Container {
  readonly sitting: Graphics;
  readonly leaping: Graphics;
  readonly sac: Graphics;
  readonly tongue: Graphics;
  readonly fly: Graphics;

  constructor(coat: Coat) {
    super();
    this.sitting = this.addChild(
      new Graphics()
        .ellipse(-0.55, -0.35, 0.6, 0.4)
        .fill(coat.spot)
        .ellipse(0, -0.75, 1, 0.7)
        .fill(coat.skin)
        .ellipse(0.3, -0.45, 0.6, 0.35)
        .fill(coat.belly)
        .roundRect(0.35, -0.45, 0.22, 0.5, 0.1)
        .fill(coat.skin),
    );
    this.leaping = this.addChild(
      new Graphics()
        .roundRect(-1.9, -0.65, 1.3, 0.22, 0.1)
        .fill(coat.spot)
        .ellipse(0, -0.7, 1.1, 0.55)
        .fill(coat.skin)
        .roundRect(0.7, -0.55, 0.8, 0.2, 0.1)
        .fill(coat.skin),
    );
    this.sac = this.addChild(oval(0.45, 0.38, coat.sac));
    this.sac.position.set(0.75, -0.5);
    this.addChild(
      new Graphics()
        .circle(-0.6, -0.95, 0.12)
        .circle(0.1, -1.1, 0.12)
        .fill(coat.spot)
        .circle(0.55, -1.35, 0.28)
        .fill(coat.skin)
        .circle(0.6, -1.4, 0.2)
        .fill(colours.eye)
        .circle(0.64, -1.4, 0.1)
        .fill(colours.pupil)
        .moveTo(0.6, -0.75)
        .lineTo(1.05, -0.8)
        .stroke({ color: colours.mouth, width: 0.06 }),
    );
    this.tongue = this.addChild(unitBar(0.1, colours.tongue));
    this.tongue.position.set(1, -0.8);
    this.fly = this.addChild(
      new Graphics().ellipse(0, -0.12, 0.16, 0.1).fill({ color: colours.flyWing, alpha: 0.8 }).circle(0, 0, 0.09).fill(colours.fly),
    );
  }
}

/** Lily pads along the stroke with frogs that sit, croak, catch flies and hop from pad to pad. */
export class FrogView extends AnimalView {
  private readonly water = new Container();
  private readonly padLayer = new Container();
  private readonly frogLayer = new Container();
  private readonly frames = new FrameRecords<FrogShape, { facing: number }>(this.frogLayer, () => ({ facing: 1 }));
  private readonly pads = new RiggedPieces<PadPiece>(this.padLayer);
  private model: FrogPond | null = null;
  private readonly waterRings = new LinePool(this.water, ringPoints, { width: 1, colour: 0xffffff, ends: 'closed' });

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.water, this.padLayer, this.frogLayer);
  }

  protected rebuild(): void {
    this.model = frogPond(this.stroke);
    // Pads move with the stroke while it is drawn: they are made anew with the model.
    this.pads.lay((this.model?.pads ?? []).map((piece) => new PadPiece(piece)));
    this.frames.grow(this.model?.frogs.length ?? 0);
  }

  protected draw(): void {
    this.waterRings.begin();
    const model = this.model;
    if (model) {
      for (let j = 0; j < model.pads.length; j++) this.drawPad(model.pads[j], this.pads.all[j]);
      for (let k = 0; k < model.frogs.length; k++) this.drawFrog(model, model.frogs[k], this.frames.all[k]);
    }
    this.waterRings.end();
  }

  private drawPad(piece: LilyPad, shown: PadPiece): void {
    const g = this.reducedMotion ? 1 : this.grownOf(piece.bornAt, padModel.appear);
    shown.visible = g > 0;
    if (g <= 0) return;
    const wet = this.wetAt(piece.x, piece.y);
    const size = piece.size * g * (1 + pad.wet * wet);
    shown.scale.set(size);
    shown.y = piece.y + Math.sin(pad.bobRate * this.worldSeconds + piece.phase) * pad.bob;
    shown.ripple.alpha = pad.ripple + pad.rippleSwing * Math.sin(1.2 * this.worldSeconds + piece.phase);
    const opening =
      piece.bloom || wet > pad.flowerWet ? (this.reducedMotion ? 1 : this.grownOf(piece.bornAt + pad.flowerFrom, pad.flowerOver)) : 0;
    shown.flower.visible = opening > 0;
    shown.flower.scale.set(opening);
  }

  private drawFrog(model: FrogPond, frog: Frog, frame: CreatureFrame<FrogShape> & { facing: number }): void {
    const c = this.grownOf(frog.bornAt, frogModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, frog.coat) ?? rigFor(frame, frog.coat, () => new FrogShape(coats[frog.coat]));
    const place = this.reducedMotion ? null : stepAt(frog.script, this.lifeOf(frog.bornAt));
    const step = place?.step ?? { kind: 'sit', from: frog.home, to: frog.home, dur: 1, facing: 1 };
    const u = place?.u ?? 0;
    const seconds = u * step.dur;
    const a = model.pads[step.from];
    const b = model.pads[step.to];
    const hopping = step.kind === 'hop';
    const v = hopping ? smoothstep(u) : 0;
    const x = a.x + (b.x - a.x) * v;
    const hopLength = Math.hypot(b.x - a.x, b.y - a.y);
    const y = a.y + (b.y - a.y) * v - moves.seat - (hopping ? Math.sin(Math.PI * u) * (moves.arcBase + moves.arcLength * hopLength) : 0);
    if (hopping && Math.abs(b.x - a.x) > 1) frame.facing = Math.sign(b.x - a.x);
    const wet = this.wetAt(b.x, b.y);
    const previous = place && place.index > 0 ? frog.script.steps[place.index - 1] : frog.script.steps.at(-1);
    const landed = !hopping && previous?.kind === 'hop' ? seconds : Infinity;
    const squash = landed < moves.squash ? 1 - landed / moves.squash : 0;
    const t = frog.size * (0.6 + 0.4 * c) * (1 + 0.1 * wet);
    placeCreature(frame.shape, x, y, frame.facing, t, 0, c);
    frame.shape.scale.y *= 1 - 0.25 * squash;
    rig.sitting.visible = !hopping;
    rig.leaping.visible = hopping;
    const sac = step.kind === 'croak' ? croakSac(seconds) * (1 + 0.3 * wet) : 0;
    rig.sac.visible = sac > 0.02;
    rig.sac.scale.set(0.4 + 0.8 * sac);
    const catching = step.kind === 'catch' && u < 0.6;
    const lick = catching && u > 0.42 ? Math.sin((Math.PI * (u - 0.42)) / 0.18) : 0;
    rig.fly.visible = catching;
    rig.fly.position.set(2.2 + 0.25 * Math.sin(7 * seconds), -1.6 + 0.2 * Math.cos(9 * seconds));
    rig.tongue.visible = lick > 0;
    rig.tongue.rotation = Math.atan2(-0.8, 1.2);
    rig.tongue.scale.x = 1.45 * lick;
    if (this.reducedMotion) return;
    if (landed < rings.landing) this.ring(x, y + moves.seat, (landed / rings.landing) * 2 * t, 1 - landed / rings.landing);
    if (step.kind === 'croak') {
      const n = (seconds % rings.croakEvery) / rings.croakEvery;
      this.ring(x + frame.facing * 1.2 * t, y - 1.2 * t, 3 + 14 * n, 1 - n);
    }
  }

  private ring(x: number, y: number, radius: number, fade: number): void {
    this.waterRings.ellipse(x, y, radius, 0.45 * radius, 0xffffff, 0.5 * fade);
  }
}
