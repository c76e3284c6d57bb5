import { Container, Graphics } from 'pixi.js';
import { angleDifference, clamp, pointAtDistance, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { star, starShape } from '../kit/drawing';
import { DotRow } from './dotRow';
import { steppedSeed } from '../kit/seeds';
import { cycle, meanOf } from '../kit/timing';
import { RigLayer } from '../kit/rigMesh';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { ScriptBuilder, type BehaviourScript, type Gait } from './behaviourScript';
import { oval } from './rig';
import { ScriptWalk } from './walking';

const menagerie = { most: 2, base: 1, per: 320, stream: 236887691, companion: 0.62, behind: 34, followRate: 1.5, appear: 800 };
const gait: Gait = { base: 26, speed: 44, minimumStep: 12 };
const earKinds = ['round', 'long', 'pointed', 'tufts'] as const;
const dust = { gap: 15, from: -30, offset: 0, ahead: 6 };
/** Dust stars twinkle by v = ½ + ½ sin(2.2 world + 0.29 distance) (0.6 under reduced motion): size 1.6 + 1.6 v, alpha 0.3 + 0.4 v. */
const dustPulse = { rate: 2.2, along: 0.29, radius: 1.6, radiusGrowth: 1.6, gain: 0.4, bias: -0.75, still: 0.6 };
const trailing = { stars: 8, step: 0.22, spiral: 10 };

interface Palette {
  readonly body: number;
  readonly belly: number;
  readonly fur: number;
  readonly glow: number;
  readonly accent: number;
}
/** Warm palettes (peach, lemon, pink) for slowly drawn strokes, cool ones (mint, sky, lilac) for quick ones. */
const palettes: readonly Palette[] = [
  { body: 0xf7b58a, belly: 0xffe3cc, fur: 0xffd2b0, glow: 0xffcf9a, accent: 0xe8765c },
  { body: 0xf6dc7a, belly: 0xfff4c8, fur: 0xfff0a8, glow: 0xffe58a, accent: 0xe8a23c },
  { body: 0xf2a0be, belly: 0xffdce8, fur: 0xffc4d8, glow: 0xffc2dc, accent: 0xd2587f },
  { body: 0x8fdcc0, belly: 0xdcf8ec, fur: 0xc4f0de, glow: 0xb8f5dc, accent: 0x3aa886 },
  { body: 0x8fc4f0, belly: 0xdcecfc, fur: 0xc4dcf8, glow: 0xb0dcff, accent: 0x3f7fc8 },
  { body: 0xc0a4ec, belly: 0xeee4fc, fur: 0xdccbf6, glow: 0xd8c0ff, accent: 0x7c58c8 },
];
const colours = { ink: 0x2a2230, shadow: 0x3a3040, white: 0xffffff, blush: 0xff9fb0 };
const spotPlaces = [
  [-0.6, -2],
  [0.5, -2.2],
  [-0.2, -2.35],
  [0.85, -1.7],
  [-0.9, -1.55],
  [0.1, -0.7],
] as const;

/** What the stroke's shape says: how many full loops it turns, and how often its turns change side. */
export function shapeTraits(stroke: StrokeRecord): { loops: number; wobbles: number } {
  const samples = resampleStroke(stroke, () => 8);
  let total = 0;
  let wobbles = 0;
  let lastSign = 0;
  for (let i = 2; i < samples.length; i++) {
    const before = Math.atan2(samples[i - 1].y - samples[i - 2].y, samples[i - 1].x - samples[i - 2].x);
    const now = Math.atan2(samples[i].y - samples[i - 1].y, samples[i].x - samples[i - 1].x);
    const turn = angleDifference(before, now);
    total += turn;
    if (Math.abs(turn) <= 0.12) continue;
    const sign = Math.sign(turn);
    if (lastSign !== 0 && sign !== lastSign) wobbles += 1;
    lastSign = sign;
  }
  return { loops: Math.abs(total) / (2 * Math.PI), wobbles };
}

export interface CreatureLooks {
  readonly curls: number;
  readonly spots: number;
  readonly palette: number;
  readonly ears: (typeof earKinds)[number];
  readonly horns: number;
  readonly wings: boolean;
  readonly antenna: boolean;
  readonly eyes: number;
  readonly fluff: number;
  readonly round: number;
}

export interface MagicalCreature {
  readonly script: BehaviourScript;
  readonly size: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Menagerie {
  readonly looks: CreatureLooks;
  readonly creatures: readonly MagicalCreature[];
}

/** The looks the stroke's shape gives its creatures, and the creatures with their scripts; null without points. */
export function menagerieOf(stroke: StrokeRecord): Menagerie | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const pMean = meanOf(stroke.points, 'pressure');
  const sMean = meanOf(stroke.points, 'speed');
  const { loops, wobbles } = shapeTraits(stroke);
  const r = seededRandom(stroke.seed);
  const [s, c, l, u, d, f, p, m, h] = [r(), r(), r(), r(), r(), r(), r(), r(), r()];
  const looks: CreatureLooks = {
    curls: Math.min(3, Math.round(loops)),
    spots: Math.min(6, wobbles),
    palette: (sMean < 0.18 ? 0 : 3) + Math.floor(3 * s),
    ears: earKinds[Math.floor(4 * c)],
    horns: pMean > 0.7 ? 2 : l < 0.3 ? 1 : 0,
    wings: sMean > 0.35 || u < 0.25,
    antenna: d < 0.4,
    eyes: 0.8 + 0.4 * f,
    fluff: 0.6 + 0.8 * p,
    round: 0.9 + 0.3 * pMean,
  };
  const creatures = Array.from({ length: Math.min(menagerie.most, menagerie.base + Math.floor(L / menagerie.per)) }, (_, k) => {
    const w = seededRandom(steppedSeed(stroke.seed, k, menagerie.stream));
    const s0 = Math.min(L, 18 + 200 * k + 30 * w());
    const b = new ScriptBuilder(stroke, L, s0, gait, h < 0.5 ? 1 : -1);
    if (L < 30) {
      b.stay('look', 2.5);
      b.stay('dance', 2.4);
      b.stay('doze', 3);
    } else {
      b.move('float', L - 14);
      for (let i = 0; i < 5; i++) {
        const [e, t, q] = [w(), w(), w()];
        if (e < 0.35) b.towardMiddle('float', 40 + 80 * t, L / 2);
        else if (e < 0.65) b.stay('look', 1.8 + 1.8 * q);
        else if (e < 0.88) b.stay('dance', 2.2 + 0.8 * q);
        else b.stay('doze', 2.5 + 2 * q);
      }
      b.move('float', s0);
      b.stay('look', 1.5 + w());
    }
    return {
      script: b.script(),
      size: (k === 1 ? menagerie.companion : 1) * (10 + 3 * pMean) * looks.round,
      phase: 2 * Math.PI * m + 2 * k,
      bornAt: pointAtDistance(stroke, s0).time + 160 + 220 * k,
    };
  });
  return { looks, creatures };
}

/** A number that changes whenever the looks a drawing is made for change. */
function looksKey(looks: CreatureLooks): number {
  return [looks.palette, looks.curls, looks.spots, earKinds.indexOf(looks.ears), looks.horns, +looks.wings, +looks.antenna].reduce(
    (key, v) => key * 8 + v,
    0,
  );
}

/** A creature drawn once in its own units (body centre at the origin): its body squashes, its wings flap, its eyes look about. */
class CreatureShape extends Container {
  readonly shadow: Graphics;
  readonly halo: Graphics;
  readonly hop = new Container();
  readonly wings: Graphics[] = [];
  readonly feet: Graphics[];
  readonly body = new Container();
  readonly pupils: Graphics[] = [];
  readonly open = new Container();
  readonly closed: Graphics;
  readonly mouth: Graphics;
  readonly bubble: Graphics;

  constructor(looks: CreatureLooks) {
    super();
    const colour = palettes[looks.palette];
    this.shadow = this.addChild(oval(1.1, 0.3, colours.shadow));
    this.addChild(this.hop);
    this.halo = this.hop.addChild(new Graphics());
    for (let j = 0; j < 3; j++) this.halo.circle(0, -1.5, 1.5 + 0.8 * j);
    this.halo.fill(colour.glow);
    if (looks.wings) {
      for (const side of [-1, 1]) {
        const w = this.hop.addChild(new Graphics().ellipse(side * 0.9, -0.5, 0.9, 0.45).fill({ color: colour.glow, alpha: 0.55 }));
        w.position.set(side * 0.6, -1.7);
        w.pivot.set(0, -0.5);
        this.wings.push(w);
      }
    }
    const tail = this.hop.addChild(new Graphics());
    if (looks.curls > 0) {
      const turns = looks.curls + 0.4;
      const n = Math.ceil(26 * turns);
      let [x, y] = [0, 0];
      for (let i = 0; i <= n; i++) {
        const a = (2 * Math.PI * turns * i) / n;
        const radius = 0.75 - ((0.75 - 0.13) * i) / n;
        [x, y] = [-1.6 + radius * Math.cos(a) - 0.75, -1.2 + radius * Math.sin(a)];
        if (i === 0) tail.moveTo(x, y);
        else tail.lineTo(x, y);
      }
      tail.stroke({ color: colour.accent, width: 0.3, cap: 'round', join: 'round' });
      star(tail, x, y, 0.35, 0, colours.white, 1);
    } else tail.circle(-1.35, -1.1, 0.4).fill(colour.fur);
    this.feet = [-0.45, 0.45].map((x) => {
      const foot = this.hop.addChild(oval(0.3, 0.18, colour.body));
      foot.position.set(x, -0.2);
      return foot;
    });
    this.hop.addChild(this.body);
    this.body.position.set(0, -1.5);
    const g = this.body.addChild(new Graphics());
    for (let j = 0; j < 20; j++) {
      const a = (2 * Math.PI * j) / 20;
      const reach = 1.25 + 0.3 * looks.fluff * (0.8 + 0.4 * Math.sin(2.9 * j));
      g.circle(reach * Math.cos(a) * 0.95, reach * Math.sin(a), 0.22);
    }
    g.fill(colour.fur);
    g.ellipse(0, 0, 1.3, 1.25).fill(colour.body).ellipse(0, 0.45, 0.8, 0.6).fill(colour.belly);
    for (const [x, y] of spotPlaces.slice(0, looks.spots)) star(g, x, y + 1.5, 0.22, 0.3, colour.glow, 1);
    const ears: Readonly<Record<CreatureLooks['ears'], () => void>> = {
      round: () => g.circle(-0.75, -1.05, 0.35).circle(0.75, -1.05, 0.35).fill(colour.body),
      long: () => g.ellipse(-0.6, -1.55, 0.22, 0.7).ellipse(0.6, -1.55, 0.22, 0.7).fill(colour.body),
      pointed: () => g.poly([-1, -0.7, -0.75, -1.75, -0.35, -1.05]).poly([1, -0.7, 0.75, -1.75, 0.35, -1.05]).fill(colour.body),
      tufts: () =>
        g
          .poly([-0.8, -0.9, -0.95, -1.7, -0.6, -1.3, -0.55, -1.8, -0.35, -1.05])
          .poly([0.8, -0.9, 0.95, -1.7, 0.6, -1.3, 0.55, -1.8, 0.35, -1.05])
          .fill(colour.fur),
    };
    ears[looks.ears]();
    for (const x of looks.horns === 2 ? [-0.42, 0.42] : looks.horns === 1 ? [0] : []) {
      g.poly([x - 0.12, -1.15, x, -1.75, x + 0.12, -1.15])
        .fill(colours.white)
        .circle(x, -1.75, 0.09)
        .fill(colour.glow);
    }
    if (looks.antenna)
      g.moveTo(0.2, -1.2)
        .quadraticCurveTo(0.5, -1.8, 0.3, -2.1)
        .stroke({ color: colour.accent, width: 0.08 })
        .circle(0.3, -2.15, 0.16)
        .fill(colour.glow);
    g.circle(-0.75, 0.15, 0.16).circle(0.75, 0.15, 0.16).fill({ color: colours.blush, alpha: 0.6 });
    this.body.addChild(this.open);
    const eye = 0.3 * looks.eyes;
    for (const x of [-0.42, 0.42]) {
      this.open.addChild(
        new Graphics()
          .circle(x, -0.2, eye)
          .fill(colours.white)
          .circle(x, -0.2, 0.7 * eye)
          .fill(colour.accent),
      );
      const pupil = this.open.addChild(
        new Graphics()
          .circle(0, 0, 0.4 * eye)
          .fill(colours.ink)
          .circle(0.15 * eye, -0.15 * eye, 0.15 * eye)
          .fill(colours.white),
      );
      pupil.position.set(x, -0.2);
      this.pupils.push(pupil);
    }
    this.closed = this.body.addChild(new Graphics());
    for (const x of [-0.42, 0.42]) this.closed.moveTo(x - eye, -0.2).quadraticCurveTo(x, -0.2 + 0.6 * eye, x + eye, -0.2);
    this.closed.stroke({ color: colours.ink, width: 0.08 });
    this.mouth = this.body.addChild(oval(0.16, 0.14, colours.ink));
    this.mouth.position.set(0, 0.3);
    this.bubble = this.body.addChild(
      new Graphics().circle(0, 0, 0.3).stroke({ color: colours.white, width: 0.06 }).circle(-0.08, -0.1, 0.06).fill(colours.white),
    );
    this.bubble.position.set(0.55, 0.2);
  }
}

/** A creature's frame record besides the usual: its steps and flaps, its places, its walk and the walk its trail is found by. */
interface HerdFrame {
  steps: number;
  flap: number;
  places: { x: number; y: number }[];
  readonly walk: ScriptWalk;
  readonly trail: ScriptWalk;
}

/** Round furry creatures whose tail, spots, colours, ears, horns, wings and antenna come from the stroke's shape. */
export class MagicalCreatureView extends AnimalView {
  private readonly dust = new Container();
  /** The trail stars, posed off the stage and drawn by rig meshes in this layer. */
  private readonly stars = new Container();
  private readonly starRigs = new RigLayer(this.stars);
  private readonly herd = new Container();
  private readonly frames = new FrameRecords<CreatureShape, HerdFrame>(this.herd, () => ({
    steps: 0,
    flap: 0,
    places: [],
    walk: new ScriptWalk(),
    trail: new ScriptWalk(),
  }));
  private readonly dustRow = new DotRow(this.dust.addChild(this.motionMesh(starShape())), dust, 0xffffff, dustPulse);
  private trailStars: Graphics[] = [];
  private model: Menagerie | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.dust, this.stars, this.herd);
  }

  protected rebuild(): void {
    this.model = menagerieOf(this.stroke);
    this.frames.grow(this.model?.creatures.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.creatures, menagerie.appear))) return;
    const model = this.model;
    if (!model) return;
    const glow = palettes[model.looks.palette].glow;
    this.drawDust(glow);
    const wanted = model.creatures.length * Math.max(trailing.stars, trailing.spiral);
    while (this.trailStars.length < wanted) this.trailStars.push(this.starRigs.add(starPiece(glow)));
    const each = Math.max(trailing.stars, trailing.spiral);
    for (let k = 0; k * each < this.trailStars.length; k++) {
      const shown = k < model.creatures.length ? this.drawCreature(model, model.creatures[k], k, this.frames.all[k]) : 0;
      for (let j = k * each + shown; j < (k + 1) * each && j < this.trailStars.length; j++) this.trailStars[j].visible = false;
    }
  }

  /** A twinkling star every 15 px along the revealed points, twinkling on the GPU. */
  private drawDust(glow: number): void {
    this.dustRow.place(this.stroke, this.age, this.worldLead, glow);
  }

  private drawCreature(model: Menagerie, creature: MagicalCreature, k: number, frame: CreatureFrame<CreatureShape> & HerdFrame): number {
    const c = this.grownOf(creature.bornAt, menagerie.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return 0;
    const { looks } = model;
    const look = looksKey(looks);
    const rig = keptRig(frame, look) ?? rigFor(frame, look, () => new CreatureShape(looks));
    const l = this.lifeOf(creature.bornAt);
    const walk = frame.walk;
    const { step } = walk.stand(creature.script, l, 0);
    frame.shift = this.ease(frame.shift, -step.facing * k * menagerie.behind, menagerie.followRate, true);
    walk.go(this.stroke, creature.script, l, 0, this.reducedMotion, frame.shift);
    const kind = step.kind;
    const t = creature.size * (0.6 + 0.4 * c);
    const still = this.reducedMotion;
    const gaitOf = kind === 'float' ? walk.speed / 26 : kind === 'dance' && !still ? 1.4 : 0;
    frame.steps += this.dt * (kind === 'dance' && !still ? 9 : walk.speed / (0.45 * t));
    const hop = Math.abs(Math.sin(0.5 * frame.steps)) * clamp(gaitOf) * (kind === 'dance' ? 0.9 : 0.4);
    const squash = kind === 'doze' && !still ? 0.4 + 0.08 * Math.sin(2 * l) : (hop < 0.05 ? 1 : -0.3 * hop) * clamp(gaitOf);
    if (!still) frame.flap += this.dt * (hop > 0.05 ? 18 : 6);
    placeCreature(frame.shape, walk.at.x, walk.at.y, 1, t, kind === 'float' ? step.facing * 0.1 * clamp(gaitOf) : 0, c);
    rig.hop.y = -hop;
    rig.shadow.scale.set(1 - 0.3 * hop);
    rig.shadow.alpha = 0.16 * (1 - 0.4 * hop);
    const glow = 0.6 + 0.5 * this.wetAt(walk.at.x, walk.at.y) + (kind === 'dance' ? 0.4 : 0);
    rig.halo.alpha = glow * 0.06;
    const dancing = kind === 'dance' && !still;
    rig.body.scale.set(looks.round * (1 + 0.18 * squash) * (dancing ? 0.65 + 0.35 * Math.abs(Math.cos(3.2 * l)) : 1), 1 - 0.18 * squash);
    rig.body.rotation = dancing ? Math.sin(4.5 * l) * 0.22 : 0;
    for (let i = 0; i < rig.wings.length; i++) rig.wings[i].rotation = (i === 0 ? 1 : -1) * (0.5 + 0.55 * Math.sin(frame.flap)) * 0.6;
    for (let i = 0; i < rig.feet.length; i++) rig.feet[i].y = -0.2 - Math.max(0, Math.sin(frame.steps + i * Math.PI)) * 0.25;
    const b = Math.floor(l * (kind === 'look' ? 1.8 : 0.6) + creature.phase);
    const gx = kind === 'float' ? 0.8 * step.facing : kind === 'doze' ? 0 : 0.9 * Math.sin(12.9 * b);
    const gy = kind === 'float' ? 0.1 : kind === 'doze' ? 0 : 0.6 * Math.cos(7.3 * b);
    const eye = 0.3 * looks.eyes;
    for (let i = 0; i < rig.pupils.length; i++)
      rig.pupils[i].position.set((i === 0 ? -0.42 : 0.42) + 0.3 * eye * gx, -0.2 + 0.3 * eye * gy);
    const shut = kind === 'doze' || (!still && cycle(l + creature.phase, 3.6) < 0.13);
    rig.open.visible = !shut;
    rig.closed.visible = shut;
    rig.mouth.scale.set(1, dancing ? 0.7 + 0.3 * Math.sin(8 * l) + 0.5 : 0.5);
    rig.bubble.visible = kind === 'doze' && !still;
    rig.bubble.scale.set(0.5 + 0.5 * Math.sin(1.8 * l) + 0.3);
    return still ? 0 : this.trailStarsOf(creature, frame.trail, k, kind, walk.at.x, walk.at.y - 1.5 * t, t, l);
  }

  /** Eight stars trailing a floating creature, ten spiralling out of a dancing one; how many are shown. */
  private trailStarsOf(
    creature: MagicalCreature,
    trail: ScriptWalk,
    k: number,
    kind: string,
    x: number,
    y: number,
    t: number,
    l: number,
  ): number {
    const from = k * Math.max(trailing.stars, trailing.spiral);
    const pieces = this.trailStars;
    if (kind === 'float') {
      for (let j = 0; j < trailing.stars; j++) {
        trail.stand(creature.script, l - j * trailing.step, 0);
        const back = trail.go(this.stroke, creature.script, l - j * trailing.step, 0, true).at;
        const piece = pieces[from + j];
        piece.visible = true;
        piece.position.set(back.x, back.y - 1.5 * t + 2.5 * j);
        piece.scale.set(Math.max(0.2, t * (0.25 - 0.025 * j)));
        piece.alpha = 1 - j / trailing.stars;
      }
      return trailing.stars;
    }
    if (kind === 'dance') {
      for (let j = 0; j < trailing.spiral; j++) {
        const a = cycle(l * 0.8 + j / trailing.spiral, 1);
        const angle = 2 * Math.PI * (j / trailing.spiral) + 4 * a;
        const piece = pieces[from + j];
        piece.visible = true;
        piece.position.set(x + (1 + 2.5 * a) * t * Math.cos(angle), y + (1 + 2.5 * a) * t * Math.sin(angle));
        piece.scale.set(0.2 * t);
        piece.alpha = 1 - a;
      }
      return trailing.spiral;
    }
    return 0;
  }
}

/** An eight-point star of radius 1, to be placed, scaled and faded. */
function starPiece(colour: number): Graphics {
  const g = new Graphics();
  star(g, 0, 0, 1, 0, colour, 1);
  return g;
}
