import { Container, Graphics } from 'pixi.js';
import { LinePool } from '../kit/linePool';
import { seededRandom, strokeLength, pointAtDistance } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { BandMesh } from '../kit/bandMesh';
import { courseDistanceAt, coursePoint, coursePointInto, courseTimeAt, memberCourse, type RacetrackCourse } from './racetrackCourse';
import { poolThrough, TraceLayer } from './traces';

/** Points round a ripple ring, laid as a line of moving vertices. */
const ringPoints = 32;
const school = { most: 5, base: 1, per: 120 };
const courseRule = { radiusBase: 18, radiusLength: 0.06, radiusMost: 52, speedBase: 34, speedDrawn: 34 };
const koiModel = {
  slotBase: 10,
  slotStep: 120,
  slotRandom: 40,
  sizeBase: 8,
  sizeRandom: 3,
  pressureBase: 0.8,
  pressureScale: 0.45,
  patterns: 4,
  waveBase: 2,
  waveRandom: 0.8,
  bornDelay: 120,
  appear: 700,
};
const spine = {
  points: 10,
  spacing: 0.8,
  step: 0.75,
  swayBase: 0.1,
  swayTail: 0.5,
  halves: [0.4, 0.72, 0.9, 0.95, 0.9, 0.78, 0.62, 0.46, 0.34, 0.25],
};
/** Half-widths of one: the shine along the back is one width all along. */
const ones = new Array<number>(spine.points).fill(1);

/** The heading along the spine at point j, from the point behind it toward the one before. */
function alongSpine(centre: readonly number[], j: number): number {
  const a = Math.max(0, j - 1);
  const b = Math.min(9, j + 1);
  return Math.atan2(centre[2 * a + 1] - centre[2 * b + 1], centre[2 * a] - centre[2 * b]);
}

/** A key for a koi's patches, for its drawing to be kept while they stay. */
function patchesKey(koi: Koi): number {
  let key = 0;
  for (const patch of koi.patches) key = key * 100 + patch.from * 10 + patch.to;
  return key;
}
const pool = { colour: 0x8cc3cf, widthBase: 36, widthPressure: 10, alpha: 0.22, wetFade: 0.7 };
const colours = { shadow: 0x3f7f8f, eye: 0x26323a };
const surfacing = { every: 8, lasts: 1.8 };

interface Variety {
  readonly body: number;
  readonly fin: number;
  readonly red: number;
  readonly other: number;
}
const varieties: readonly Variety[] = [
  { body: 0xf7f1e6, fin: 0xffffff, red: 0xe2553f, other: 0xf0a25a },
  { body: 0xf0c458, fin: 0xf8e29a, red: 0xe9a23c, other: 0xf8dc8a },
  { body: 0xf3ede2, fin: 0xfffaf0, red: 0xe4624a, other: 0x3d3d4a },
  { body: 0x86a2bd, fin: 0xc7d6e4, red: 0xe9904f, other: 0xdfe8ef },
];

export interface KoiPatch {
  readonly from: number;
  readonly to: number;
  readonly width: number;
  readonly red: boolean;
}

export interface Koi {
  readonly slot: number;
  readonly patches: readonly KoiPatch[];
  readonly size: number;
  readonly pattern: number;
  readonly wave: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface KoiSchool {
  readonly koi: readonly Koi[];
  readonly course: RacetrackCourse;
}

/** Up to five koi with their patches, and the loop round the stroke they swim; null without points. */
export function koiSchool(stroke: StrokeRecord): KoiSchool | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const course = memberCourse(stroke, courseRule);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = koiModel;
  const koi = Array.from({ length: Math.min(school.most, school.base + Math.floor(L / school.per)) }, (_, k): Koi => {
    const slot = Math.min(L, m.slotBase + m.slotStep * k + m.slotRandom * r());
    const [s, c, l, u, d, f, q, n, h, g] = Array.from({ length: 10 }, r);
    const first = Math.floor(3 * d);
    const second = 3 + Math.floor(3 * q);
    return {
      slot,
      patches: [
        { from: first, to: Math.min(8, first + 1 + Math.floor(3 * h)), width: 0.7 + 0.25 * f, red: true },
        { from: second, to: Math.min(8, second + 1 + Math.floor(3 * g)), width: 0.6 + 0.3 * n, red: h < 0.75 },
      ],
      size: (m.sizeBase + m.sizeRandom * s) * (m.pressureBase + m.pressureScale * p),
      pattern: Math.floor(m.patterns * c),
      wave: m.waveBase + m.waveRandom * l,
      phase: 2 * Math.PI * u,
      bornAt: pointAtDistance(stroke, slot).time + m.bornDelay,
    };
  });
  return { koi, course };
}

