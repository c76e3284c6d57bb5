import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ovalPoints } from '../kit/drawing';
import { stillLook } from '../kit/drawnPieces';
import { discShape } from '../kit/motionMesh';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { GroundView } from './groundKit';

const mostPatches = 220;
const mostMotes = 36;
const sharedGrains = 40;
const grainsPerPatch = 7;
const patchGrow = 500;
const tones = [0xcdb996, 0xdccdb0, 0xc0a583, 0xc8bba6];
const damp = { colour: 0x8a7357, most: 0.5 };
const rings = [
  { size: 1.3, alpha: 0.3 },
  { size: 1, alpha: 0.55 },
  { size: 0.66, alpha: 0.7 },
];
const innerLight = 0xfff4de;
const puffLook = { colour: 0xe6dccb, grow: 2.7, strength: 0.26, wetThins: 0.65, windX: 55, windY: 35 };
const moteLook = { from: 300, colour: 0xf2e8d6, windX: 65, windY: 35, lift: 8 };

interface Patch {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly tall: number;
  readonly turn: number;
  readonly tone: number;
  readonly alpha: number;
  readonly grain: number;
  readonly bornAt: number;
}

interface Puff {
  readonly x: number;
  readonly y: number;
  readonly driftX: number;
  readonly rise: number;
  readonly radius: number;
  readonly life: number;
  readonly bornAt: number;
}

interface Mote {
  readonly x: number;
  readonly y: number;
  readonly strength: number;
  readonly pace: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Dust {
  readonly film: readonly Patch[];
  readonly puffs: readonly Puff[];
  readonly motes: readonly Mote[];
  readonly grains: readonly (readonly [number, number])[];
  readonly phase: number;
}

const emptyDust: Dust = { film: [], puffs: [], motes: [], grains: [], phase: 0 };

export function dustOf(stroke: StrokeRecord): Dust {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const grains = Array.from({ length: sharedGrains }, () => [2 * r() - 1, 2 * r() - 1] as const);
  const samples = resampleStroke(stroke, (s) => 6 + 9 * clamp(s.speed)).slice(0, mostPatches);
  if (samples.length === 0) return emptyDust;
  const film: Patch[] = [];
  const puffs: Puff[] = [];
  const motes: Mote[] = [];
  const mote = (x: number, y: number, strength: number, time: number) =>
    motes.push({ x, y, strength, pace: 0.06 + 0.07 * r(), phase: r(), bornAt: time + moteLook.from });
  if (samples.length < 2) {
    const p = samples[0];
    const size = (14 + 12 * p.pressure) * 1.5;
    film.push({ x: p.x, y: p.y, size, tall: 0.6, turn: 0, tone: Math.floor(4 * r()), alpha: 0.5, grain: 0, bornAt: p.time });
    const count = 7 + Math.floor(3 * r());
    for (let k = 0; k < count; k++) {
      const a = (2 * Math.PI * (k + 0.5 * r())) / count;
      puffs.push({
        x: p.x,
        y: p.y,
        driftX: 26 * Math.cos(a),
        rise: 10 + 14 * Math.max(0, -Math.sin(a)) + 6 * r(),
        radius: 4 + 4 * r(),
        life: 1300 + 700 * r(),
        bornAt: p.time + 15,
      });
    }
    for (let k = 0; k < 3; k++) mote(p.x + 12 * (r() - 0.5), p.y - 4 * r(), 0.6, p.time);
    return { film, puffs, motes, grains, phase };
  }
  samples.forEach((s, i) => {
    const slow = 1 - clamp(s.speed);
    const speed = clamp(s.speed);
    // Twelve draws a sample, in a fixed order.
    const d = Array.from({ length: 12 }, () => r());
    const strength = clamp(0.25 + 0.5 * s.pressure + 0.35 * slow);
    const size = (7 + 11 * s.pressure + 8 * slow) * (0.8 + 0.4 * d[0]);
    film.push({
      x: s.x + 6 * (d[1] - 0.5),
      y: s.y + 5 * (d[2] - 0.5),
      size,
      tall: 0.5 + 0.2 * d[3],
      turn: s.angle + 0.5 * (d[4] - 0.5),
      tone: Math.floor(4 * d[5]),
      alpha: 0.22 + 0.3 * strength,
      grain: Math.floor(sharedGrains * d[6]),
      bornAt: s.time,
    });
    if (i % 2 === 0 || speed > 0.55) {
      const drift = -Math.cos(s.angle) * 26 * speed;
      puffs.push({
        x: s.x,
        y: s.y,
        driftX: drift + 12 * (d[7] - 0.5),
        rise: 8 + 22 * speed + 14 * d[8] - 0.3 * 26 * speed * Math.sin(s.angle),
        radius: 4 + 9 * speed + 3 * s.pressure + 3 * d[9],
        life: 1100 + 900 * speed + 500 * d[10],
        bornAt: s.time + 15,
      });
    }
    if (i % 5 === 0 && motes.length < mostMotes) mote(s.x, s.y - 3 - 6 * d[11], strength, s.time);
  });
  return { film, puffs, motes, grains, phase };
}

/** A mote's dot, and a puff's disc. */
const moteRadius = 0.9;
const moteRim = discShape(16).fixed;
const moteDisc = discShape(16).indices;
const puffDisc = discShape(32);

/**
 * A film of dust on the ground with puffs kicked up along the stroke and motes floating over it.
 * The film is laid while its patches grow and when the ground's wetness changes, then left; puffs
 * are laid each frame while they fly, and motes, thinned by wet ground, are laid as they appear
 * (and when the wind strokes change) and float in the kit's program, carried by the gusting wind.
 */
export class DustView extends GroundView<Dust> {
  /** Moisture under each patch, puff and mote, read once per model and per environment. */
  private patchWetness: number[] = [];
  private puffWetness: number[] = [];
  private moteWetness: number[] = [];
  private readonly puffMesh = this.container.addChild(this.motionMesh(puffDisc));
  private readonly moteMesh = this.container.addChild(this.motionMesh());
  /** Puffs shown at the last layout. */
  private puffsLaid = 0;
  /** What the motes were last laid from: how many had appeared, the wind field over each, the wetness. */
  private readonly motesLaid = new ValuesGate();
  private readonly moteWinds: number[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, emptyDust);
  }

