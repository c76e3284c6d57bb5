import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ovalPoints } from '../kit/drawing';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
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

/**
 * A film of dust on the ground with puffs kicked up along the stroke and motes floating over it.
 * The film is drawn while its patches grow and when the ground's wetness changes, then left; puffs
 * and motes, carried by the wind and thinned by wet ground, are pieces drawn once and moved,
 * scaled and faded every frame.
 */
export class DustView extends GroundView<Dust> {
  /** Moisture under each patch, puff and mote, read once per model and per environment. */
  private patchWetness: number[] = [];
  private puffWetness: number[] = [];
  private moteWetness: number[] = [];
  private readonly flying = this.container.addChild(new Container());
  /** Each puff drawn at its largest and scaled down, above them the motes. */
  private readonly puffPieces = new PieceObjects(this.flying.addChild(new Container()), () => new Graphics());
  private readonly moteShape = new GraphicsContext().circle(0, 0, 0.9).fill({ color: moteLook.colour });
  private readonly motePieces = new PieceObjects(this.flying.addChild(new Container()), () => new Graphics(this.moteShape));

  constructor(stroke: StrokeRecord) {
    super(stroke, emptyDust);
  }

  protected override rebuild(): void {
    super.rebuild();
    const { puffs, motes } = this.model;
    this.puffPieces.grow(puffs.length);
    puffs.forEach((puff, i) => {
      const largest = puff.radius * puffLook.grow;
      this.puffPieces.all[i]
        .clear()
        .circle(0, 0, largest)
        .fill({ color: puffLook.colour })
        .circle(0, 0, 0.6 * largest)
        .fill({ color: puffLook.colour, alpha: 0.6 });
    });
    this.motePieces.grow(motes.length);
  }

  protected override release(): void {
    super.release();
    this.moteShape.destroy();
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
    const { puffs, motes } = this.model;
    for (let i = 0; i < puffs.length; i++) {
      const puff = puffs[i];
      const piece = this.puffPieces.all[i];
      const k = this.reducedMotion ? 0.45 : (this.age - puff.bornAt) / puff.life;
      piece.visible = k > 0 && k < 1;
      if (!piece.visible) continue;
      const wet = this.puffWetness[i] ?? 0;
      const strength = (1 - k) ** 1.4 * clamp(7 * k) * puffLook.strength * (1 - puffLook.wetThins * wet);
      const travel = 1 - (1 - k) ** 2.2;
      const wind = this.windAt(puff.x, puff.y);
      const x = puff.x + puff.driftX * travel + puffLook.windX * wind.x * k;
      const y = puff.y - puff.rise * travel + puffLook.windY * wind.y * k;
      piece.position.set(x, y);
      piece.scale.set((1 + (puffLook.grow - 1) * travel) / puffLook.grow);
      piece.alpha = strength;
    }
    for (let i = 0; i < motes.length; i++) {
      const m = motes[i];
      const piece = this.motePieces.all[i];
      piece.visible = this.reducedMotion || this.age >= m.bornAt;
      if (!piece.visible) continue;
      const c = this.reducedMotion ? 0.5 : cycle(((this.age - m.bornAt) / 1000) * m.pace + m.phase, 1);
      const dry = 1 - (this.moteWetness[i] ?? 0);
      const wind = this.windAt(m.x, m.y);
      const up = Math.sin(Math.PI * c);
      const x = m.x + moteLook.windX * wind.x * c * dry;
      const y = m.y - (moteLook.lift * m.strength + 4) * up * dry + moteLook.windY * wind.y * c * dry;
      piece.position.set(x, y);
      piece.alpha = 0.8 * up * dry;
    }
  }
}
