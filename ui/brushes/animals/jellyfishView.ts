import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { stripIndices } from '../kit/movingMesh';
import { WavingLine } from '../kit/rigMesh';
import { StrokeCursor } from './strokeCursor';

const bloom = { most: 10, base: 1, per: 55, homeStep: 55, homeRandom: 24 };
const jellyModel = {
  roamBase: 18,
  roamRandom: 40,
  sizeBase: 7,
  sizeRandom: 6,
  pressureBase: 0.8,
  pressureScale: 0.5,
  hues: 4,
  tentaclesBase: 5,
  tentaclesRandom: 5,
  trailBase: 2.2,
  trailRandom: 1.2,
  rateBase: 0.3,
  rateRandom: 0.18,
  bobBase: 6,
  bobRandom: 12,
  bornDelay: 100,
  bornStep: 40,
  appear: 800,
};
const tentacle = { segments: 8, width: 0.09 };
const hues = [
  { body: 0xf0b3de, rim: 0xb872a8, glow: 0xffd2f0 },
  { body: 0x9fe0ea, rim: 0x4f9fb4, glow: 0xc8f6ff },
  { body: 0xf6e19a, rim: 0xc49a45, glow: 0xfff0b8 },
  { body: 0xc4b3f0, rim: 0x7c68c0, glow: 0xe6dcff },
];

export interface Jelly {
  readonly home: number;
  readonly roam: number;
  readonly size: number;
  readonly hue: number;
  readonly tentacles: number;
  readonly trail: number;
  readonly rate: number;
  readonly phase: number;
  readonly bob: number;
  readonly bornAt: number;
}

/** The jellies drifting about home points along the stroke; empty without points. */
export function jelliesOf(stroke: StrokeRecord): Jelly[] {
  if (stroke.points.length === 0) return [];
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  const r = seededRandom(stroke.seed);
  const count = Math.min(bloom.most, bloom.base + Math.floor(L / bloom.per));
  const m = jellyModel;
  return Array.from({ length: count }, (_, k): Jelly => {
    const home = count === 1 ? L / 2 : Math.min(L, bloom.homeStep * k + bloom.homeRandom * r());
    const [l, u, d, f, q, n, h, g] = Array.from({ length: 8 }, r);
    const at = pointAtDistance(stroke, home);
    return {
      home,
      roam: m.roamBase + m.roamRandom * l,
      size: (m.sizeBase + m.sizeRandom * u) * (m.pressureBase + m.pressureScale * p) * (0.9 + 0.2 * at.pressure),
      hue: Math.floor(m.hues * d),
      tentacles: m.tentaclesBase + Math.floor(m.tentaclesRandom * f),
      trail: m.trailBase + m.trailRandom * q,
      rate: m.rateBase + m.rateRandom * n,
      phase: 2 * Math.PI * h,
      bob: m.bobBase + m.bobRandom * g,
      bornAt: at.time + m.bornDelay + m.bornStep * k,
    };
  });
}

/** The bell's squeeze and lift through one pulse: it contracts over the first 28 %, then relaxes. */
export function pulseOf(jelly: Jelly, life: number): { squeeze: number; lift: number } {
  return pulseInto(jelly, life, { squeeze: 0, lift: 0 });
}

/** `pulseOf` written into `out`, for a jelly pulsing every frame. */
function pulseInto(jelly: Jelly, life: number, out: { squeeze: number; lift: number }): { squeeze: number; lift: number } {
  const n = cycle(life * jelly.rate + jelly.phase / (2 * Math.PI), 1);
  if (n < 0.28) {
    const s = smoothstep(n / 0.28);
    out.squeeze = s;
    out.lift = s;
    return out;
  }
  const i = smoothstep((n - 0.28) / 0.72);
  out.squeeze = 1 - i;
  out.lift = 1 - 0.95 * i;
  return out;
}

/** A tentacle's half-widths from root to tip, the same for every tentacle. */
const tentacleHalves = Float64Array.from({ length: tentacle.segments + 1 }, (_, i) => tentacle.width * (1 - 0.7 * (i / tentacle.segments)));

