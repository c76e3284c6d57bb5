import { Container, Graphics } from 'pixi.js';
import { angleDifference, clamp, pointAtDistance, seededRandom, strokeLength, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { discShape } from '../kit/motionMesh';
import { steppedSeed } from '../kit/seeds';
import { cycle, meanOf } from '../kit/timing';
import { RigLayer } from '../kit/rigMesh';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { oval } from './rig';
import { DotRow } from './dotRow';
import { tintTo } from '../kit/tint';
import { vectorLength } from '../kit/geometry';

const gathering = { most: 4, first: 60, step: 140, stream: 15485863, mothsEach: 2, mothsMost: 9 };
const lampModel = {
  sizeBase: 9,
  sizeRandom: 3,
  pressureBase: 0.85,
  pressureScale: 0.4,
  flickerBase: 4,
  flickerRandom: 3,
  bornDelay: 60,
  appear: 600,
};
const mothModel = {
  orbitBase: 30,
  orbitRandom: 24,
  spinBase: 0.7,
  spinRandom: 0.8,
  flutterBase: 1.6,
  flutterRandom: 1.6,
  sizeBase: 8,
  sizeRandom: 3.5,
  coats: 3,
  dartBase: 9,
  dartRandom: 8,
  flapBase: 16,
  flapRandom: 8,
  bornDelay: 140,
  bornStep: 110,
  appear: 600,
};
const lamp = { lift: 4, halos: 5, halo: 0xffd98a, haloAlpha: 0.06, core: 0xfff0b8, litReach: 60, lit: 0xfff6e0, litEdge: 0xe8c98a };
const dust = { gap: 9, from: -20, offset: 0, ahead: 4, colour: 0xe9dcc0 };
/** Dust twinkles by i = 0.45 + 0.45 sin(1.8 world + 0.31 distance) = 0.9 v (0.7 under reduced motion): radius 0.8 + 0.6 i, alpha 0.35 + 0.4 i. */
const dustPulse = { rate: 1.8, along: 0.31, radius: 0.8, radiusGrowth: 0.54, gain: 0.36, bias: -0.35 / 0.36, still: 0.7 / 0.9 };
const turnTime = 0.06;
const coats = [
  { wing: 0xcdb99a, edge: 0xa88c6a, spot: 0xf4e8cc, body: 0x9a8668 },
  { wing: 0xd9d3cc, edge: 0xa29a92, spot: 0xf6f2ec, body: 0x8c857c },
  { wing: 0xe8caa0, edge: 0xc2935e, spot: 0xfbeed2, body: 0xa98660 },
];

export interface Lamp {
  readonly d: number;
  readonly size: number;
  readonly flicker: number;
  readonly bornAt: number;
}

export interface Moth {
  /** The lamp it circles. */
  readonly lamp: number;
  readonly orbit: number;
  readonly spin: number;
  readonly flutter: number;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  /** Seconds between darts toward the lamp. */
  readonly dart: number;
  readonly flap: number;
  readonly bornAt: number;
}

export interface MothGathering {
  readonly lamps: readonly Lamp[];
  readonly moths: readonly Moth[];
}

/** Lamps along the stroke with two moths each; null without points. */
export function mothGathering(stroke: StrokeRecord): MothGathering | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  const count = Math.min(gathering.most, 1 + Math.max(0, Math.floor((L - gathering.first) / gathering.step)));
  const lamps: Lamp[] = [];
  const moths: Moth[] = [];
  for (let j = 0; j < count; j++) {
    const r = seededRandom(steppedSeed(stroke.seed, j, gathering.stream));
    const d = Math.min(L, gathering.first + gathering.step * j);
    const [c, l] = [r(), r()];
    const m = lampModel;
    const bornAt = pointAtDistance(stroke, d).time + m.bornDelay;
    lamps.push({
      d,
      size: (m.sizeBase + m.sizeRandom * c) * (m.pressureBase + m.pressureScale * p),
      flicker: m.flickerBase + m.flickerRandom * l,
      bornAt,
    });
    for (let i = 0; i < gathering.mothsEach && moths.length < gathering.mothsMost; i++) {
      const [t, s, q, n, u, e, f, g, sign] = Array.from({ length: 9 }, r);
      const mm = mothModel;
      moths.push({
        lamp: j,
        orbit: mm.orbitBase + mm.orbitRandom * t,
        spin: (mm.spinBase + mm.spinRandom * s) * (sign < 0.5 ? -1 : 1),
        flutter: mm.flutterBase + mm.flutterRandom * q,
        size: (mm.sizeBase + mm.sizeRandom * n) * (m.pressureBase + m.pressureScale * p),
        coat: Math.floor(mm.coats * u),
        phase: 2 * Math.PI * e,
        dart: mm.dartBase + mm.dartRandom * f,
        flap: mm.flapBase + mm.flapRandom * g,
        bornAt: bornAt + mm.bornDelay + mm.bornStep * i,
      });
    }
  }
  return { lamps, moths };
}