/** A koi drawn once: bands along its spine (shadow, body, patches, back light), fins and a head with eyes and barbels. */
class KoiShape extends Container {
  readonly shadows: BandMesh[];
  readonly tail: Graphics;
  readonly fins: Graphics[];
  readonly body: BandMesh;
  readonly patches: BandMesh[];
  readonly shine: BandMesh;
  readonly head: Graphics;

  constructor(
    variety: Variety,
    readonly koi: Koi,
  ) {
    super();
    this.shadows = [new BandMesh(spine.points, colours.shadow, 0.1), new BandMesh(spine.points, colours.shadow, 0.1)].map((b) =>
      this.addChild(b),
    );
    this.tail = this.addChild(
      new Graphics()
        .poly([0, 0.22, -1.9, 1.05, -1.2, 0, -1.85, -1.05, 0, -0.22])
        .fill({ color: variety.fin, alpha: 0.6 })
        .poly([0, 0.1, -1.7, 0.55, -1, 0, -1.65, -0.55, 0, -0.1])
        .fill({ color: variety.fin, alpha: 0.5 }),
    );
    this.fins = [1, -1].map((side) =>
      this.addChild(new Graphics().poly([0, 0, -0.7, side * 0.9, -1, 0]).fill({ color: variety.fin, alpha: 0.6 })),
    );
    this.body = this.addChild(new BandMesh(spine.points, variety.body));
    this.patches = koi.patches.map((patch) =>
      this.addChild(new BandMesh(patch.to - patch.from + 1, patch.red ? variety.red : variety.other, 0.92)),
    );
    this.shine = this.addChild(new BandMesh(8, 0xffffff, 0.22));
    this.head = this.addChild(
      new Graphics()
        .circle(0.25, 0.34, 0.1)
        .circle(0.25, -0.34, 0.1)
        .fill(colours.eye)
        .moveTo(0.35, 0.15)
        .lineTo(0.8, 0.4)
        .moveTo(0.35, -0.15)
        .lineTo(0.8, -0.4)
        .stroke({ color: variety.fin, width: 0.08 }),
    );
  }
}