/** A tentacle's length at rest (before the bell's squeeze shortens it) and where its root stands across the bell. */
function tentacleOf(jelly: Jelly, j: number): { length: number; rootX: number } {
  return {
    length: jelly.trail * (0.75 + 0.25 * Math.sin(1.7 * j + jelly.phase)),
    rootX: -0.9 + (1.8 * j) / Math.max(1, jelly.tentacles - 1),
  };
}

/** The triangles of a strip, the same for every tentacle. */
const tentacleStrip = stripIndices(tentacle.segments + 1);

/**
 * A tentacle laid once, hanging straight from its root, that waves on its rig's clock: a wave of
 * 0.12 of its length running down it (its phase 2.2 π along it, j at its root) and a bend growing
 * with the square of the way down, both scaled with its length as the bell squeezes.
 */
function tentacleLine(jelly: Jelly, j: number, colour: number): WavingLine {
  const { length, rootX } = tentacleOf(jelly, j);
  const n = tentacle.segments + 1;
  const vertices = new Float32Array(4 * n);
  const waves = new Float32Array(6 * n);
  const across = Math.hypot(0.3 * rootX, length);
  const nx = -length / across;
  const ny = (-0.3 * rootX) / across;
  for (let i = 0; i < n; i++) {
    const f = i / tentacle.segments;
    const x = rootX * (1 - 0.3 * f);
    const y = 0.05 + length * f;
    const w = tentacleHalves[i];
    vertices.set([x + nx * w, y + ny * w, x - nx * w, y - ny * w], 4 * i);
    const wave = [2.2 * f * Math.PI + j, 0.12 * length, 0.8 * f * f * length];
    waves.set([...wave, ...wave], 6 * i);
  }
  return new WavingLine(vertices, tentacleStrip, waves, colour, 0.7);
}

/** A jelly drawn once in its own units: halo, bell with rim, sheen, canals and spots, oral arms; tentacles wave on the rig's clock. */
class JellyShape extends Container {
  readonly halo: Graphics;
  readonly tentacles: WavingLine[];
  readonly bell = new Container();
  readonly spots: Graphics;

  constructor(jelly: Jelly) {
    super();
    const hue = hues[jelly.hue];
    this.halo = this.addChild(new Graphics());
    for (let j = 0; j < 3; j++) this.halo.circle(0, -0.3, 1.3 + 0.5 * j);
    this.halo.fill({ color: hue.glow, alpha: 1 });
    this.tentacles = Array.from({ length: jelly.tentacles }, (_, j) => this.addChild(tentacleLine(jelly, j, hue.rim)));
    const arms = this.addChild(new Graphics());
    for (const x of [-0.3, 0, 0.3]) {
      arms.moveTo(x, 0);
      for (let i = 1; i <= 6; i++) arms.lineTo(x + 0.12 * Math.sin(i * 1.7), 0.25 * i);
    }
    arms.stroke({ color: hue.body, width: 0.14, alpha: 0.8 });
    this.addChild(this.bell);
    const dome: number[] = [];
    for (let k = 0; k <= 24; k++) {
      const a = Math.PI + (Math.PI * k) / 24;
      dome.push(1.2 * Math.cos(a), 0.78 * Math.sin(a));
    }
    const rim: number[] = [];
    for (let k = 0; k <= 8; k++) rim.push(1.2 - 0.3 * k, 0.08 * (k % 2 === 0 ? 0 : 1) + 0.02);
    const g = this.bell.addChild(new Graphics().poly([...dome, ...rim]).fill({ color: hue.body, alpha: 0.85 }));
    g.ellipse(-0.35, -0.45, 0.35, 0.18).fill({ color: 0xffffff, alpha: 0.45 });
    for (let k = 0; k < 5; k++) {
      const a = Math.PI + (Math.PI * (k + 0.5)) / 5;
      g.moveTo(0, 0).lineTo(1.05 * Math.cos(a), 0.7 * Math.sin(a));
    }
    g.stroke({ color: hue.rim, width: 0.05, alpha: 0.6 });
    this.spots = this.bell.addChild(new Graphics());
    for (let k = 0; k < 4; k++) this.spots.circle(-0.6 + 0.4 * k, -0.25, 0.09);
    this.spots.fill(hue.glow);
  }
}