/** A moth's offset from its lamp's centre at life t, and how far into a dash toward the lamp it is (0..1). */
export function mothFlight(moth: Moth, t: number): { x: number; y: number; dash: number } {
  return mothFlightInto(moth, t, { x: 0, y: 0, dash: 0 });
}

/** `mothFlight` written into `out`, for a moth flown every frame. */
function mothFlightInto(moth: Moth, t: number, out: { x: number; y: number; dash: number }): { x: number; y: number; dash: number } {
  const angle = moth.phase + moth.spin * t + 1.1 * Math.sin(0.6 * t + moth.phase) + 0.25 * Math.sin(1.7 * t);
  const v = cycle(t + 2 * moth.phase, moth.dart) / moth.dart;
  const dash = Math.exp(-(((v - 0.5) / 0.06) ** 2));
  const radius = moth.orbit * (0.6 + 0.4 * Math.sin(0.37 * t + 3 * moth.phase)) * (1 - 0.8 * dash);
  out.x = radius * Math.cos(angle) + 2.2 * moth.flutter * Math.sin(3.1 * t + moth.phase);
  out.y = 0.75 * radius * Math.sin(angle) + 2 * moth.flutter * Math.cos(4.3 * t + 2 * moth.phase);
  out.dash = dash;
  return out;
}

/** A lamp drawn once: five halos (their alpha follows the flicker), a core and a white centre. */
function lampPiece(look: Lamp, moisture: number): Container {
  const piece = new Container();
  const halos = piece.addChild(new Graphics());
  for (let j = 0; j < lamp.halos; j++)
    halos.circle(0, 0, look.size * (0.7 + 0.85 * j + 0.5 * moisture)).fill({ color: lamp.halo, alpha: lamp.haloAlpha });
  piece.addChild(
    new Graphics()
      .circle(0, 0, 0.42 * look.size)
      .fill(lamp.core)
      .circle(0, 0, 0.22 * look.size)
      .fill(0xffffff),
  );
  return piece;
}

/** A moth drawn once from above, heading along +x; wings drawn white and tinted by the lamplight each frame. */
class MothShape extends Container {
  readonly wings: Graphics[] = [];
  readonly edges: Graphics[] = [];
  /** The two wing pairs, opened across the body each frame. */
  readonly sides: Container[];

  constructor(coat: (typeof coats)[number]) {
    super();
    this.sides = [1, -1].map((side) => {
      const wings = this.addChild(new Container());
      this.wings.push(
        wings.addChild(new Graphics().ellipse(-0.35, side * 0.55, 0.45, 0.55).fill(0xffffff)),
        wings.addChild(
          new Graphics().poly([0.25, 0, 0.55, side * 0.55, 0.2, side * 1.3, -0.35, side * 1.05, -0.1, side * 0.2]).fill(0xffffff),
        ),
      );
      this.edges.push(
        wings.addChild(
          new Graphics()
            .moveTo(0.55, side * 0.55)
            .lineTo(0.2, side * 1.3)
            .lineTo(-0.35, side * 1.05)
            .stroke({ color: 0xffffff, width: 0.12 }),
        ),
      );
      wings.addChild(oval(0.12, 0.12, coat.spot)).position.set(0.05, side * 0.75);
      return wings;
    });
    this.addChild(
      new Graphics()
        .ellipse(-0.45, 0, 0.45, 0.16)
        .fill(coat.body)
        .ellipse(0.1, 0, 0.22, 0.2)
        .fill(coat.body)
        .circle(0.38, 0, 0.13)
        .fill(coat.body)
        .moveTo(0.45, 0.05)
        .quadraticCurveTo(0.75, 0.15, 0.85, 0.35)
        .moveTo(0.45, -0.05)
        .quadraticCurveTo(0.75, -0.15, 0.85, -0.35)
        .stroke({ color: coat.edge, width: 0.09 }),
    );
  }
}

/** What a moth's frame record keeps: its heading, its last place, its flight and the lamplight its wings were tinted for. */
interface MothFrame {
  heading: number;
  last: { x: number; y: number } | null;
  readonly flight: { x: number; y: number; dash: number };
  lit: number;
  lastRig?: MothShape;
}