/** Koi of four varieties swimming round a pale pool along the stroke, now and then rising to the surface. */
export class KoiView extends AnimalView {
  private readonly poolLayer = this.motionMesh();
  private readonly rings = new Container();
  private readonly ringLines = new LinePool(this.rings, ringPoints, { width: 1, colour: 0xffffff, ends: 'closed' });
  private readonly swimmers = new Container();
  private readonly frames = new FrameRecords<KoiShape>(this.swimmers);
  private readonly pool = new TraceLayer(this.poolLayer, (g, revealed) =>
    poolThrough(g, this.stroke.points.slice(0, revealed), pool, (x, y) => this.wetAt(x, y)),
  );
  private model: KoiSchool | null = null;
  /** The spine, and the spine shifted under the koi for its far shadow, laid anew each frame. */
  private readonly centre = new Array<number>(2 * spine.points).fill(0);
  private readonly below = new Array<number>(2 * spine.points).fill(0);
  private readonly at = coursePoint();

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.poolLayer, this.rings, this.swimmers);
  }

  protected rebuild(): void {
    this.model = koiSchool(this.stroke);
    this.frames.grow(this.model?.koi.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.koi, koiModel.appear))) return;
    this.pool.draw(this.stroke, this.age, this.environments);
    this.ringLines.begin();
    const model = this.model;
    if (model) for (let k = 0; k < model.koi.length; k++) this.drawKoi(model.course, model.koi[k], k, this.frames.all[k]);
    this.ringLines.end();
  }

  private drawKoi(course: RacetrackCourse, koi: Koi, k: number, frame: CreatureFrame<KoiShape>): void {
    const g = this.grownOf(koi.bornAt, koiModel.appear);
    frame.shape.visible = g > 0;
    if (g <= 0) return;
    // The patches are drawn for this koi's own: a new koi in this record gets a new drawing.
    const key = koi.pattern + 4 * (k + 8 * patchesKey(koi));
    const rig = keptRig(frame, key) ?? rigFor(frame, key, () => new KoiShape(varieties[koi.pattern], koi));
    frame.shape.alpha = g;
    const l = this.lifeOf(koi.bornAt);
    const D = courseDistanceAt(course, courseTimeAt(course, koi.slot) + l);
    const z = koi.size * (0.55 + 0.45 * g);
    const { centre, below } = this;
    const at = this.at;
    for (let j = 0; j < spine.points; j++) {
      coursePointInto(course, D - spine.spacing * z * j, at);
      const push = this.reducedMotion
        ? 0
        : Math.sin(l * koi.wave - spine.step * j + koi.phase) * z * (spine.swayBase + (spine.swayTail * j) / (spine.points - 1));
      centre[2 * j] = at.x - push * at.sin;
      centre[2 * j + 1] = at.y + push * at.cos;
      below[2 * j] = centre[2 * j] + 3;
      below[2 * j + 1] = centre[2 * j + 1] + 5;
    }
    const halves = spine.halves;
    rig.body.lay(centre, halves, 0, z);
    rig.shadows[0].lay(centre, halves, 0, 1.05 * z);
    rig.shadows[1].lay(below, halves, 0, 1.1 * z);
    for (let i = 0; i < koi.patches.length; i++) {
      const patch = koi.patches[i];
      rig.patches[i].lay(centre, halves, Math.min(patch.from, Math.min(8, patch.to)), 0.92 * patch.width * z);
    }
    rig.shine.lay(centre, ones, 1, Math.max(0.5, 0.11 * z));
    const w = this.reducedMotion ? 0 : Math.sin(l * koi.wave - 6.75 + koi.phase);
    rig.tail.position.set(centre[18], centre[19]);
    rig.tail.rotation = alongSpine(centre, 9) + 0.2 * w;
    rig.tail.scale.set(z);
    const a = alongSpine(centre, 2);
    for (let i = 0; i < rig.fins.length; i++) {
      const fin = rig.fins[i];
      const side = i === 0 ? 1 : -1;
      const edge = 0.9 * halves[2] * z * side;
      fin.position.set(centre[4] - edge * Math.sin(a), centre[5] + edge * Math.cos(a));
      fin.rotation = a;
      const o = this.reducedMotion ? 1 : 0.65 + 0.35 * Math.sin(2.6 * l + koi.phase + (i === 0 ? 0 : 1.4));
      fin.scale.set(z, z * (0.5 + 0.5 * o));
    }
    rig.head.position.set(centre[0], centre[1]);
    rig.head.rotation = alongSpine(centre, 0);
    rig.head.scale.set(z);
    if (this.reducedMotion) return;
    const t = cycle(l + 2 * koi.phase, surfacing.every) / surfacing.lasts;
    if (t >= 1) return;
    const radius = 2 + 1.8 * t * z;
    this.ringLines.ellipse(centre[0], centre[1], radius, radius, 0xffffff, (1 - t) * 0.5 * g);
  }
}