  protected override rebuild(): void {
    super.rebuild();
    this.puffsLaid = -1;
    this.motesLaid.always();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected build(): Dust {
    return dustOf(this.stroke);
  }

  protected override readWetness(): number {
    const under = (pieces: readonly { readonly x: number; readonly y: number }[]) => pieces.map((p) => clamp(this.moistureAt(p.x, p.y)));
    this.patchWetness = under(this.model.film);
    this.puffWetness = under(this.model.puffs);
    this.moteWetness = under(this.model.motes);
    return this.patchWetness.reduce((sum, w) => sum + w, 0);
  }

  protected risenAt(): number {
    const { film, puffs } = this.model;
    const lastPatch = Math.max(0, ...film.map((p) => p.bornAt + patchGrow));
    const lastPuff = Math.max(0, ...puffs.map((p) => p.bornAt + p.life));
    return Math.max(lastPatch, lastPuff, ...this.model.motes.map((m) => m.bornAt));
  }

  protected drawBody(): void {
    const { film, grains } = this.model;
    film.forEach((patch, i) => {
      const g = this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - patch.bornAt) / patchGrow));
      if (g <= 0) return;
      const colour = mixColour(tones[patch.tone], damp.colour, damp.most * (this.patchWetness[i] ?? 0));
      rings.forEach((ring, k) => {
        const size = patch.size * ring.size * g;
        this.body
          .poly(ovalPoints(patch.x, patch.y, size, patch.tall * size, patch.turn, 14))
          .fill({ color: k === 2 ? mixColour(colour, innerLight, 0.35) : colour, alpha: patch.alpha * ring.alpha });
      });
      for (let k = 0; k < grainsPerPatch; k++) {
        const [u, v] = grains[(patch.grain + k * 7) % grains.length];
        this.body.circle(patch.x + u * patch.size * g, patch.y + v * patch.tall * patch.size * g, 0.6);
      }
      this.body.fill({ color: mixColour(colour, 0x6b5a44, 0.5), alpha: 0.5 * patch.alpha });
    });
  }

  protected drawMoving(): void {
    this.layPuffs();
    this.layMotes();
  }

  /** Lays the puffs in flight as they stand this frame; none once all have settled. */
  private layPuffs(): void {
    const { puffs } = this.model;
    const mesh = this.puffMesh;
    let shown = 0;
    for (const puff of puffs) {
      const k = this.reducedMotion ? 0.45 : (this.age - puff.bornAt) / puff.life;
      if (k > 0 && k < 1) shown++;
    }
    if (shown === 0 && this.puffsLaid === 0) return;
    this.puffsLaid = shown;
    mesh.begin();
    for (let i = 0; i < puffs.length; i++) {
      const puff = puffs[i];
      const k = this.reducedMotion ? 0.45 : (this.age - puff.bornAt) / puff.life;
      if (!(k > 0 && k < 1)) continue;
      const wet = this.puffWetness[i] ?? 0;
      const strength = (1 - k) ** 1.4 * clamp(7 * k) * puffLook.strength * (1 - puffLook.wetThins * wet);
      const travel = 1 - (1 - k) ** 2.2;
      const wind = this.windAt(puff.x, puff.y);
      const x = puff.x + puff.driftX * travel + puffLook.windX * wind.x * k;
      const y = puff.y - puff.rise * travel + puffLook.windY * wind.y * k;
      const radius = puff.radius * (1 + (puffLook.grow - 1) * travel);
      mesh.add(x, y, puffLook.colour, strength, stillLook, radius);
      mesh.add(x, y, puffLook.colour, 0.6 * strength, stillLook, 0.6 * radius);
    }
    mesh.end();
  }

  /**
   * Lays the motes that have appeared: each rises and falls once a cycle of its own (its strength
   * how high it floats, its size lifting it) while the wind carries it along, fading at both ends:
   * laid with the wind's field, which the program gusts.
   */
  private layMotes(): void {
    const { motes } = this.model;
    let appeared = 0;
    for (const m of motes) if (this.reducedMotion || this.age >= m.bornAt) appeared++;
    const winds = this.moteWinds;
    winds.length = 2 * motes.length;
    let windKey = 0;
    motes.forEach((m, i) => {
      const wind = this.laidFieldAt(m.x, m.y);
      winds[2 * i] = wind.x;
      winds[2 * i + 1] = wind.y;
      windKey = 31 * windKey + wind.x + 7 * wind.y;
    });
    const wet = this.moteWetness.reduce((sum, w) => sum + w, 0);
    if (!this.motesLaid.changed(appeared, windKey, this.reducedMotion, wet)) return;
    const mesh = this.moteMesh;
    mesh.begin();
    motes.forEach((m, i) => {
      if (!this.reducedMotion && this.age < m.bornAt) return;
      const dry = 1 - (this.moteWetness[i] ?? 0);
      const up = -(moteLook.lift * m.strength + 4) * dry;
      const float: MotionLook = {
        motion: 'sweep',
        rate: 2 * Math.PI * m.pace,
        phase: 2 * Math.PI * m.phase,
        bornAt: m.bornAt / 1000,
        gain: 0.8 * dry,
        sizeBase: 0,
        sizeGrowth: 1,
        still: 1,
      };
      const wind = { x: winds[2 * i], y: winds[2 * i + 1] };
      const look = leaning(float, m.x, m.y, wind, { carry: [moteLook.windX * dry, moteLook.windY * dry] });
      const points = moteRim.map((v, k) => (k % 2 === 0 ? m.x + moteRadius * v : m.y + up + moteRadius * v));
      const lifted = moteRim.map((_, k) => (k % 2 === 0 ? 0 : up));
      mesh.addTriangles(points, moteDisc, moteLook.colour, 1, look, undefined, lifted);
    });
    mesh.end();
  }
}