/** Glowing lamps along the stroke with moths circling each, darting in now and then, lit as they come near. */
export class MothView extends AnimalView {
  private readonly dustLayer = new Container();
  /** The lamps, posed off the stage and drawn by rig meshes in this layer. */
  private readonly glow = new Container();
  private readonly lampRigs = new RigLayer(this.glow);
  private readonly moths = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<MothShape, MothFrame>(this.moths, () => ({
    heading: 0,
    last: null,
    flight: { x: 0, y: 0, dash: 0 },
    lit: NaN,
  }));
  private readonly dust = new DotRow(this.dustLayer.addChild(this.motionMesh(discShape(12, true))), dust, dust.colour, dustPulse);
  private readonly lamps: Container[] = [];
  private lampKey = '';
  /** Where the lamps stand, found when the stroke changes, and the environment count their moisture was read at. */
  private lampPlaces: StrokeSample[] = [];
  private lampsRead = -1;
  private model: MothGathering | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.dustLayer, this.glow, this.moths);
  }

  protected rebuild(): void {
    this.model = mothGathering(this.stroke);
    this.frames.grow(this.model?.moths.length ?? 0);
    this.lampPlaces = this.model?.lamps.map((look) => pointAtDistance(this.stroke, look.d)) ?? [];
    this.lampKey = '';
    this.lampsRead = -1;
  }

  protected draw(): void {
    if (this.standsPosed(Math.max(lastGrownAt(this.model?.lamps, lampModel.appear), lastGrownAt(this.model?.moths, mothModel.appear))))
      return;
    const model = this.model;
    this.drawDust();
    if (!model) return;
    this.drawLamps(model.lamps);
    for (let k = 0; k < model.moths.length; k++) {
      const moth = model.moths[k];
      this.drawMoth(this.lampPlaces[moth.lamp], moth, this.frames.all[k]);
    }
  }

  /** Dust dots every 9 px along the revealed path, twinkling with the world. */
  private drawDust(): void {
    this.dust.place(this.stroke, this.age, this.worldLead);
  }

  /** Lamps are drawn again only when the moisture under them changes; each frame they flicker and grow. */
  private drawLamps(lamps: readonly Lamp[]): void {
    const places = this.lampPlaces;
    if (this.lampsRead !== this.environments) {
      this.lampsRead = this.environments;
      const wet = places.map((at) => this.wetAt(at.x, at.y));
      const key = wet.map((w) => w.toFixed(3)).join(' ');
      if (key !== this.lampKey) {
        this.lampKey = key;
        this.lamps.length = 0;
        this.lampRigs.clear();
        lamps.forEach((look, j) => this.lamps.push(this.lampRigs.add(lampPiece(look, wet[j]))));
      }
    }
    for (let j = 0; j < lamps.length; j++) {
      const look = lamps[j];
      const piece = this.lamps[j];
      const g = this.grownOf(look.bornAt, lampModel.appear);
      piece.visible = g > 0;
      const w = this.worldSeconds;
      const flicker = this.reducedMotion ? 1 : 0.9 + 0.1 * Math.sin(w * look.flicker + look.d) + 0.05 * Math.sin(11.3 * w + 3 * look.d);
      piece.position.set(places[j].x, places[j].y - lamp.lift);
      piece.scale.set(g);
      piece.children[0].alpha = flicker;
    }
  }

  private drawMoth(centre: StrokeSample, moth: Moth, frame: CreatureFrame<MothShape> & MothFrame): void {
    const g = this.grownOf(moth.bornAt, mothModel.appear);
    frame.shape.visible = g > 0;
    if (g <= 0) return;
    const rig = keptRig(frame, moth.coat) ?? rigFor(frame, moth.coat, () => new MothShape(coats[moth.coat]));
    const t = this.lifeOf(moth.bornAt);
    const flight = mothFlightInto(moth, t, frame.flight);
    const x = centre.x + flight.x;
    const y = centre.y - lamp.lift + flight.y;
    if (frame.last && vectorLength(x - frame.last.x, y - frame.last.y) > 1e-6) {
      const toward = Math.atan2(y - frame.last.y, x - frame.last.x);
      frame.heading += angleDifference(frame.heading, toward) * Math.min(1, this.dt / turnTime);
    }
    frame.last ??= { x, y };
    frame.last.x = x;
    frame.last.y = y;
    frame.phase += this.dt * moth.flap * (0.8 + 0.5 * flight.dash);
    const open = this.reducedMotion ? 0.8 : 0.3 + 0.7 * Math.abs(Math.cos(frame.phase));
    const lit = clamp(1 - Math.sqrt(flight.x * flight.x + flight.y * flight.y) / lamp.litReach);
    if (lit !== frame.lit || rig !== frame.lastRig) {
      frame.lit = lit;
      frame.lastRig = rig;
      const c = coats[moth.coat];
      const wing = mixColour(c.wing, lamp.lit, lit);
      const edge = mixColour(c.edge, lamp.litEdge, lit);
      for (const piece of rig.wings) tintTo(piece, wing);
      for (const piece of rig.edges) tintTo(piece, edge);
    }
    for (const side of rig.sides) side.scale.y = open;
    const z = moth.size * (0.55 + 0.45 * g) * 0.65;
    frame.shape.position.set(x, y);
    frame.shape.rotation = frame.heading;
    frame.shape.scale.set(z);
    frame.shape.alpha = g;
  }
}
