import { GraphicsContext, Matrix } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { builtShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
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

/** A tower's lamp glow and its two beams, drawn once about the lamp: a beam points right, its x what its turn scales. */
interface TowerLights {
  readonly glow: readonly BuiltShape[];
  readonly beam: readonly BuiltShape[];
}

function towerLights(tower: BeaconTower): TowerLights {
  return {
    glow: shapesDrawnBy((g) => glowDiscs(g, 0, 0, lampGlow.reach * tower.height, lampGlow.discs, lampGlow.colour, lampGlow.alpha)),
    beam: shapesDrawnBy((g) =>
      beam.cones.forEach((alpha, k) => {
        const half = Math.tan(beam.spread * (1 - 0.3 * k)) * tower.reach;
        g.poly([0, -2, tower.reach, -half, tower.reach, half, 0, 2]).fill({ color: beam.colour, alpha });
      }),
    ),
  };
}

const signalDisc = discShape(14);
/** Scratch of a beam's vertices as laid: points, and offsets its turn scales. */
const laid = { points: [] as number[], scaled: [] as number[] };

/**
 * Lattice beacon towers. The trail, the beams, the towers and the lamps with the signal are laid
 * into four motion meshes while the pen draws the trail and the towers rise and light, and then
 * once: the kit's program turns each pair of beams, their length 0.12 + 0.88 |cos v| of their
 * reach, and shows the signal at each trail dot of each hop while the relay passes it.
 */
export class BeaconView extends LivingView {
  private readonly trailMesh = this.motionMesh();
  private readonly light = additiveLayer();
  private readonly beamMesh = this.light.addChild(this.motionMesh());
  private readonly body = this.motionMesh();
  private readonly lamps = additiveLayer();
  private readonly lampMesh = this.lamps.addChild(this.motionMesh());
  private readonly tower = new GraphicsContext();
  private towerShapes: BuiltShape[] = [];
  private trailShapes: BuiltShape[] = [];
  private lights: TowerLights[] = [];
  private readonly trailReached = new ValuesGate();
  private made: Beacons = { towers: [], trail: [] };
  /** The age until which some tower still rises or switches on. */
  private buildingUntil = 0;
  private readonly bodyDrawn = new ValuesGate();
  private readonly laidGate = new SettleGate();
  /** A tower's state within one frame, written anew for each. */
  private readonly state = { age: 0, born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.trailMesh, this.light, this.body, this.lamps);
    // Zoomed in past what their curves were built for, the pieces are built and laid again.
    this.beamMesh.relay =
      this.body.relay =
      this.lampMesh.relay =
      this.trailMesh.relay =
        () => {
          this.lights = this.made.towers.map(towerLights);
          this.trailReached.always();
          this.bodyDrawn.always();
          this.lay();
        };
  }

  protected override release(): void {
    this.tower.destroy();
  }

  protected rebuild(): void {
    this.made = beaconsOf(this.stroke);
    const { towers } = this.made;
    this.lights = towers.map(towerLights);
    this.buildingUntil = (towers[towers.length - 1]?.bornAt ?? 0) + timing.onFrom + timing.on;
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const last = this.made.towers[this.made.towers.length - 1];
    const grownAt = Math.max(this.lastPointTime, (last?.bornAt ?? 0) + grownAfter);
    if (this.standsStill(grownAt)) return;
    if (this.laidGate.due(this.motionChanged, this.reducedMotion || this.age >= grownAt)) this.lay();
  }

  private lay(): void {
    const { towers, trail: dots } = this.made;
    const shown = this.reducedMotion ? dots.length : reachedCount(dots, this.age, 0);
    if (this.trailReached.changed(dots.length, shown))
      this.trailShapes = shapesDrawnBy((g) => {
        for (const dot of dots.slice(0, shown)) g.circle(dot.x, dot.y, trail.radius);
        if (shown > 0) g.fill({ color: trail.colour, alpha: trail.alpha });
      });
    const building = !this.reducedMotion && this.age < this.buildingUntil;
    if (building ? this.bodyDrawn.always() : this.bodyDrawn.changed(towers.length, this.reducedMotion)) {
      this.tower.clear();
      for (const tower of towers) this.drawTower(tower);
      this.towerShapes = builtShapes(this.tower);
    }
    const meshes = [this.trailMesh, this.beamMesh, this.body, this.lampMesh];
    for (const mesh of meshes) mesh.begin();
    layShapes(this.trailMesh, this.trailShapes);
    layShapes(this.body, this.towerShapes);
    for (let i = 0; i < towers.length; i++) this.layLights(i);
    if (!this.reducedMotion) this.laySignal();
    for (const mesh of meshes) mesh.end();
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
    const g = this.tower;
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

  /** The lamp's glow and its two beams, turning as v = turn + spin t (at its time 0 under reduced motion). */
  private layLights(i: number): void {
    const tower = this.made.towers[i];
    const { born, lit } = this.stateOf(tower);
    if (!born || lit <= 0) return;
    const lampAt = tower.y - tower.height * (1 + 1.3 * 0.045);
    const { glow, beam: beamShapes } = this.lights[i];
    layShapes(this.lampMesh, glow, stillLook, new Matrix().translate(tower.x, lampAt), lit);
    const look: MotionLook = {
      motion: 'flutter',
      power: 0,
      rate: tower.spin,
      phase: tower.turn,
      bornAt: tower.bornAt / 1000,
      sizeBase: 0.12,
      sizeGrowth: 0.88,
      still: Math.abs(Math.cos(tower.turn)),
      ...steadyFade(1),
    };
    const { points, scaled } = laid;
    for (const side of [1, -1])
      for (const shape of beamShapes) {
        const p = shape.points;
        points.length = scaled.length = p.length;
        for (let k = 0; k < p.length; k += 2) {
          scaled[k] = side * p[k];
          scaled[k + 1] = 0;
          points[k] = tower.x + side * p[k];
          points[k + 1] = lampAt + p[k + 1];
        }
        this.beamMesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha * lit, look, undefined, scaled);
      }
  }

  /**
   * The signal passed along the trail from each tower to the next: at each trail dot of a hop, a
   * glow and a bright core while the relay passes it, as bright as the hop is at that dot.
   */
  private laySignal(): void {
    const { towers, trail: dots } = this.made;
    if (towers.length < 2 || dots.length === 0) return;
    const period = relayPeriod(towers.length);
    for (let k = 0; k + 1 < towers.length; k++) {
      const from = towers[k];
      const to = towers[k + 1];
      if (this.stateOf(to).lit <= 0) continue;
      const span = to.distance - from.distance;
      // The hop's progress at a distance along the trail: the dot it shows at is the first at or past it.
      const progress = (d: number) => clamp(span > 0 ? (d - from.distance) / span : 1);
      for (let j = 0; j < dots.length; j++) {
        const start = j === 0 ? 0 : progress(dots[j - 1].distance);
        const end = j === dots.length - 1 ? 1 : progress(dots[j].distance);
        if (!(end > start)) continue;
        const half = (relay.hop * (end - start)) / 2 / period;
        const middle = k * relay.step + (relay.hop * (start + end)) / 2;
        const strength = Math.sin((Math.PI * (start + end)) / 2);
        const look = (alpha: number): MotionLook => ({
          motion: 'pass',
          rate: (2 * Math.PI) / period,
          phase: (-2 * Math.PI * middle) / period,
          from: 1 - half,
          ...steadyFade(alpha * strength),
        });
        const dot = dots[j];
        this.lampMesh.addShaped(signalDisc, dot.x, dot.y, trail.colour, 1, look(0.18), 7);
        this.lampMesh.addShaped(signalDisc, dot.x, dot.y, 0xffffff, 1, look(0.85), 2.6);
      }
    }
  }
}
