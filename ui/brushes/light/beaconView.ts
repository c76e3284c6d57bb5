import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
import { SparklePool } from '../mineral/sparklePool';
import { additiveLayer, fixtureSamples, fixtureState, glowDiscs } from './lightKit';

const spacing = { base: 150, speed: 90 };
const mostTowers = 8;
const bornDelay = 60;
const timing = { build: 520, onFrom: 420, on: 900 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
const relay = { hop: 1.5, step: 1.7 };
const lattice = { dark: 0x4a3f38, main: 0x8f7c68, light: 0xd9c7ab };
const trail = { colour: 0xffd9a0, every: 9, radius: 1.1, alpha: 0.7 };
const beam = { colour: 0xfff1c8, cones: [0.035, 0.05, 0.07], spread: 0.09 };
const lampGlow = { discs: 16, colour: 0xffe0a0, alpha: 0.03, reach: 0.22 };

export interface BeaconTower {
  readonly x: number;
  readonly y: number;
  readonly distance: number;
  readonly height: number;
  readonly reach: number;
  readonly spin: number;
  readonly turn: number;
  readonly bornAt: number;
}

interface TrailPoint {
  readonly x: number;
  readonly y: number;
  readonly time: number;
  readonly distance: number;
}

export interface Beacons {
  readonly towers: readonly BeaconTower[];
  readonly trail: readonly TrailPoint[];
}

export function beaconsOf(stroke: StrokeRecord): Beacons {
  const r = seededRandom(stroke.seed);
  const towers = fixtureSamples(stroke, spacing, mostTowers).map((s) => {
    const slow = 1 - clamp(s.speed);
    return {
      x: s.x,
      y: s.y,
      distance: s.distance,
      height: (76 + 34 * slow + 12 * r()) * (0.85 + 0.3 * s.pressure),
      reach: 150 + 90 * slow + 40 * r(),
      spin: (r() < 0.5 ? -1 : 1) * (0.5 + 0.35 * r()),
      turn: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
  const dots = resampleStroke(stroke, () => trail.every).map(({ x, y, time, distance }) => ({ x, y, time, distance }));
  return { towers, trail: dots };
}

/** Seconds of one whole relay, from the first tower's hop to the last one's end. */
export const relayPeriod = (towers: number) => (towers - 1) * relay.step + relay.hop;

/** Where along the trail the signal of hop `k` is, `seconds` into the relay: a fraction 0..1 of its hop, or null when it is not running. */
export function hopProgress(k: number, seconds: number): number | null {
  const u = (seconds - k * relay.step) / relay.hop;
  return u >= 0 && u <= 1 ? u : null;
}

/** The trail point at a distance along the stroke. */
function trailAt(points: readonly TrailPoint[], d: number): TrailPoint {
  return points.find((p) => p.distance >= d) ?? points[points.length - 1];
}

/**
 * Lattice beacon towers. The towers are drawn while they rise and then kept, the dotted trail as
 * the pen reaches it; each lamp glow and beam is drawn once and turned by scaling it; the signal
 * passed from tower to tower is discs drawn once and placed each frame.
 */
export class BeaconView extends LivingView {
  private readonly light = additiveLayer();
  private readonly body = new Graphics();
  private readonly lamps = additiveLayer();
  private readonly signal = additiveLayer();
  private readonly runner = new SparklePool(this.signal);
  private readonly trailDots = new Graphics();
  private readonly beams = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly glows = new PieceObjects(this.lamps, () => this.keptPiece(new Graphics()));
  private readonly trailReached = new ValuesGate();
  private made: Beacons = { towers: [], trail: [] };
  /** The age until which some tower still rises or switches on. */
  private buildingUntil = 0;
  private readonly bodyDrawn = new ValuesGate();
  /** A tower's state within one frame, written anew for each. */
  private readonly state = { age: 0, born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.trailDots, this.light, this.body, this.lamps, this.signal);
    this.stillLayers.add(this.body);
    this.stillLayers.add(this.trailDots);
  }

  protected override release(): void {
    this.runner.destroy();
  }

  protected rebuild(): void {
    this.made = beaconsOf(this.stroke);
    const { towers } = this.made;
    this.beams.grow(2 * towers.length);
    this.glows.grow(towers.length);
    this.buildingUntil = (towers[towers.length - 1]?.bornAt ?? 0) + timing.onFrom + timing.on;
    towers.forEach((tower, i) => {
      const top = tower.y - tower.height;
      glowDiscs(this.glows.all[i].clear(), 0, 0, lampGlow.reach * tower.height, lampGlow.discs, lampGlow.colour, lampGlow.alpha);
      this.glows.all[i].position.set(tower.x, top);
      for (const side of [0, 1]) {
        // A beam drawn once pointing right from its lamp; turned by scaling it along x.
        const g = this.beams.all[2 * i + side].clear();
        beam.cones.forEach((alpha, k) => {
          const half = Math.tan(beam.spread * (1 - 0.3 * k)) * tower.reach;
          g.poly([0, -2, tower.reach, -half, tower.reach, half, 0, 2]).fill({ color: beam.colour, alpha });
        });
        g.position.set(tower.x, top);
      }
    });
  }

  protected draw(): void {
    const { towers, trail: dots } = this.made;
    const last = towers[towers.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const shown = this.reducedMotion ? dots.length : reachedCount(dots, this.age, 0);
    if (this.trailReached.changed(dots.length, shown)) {
      this.trailDots.clear();
      for (const dot of dots.slice(0, shown)) this.trailDots.circle(dot.x, dot.y, trail.radius);
      if (shown > 0) this.trailDots.fill({ color: trail.colour, alpha: trail.alpha });
    }
    const building = !this.reducedMotion && this.age < this.buildingUntil;
    if (building ? this.bodyDrawn.always() : this.bodyDrawn.changed(towers.length, this.reducedMotion)) {
      this.body.clear();
      for (const tower of towers) this.drawTower(tower);
    }
    for (let i = 0; i < towers.length; i++) this.turnBeams(towers[i], this.glows.all[i], this.beams.all[2 * i], this.beams.all[2 * i + 1]);
    this.runner.begin();
    if (!this.reducedMotion) this.drawSignal();
    this.runner.end();
  }

  private stateOf(tower: BeaconTower) {
    const state = this.state;
    state.age = this.age - tower.bornAt;
    state.born = this.reducedMotion || state.age >= 0;
    fixtureState(state.age, timing.build, timing.onFrom, timing.on, this.reducedMotion, state);
    return state;
  }

  private drawTower(tower: BeaconTower): void {
    const { born, built, lit } = this.stateOf(tower);
    if (!born) return;
    const { x, y } = tower;
    const h = tower.height * built;
    const foot = 0.16 * tower.height;
    const head = 0.045 * tower.height;
    const g = this.body;
    const leg = (side: number, u: number) => ({ x: x + side * (foot + (head - foot) * u), y: y - h * u });
    // Two legs and the lattice of braces between them.
    for (const side of [-1, 1]) g.moveTo(leg(side, 0).x, leg(side, 0).y).lineTo(leg(side, 1).x, leg(side, 1).y);
    g.stroke({ color: lattice.dark, width: 2.2, cap: 'round' });
    const bays = 6;
    for (let k = 0; k < bays; k++) {
      const a = leg(k % 2 === 0 ? -1 : 1, k / bays);
      const b = leg(k % 2 === 0 ? 1 : -1, (k + 1) / bays);
      const c = leg(-1, (k + 1) / bays);
      const d = leg(1, (k + 1) / bays);
      g.moveTo(a.x, a.y).lineTo(b.x, b.y).moveTo(c.x, c.y).lineTo(d.x, d.y);
    }
    g.stroke({ color: lattice.main, width: 1 });
    g.moveTo(leg(-1, 0).x + 0.8, y)
      .lineTo(leg(-1, 1).x + 0.6, y - h)
      .stroke({ color: lattice.light, width: 0.7, alpha: 0.8 });
    if (built < 1) return;
    // The lamp house on top.
    const top = y - h;
    g.rect(x - 2.2 * head, top - 1.2, 4.4 * head, 2.4).fill({ color: lattice.dark });
    g.rect(x - 1.4 * head, top - 2.6 * head, 2.8 * head, 2.6 * head)
      .fill({ color: lit > 0 ? 0xfff1c8 : 0x9aa3a8, alpha: 0.6 + 0.4 * lit })
      .stroke({ color: lattice.dark, width: 0.9 });
    g.poly([x - 1.8 * head, top - 2.6 * head, x, top - 4 * head, x + 1.8 * head, top - 2.6 * head]).fill({ color: lattice.dark });
  }

  private turnBeams(tower: BeaconTower, glowPiece: Graphics, right: Graphics, left: Graphics): void {
    const { age, born, lit } = this.stateOf(tower);
    const shown = born && lit > 0;
    glowPiece.visible = right.visible = left.visible = shown;
    if (!shown) return;
    const lampAt = tower.y - tower.height * (1 + 1.3 * 0.045);
    glowPiece.position.set(tower.x, lampAt);
    right.position.set(tower.x, lampAt);
    left.position.set(tower.x, lampAt);
    const t = this.reducedMotion ? 0 : age / 1000;
    const v = tower.turn + tower.spin * t;
    const length = 0.12 + 0.88 * Math.abs(Math.cos(v));
    right.scale.set(length, 1);
    left.scale.set(-length, 1);
    right.alpha = left.alpha = lit;
    glowPiece.alpha = lit;
  }

  private drawSignal(): void {
    const { towers, trail: dots } = this.made;
    if (towers.length < 2 || dots.length === 0) return;
    const seconds = cycle(this.age / 1000, relayPeriod(towers.length));
    for (let k = 0; k + 1 < towers.length; k++) {
      const from = towers[k];
      const to = towers[k + 1];
      if (this.stateOf(to).lit <= 0) continue;
      const u = hopProgress(k, seconds);
      if (u === null) continue;
      const p = trailAt(dots, from.distance + (to.distance - from.distance) * u);
      const strength = Math.sin(Math.PI * u);
      this.runner.disc(p.x, p.y, 7, trail.colour, 0.18 * strength);
      this.runner.disc(p.x, p.y, 2.6, 0xffffff, 0.85 * strength);
    }
  }
}