/** The pulse a jelly stands at under reduced motion. */
const stillPulse = { squeeze: 0.2, lift: 0 } as const;

/** A jelly's frame record besides the usual: its last x and the cursor that finds its place on the stroke. */
interface JellyFrame {
  lastX: number | null;
  readonly anchor: StrokeCursor;
}

/** Pulsing jellyfish drifting along the stroke. */
export class JellyfishView extends AnimalView {
  private readonly jellies = new Container();
  private readonly frames = new FrameRecords<JellyShape, JellyFrame>(this.jellies, () => ({
    lastX: null,
    anchor: new StrokeCursor(),
  }));
  private model: Jelly[] = [];
  /** The pulse, written again for each jelly. */
  private readonly pulse = { squeeze: 0, lift: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.jellies);
  }

  protected rebuild(): void {
    this.model = jelliesOf(this.stroke);
    this.frames.grow(this.model.length);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model, jellyModel.appear))) return;
    for (let k = 0; k < this.model.length; k++) this.drawJelly(this.model[k], k, this.frames.all[k]);
  }

  private drawJelly(jelly: Jelly, k: number, frame: CreatureFrame<JellyShape> & JellyFrame): void {
    const g = this.grownOf(jelly.bornAt, jellyModel.appear);
    frame.shape.visible = g > 0;
    if (g <= 0) return;
    const look = jelly.hue + 4 * (jelly.tentacles + 16 * k);
    const rig = keptRig(frame, look) ?? rigFor(frame, look, () => new JellyShape(jelly));
    const still = this.reducedMotion;
    const l = this.lifeOf(jelly.bornAt);
    const pulse = still ? stillPulse : pulseInto(jelly, l, this.pulse);
    const { squeeze, lift } = pulse;
    const at = frame.anchor.at(this.stroke, jelly.home + (still ? 0 : jelly.roam * Math.sin(0.08 * l + jelly.phase)));
    const wet = this.wetAt(at.x, at.y);
    const x = at.x + (still ? 0 : 0.6 * jelly.size * Math.sin(0.31 * l + jelly.phase));
    const y = at.y - 8 * g - 1.5 * jelly.size * lift + (still ? 0 : jelly.bob * Math.sin(0.17 * l + jelly.phase));
    const speed = frame.lastX === null || this.dt === 0 ? 0 : (x - frame.lastX) / this.dt;
    frame.lastX = x;
    frame.sway = still ? 0 : this.ease(frame.sway, clamp(-speed / 60, -1, 1), 2);
    const s = jelly.size * (0.55 + 0.45 * g) * (1 + 0.2 * wet);
    const glow = 0.7 + 0.9 * wet + 0.3 * squeeze;
    frame.shape.position.set(x, y);
    frame.shape.scale.set(s);
    frame.shape.alpha = g;
    rig.halo.alpha = Math.min(1, 0.06 * glow);
    rig.bell.scale.set((1.2 - 0.3 * squeeze) / 1.2, (0.78 + 0.26 * squeeze) / 0.78);
    rig.spots.alpha = still ? 0.8 : 0.5 + 0.5 * Math.sin(3 * l + jelly.phase);
    // The bell's squeeze shortens the tentacles about their roots, and their wave and bend with them.
    const shorten = 1 - 0.25 * squeeze;
    frame.drawn?.clock(still ? 0 : (3 * l) % (2 * Math.PI));
    for (const line of rig.tentacles) {
      line.scale.y = shorten;
      line.y = 0.05 * (1 - shorten);
      line.gain = still ? 0 : shorten;
      line.bend = frame.sway * shorten;
    }
  }
}
