import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { destroyOwned } from '../kit/destroyOwned';
import { starPoints } from '../kit/drawing';
import { builtShapes, layShapes, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate, ValuesGate } from '../kit/redrawGates';
import { barY, beadPiece, chimeParts, framePiece, hangerPiece, look, sailPiece, tubePiece } from './chimePieces';
import { chimeGlint, chimeMotion, glintTube, layChimeShine, layRestingChime, layStanding, type ChimeShapes } from './chimeRest';
import { shapesOf } from './restingMetal';
import { SharedShapes } from '../kit/sharedShapes';
import { xorSeed } from '../kit/seeds';
import { cycle } from '../kit/timing';

const most = 40;
const chimeSeedStep = 2654435761;
const chimeModel = {
  ...chimeParts,
  largest: 1.9,
  sizeBase: 0.94,
  sizePressure: 0.6,
  sizeSlow: 0.5,
  sizeRandomBase: 0.94,
  sizeRandom: 0.12,
  sixAbove: 1.5,
  fourBelow: 1.15,
  lengthBase: 17,
  lengthPressure: 5,
  lengthRandom: 2.5,
  tubeApart: 3.9,
  middleGap: 2.4,
  ringChance: 0.4,
  shortening: 0.44,
  lengthJitterBase: 0.975,
  lengthJitter: 0.05,
  widthJitterBase: 0.92,
  widthJitter: 0.16,
  ringDrop: 0.6 * 1.5,
  beadReach: 0.72,
  sailWidthBase: 4.8,
  sailHeightBase: 5.4,
  sailHeightRandom: 1.2,
  ropeLeast: 2,
  ropeExtra: 1.8,
  kickBase: 0.1,
  kickFast: 0.16,
  oneKick: 0.14,
  kickJitter: 0.06,
  tubeKick: 0.2,
  paceBase: 0.85,
  paceRandom: 0.35,
  delay: 40,
};
const placement = { least: 8, across: 1.12, down: 0.9, leastTurn: 0.05, slow: 0.9, fast: 0.6 };
/** The kicks and growth of a chime's first seconds, beside the swing it keeps (`chimeMotion`). */
const motion = {
  ...chimeMotion,
  drop: 14,
  growTime: 0.45,
  from: 0.55,
  overshoot: 0.7,
  fade: 2.2,
  kickDecay: 1.8,
  kickRate: 6.3,
  tubeKickDecay: 2.2,
  tubeKickRate: 9,
  strikerKick: 1.4,
  sailKick: 0.8,
  /** Milliseconds after its birth by which a chime's kicks have died away: it rests. */
  restAfter: 2500,
};
const glintLook = chimeGlint;

export interface ChimeTube {
  readonly x: number;
  readonly drop: number;
  readonly length: number;
  readonly width: number;
  readonly tone: number;
  readonly kick: number;
  readonly pace: number;
}

export interface Chime {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly ring: boolean;
  readonly tubes: readonly ChimeTube[];
  readonly beadString: number;
  readonly sailWidth: number;
  readonly sailHeight: number;
  readonly rope: number;
  readonly diamond: boolean;
  readonly kick: number;
  readonly pace: number;
  readonly phase: number;
  readonly bornAt: number;
  readonly glintPeriod: number;
}

/** A chime's own values from its own generator, hung at a point of the path. */
function chimeAt(
  seed: number,
  k: number,
  at: { x: number; y: number; time: number; pressure: number; speed: number; angle: number },
  one: boolean,
): Chime {
  const r = seededRandom(xorSeed(seed, k + 1, chimeSeedStep));
  const m = chimeModel;
  const size = Math.min(
    m.largest,
    (m.sizeBase + m.sizePressure * at.pressure + m.sizeSlow * (1 - at.speed)) * (m.sizeRandomBase + m.sizeRandom * r()),
  );
  const either = r() < 0.5 ? 4 : 6;
  const count = size > m.sixAbove ? 6 : size < m.fourBelow ? 4 : either;
  const order = Math.min(2, Math.floor(3 * r()));
  const base = size * (m.lengthBase + m.lengthPressure * at.pressure + m.lengthRandom * r());
  const width = m.tubeWidth * size;
  const ring = r() < m.ringChance;
  const half = (count - 1) / 2;
  const xs = Array.from({ length: count }, (_, j) => (j - half) * m.tubeApart * size + Math.sign(j - half) * m.middleGap * size);
  const span = Math.max(...xs.map(Math.abs));
  const tubes = xs.map((x, j) => {
    const t = order === 0 ? j / (count - 1) : order === 1 ? 1 - j / (count - 1) : Math.abs(j - half) / half;
    const length = base * (1 - m.shortening * t) * (m.lengthJitterBase + m.lengthJitter * r());
    const drop = ring ? (j % 2 === 0 ? 1 : -1) * m.ringDrop * size * Math.sqrt(clamp(1 - (x / (span + 4 * size)) ** 2)) : 0;
    return {
      x,
      drop,
      length,
      width: width * (m.widthJitterBase + m.widthJitter * r()),
      tone: r(),
      kick: m.tubeKick * (r() - 0.5),
      pace: 0,
    };
  });
  const paced = tubes.map((tube) => ({ ...tube, pace: Math.sqrt(base / tube.length) }));
  const middle = [paced[Math.floor(half)], paced[Math.ceil(half)]];
  const shorter = Math.min(middle[0].length, middle[1].length);
  const longer = Math.max(middle[0].length, middle[1].length);
  const beadString = m.string * size + m.beadReach * shorter;
  const sailWidth = size * (m.sailWidthBase + r());
  const sailHeight = size * (m.sailHeightBase + m.sailHeightRandom * r());
  const rope = Math.max(m.ropeLeast * size, m.string * size + longer + m.ropeExtra * size - beadString);
  const diamond = r() < 0.5;
  const baseKick = one ? (r() < 0.5 ? -1 : 1) * m.oneKick : -Math.cos(at.angle) * (m.kickBase + m.kickFast * at.speed);
  return {
    x: at.x,
    y: at.y,
    size,
    ring,
    tubes: paced,
    beadString,
    sailWidth,
    sailHeight,
    rope,
    diamond,
    kick: baseKick + m.kickJitter * (r() - 0.5),
    pace: m.paceBase + m.paceRandom * r(),
    phase: 2 * Math.PI * r(),
    bornAt: at.time + m.delay,
    glintPeriod: glintLook.periodBase + glintLook.periodRandom * r(),
  };
}

/** Wind chimes along the path, each as far from the last as its width or height needs. */
export function chimesOf(stroke: StrokeRecord): Chime[] {
  const first = stroke.points[0];
  if (!first) return [];
  const length = strokeLength(stroke);
  const one = stroke.points.length === 1;
  const chimes: Chime[] = [];
  let d = first.distance;
  while (chimes.length < most && d <= length) {
    const at = pointAtDistance(stroke, d);
    const chime = chimeAt(stroke.seed, chimes.length, at, one);
    chimes.push(chime);
    const outer = Math.max(...chime.tubes.map((t) => Math.abs(t.x)));
    const width = 2 * outer + chimeModel.tubeWidth * chime.size;
    const height = barY(chime) + chime.beadString + chime.rope + chime.sailHeight;
    const cos = Math.max(placement.leastTurn, Math.abs(Math.cos(at.angle)));
    const sin = Math.max(placement.leastTurn, Math.abs(Math.sin(at.angle)));
    d += Math.max(
      placement.least,
      Math.min((width * placement.across) / cos, (height * placement.down) / sin) * (placement.slow + placement.fast * at.speed),
    );
  }
  return chimes;
}

/** A kick dying away over the seconds since a chime was born (none under reduced motion, where d is infinite). */
function fading(d: number, decay: number, rate: number): number {
  return Number.isFinite(d) ? Math.exp(-decay * d) * Math.cos(rate * d) : 0;
}

/** Stars and discs are drawn at this radius and scaled to their size, so that they stay round. */
const lightRadius = 8;
type ChimeLight = 'star' | 'glow';
const chimeLights: Record<ChimeLight, (context: GraphicsContext) => void> = {
  star: (context) => {
    context.poly(starPoints(0, 0, lightRadius)).fill(0xffffff);
  },
  glow: (context) => {
    context.circle(0, 0, lightRadius).fill(glintLook.glow);
  },
};

/** One live chime's pieces: drawn once, then only moved, turned, scaled and faded. */
interface ChimePieces {
  /** The chime in its own frame, hung at its top loop, tilted and grown. */
  readonly body: Container;
  readonly frame: Graphics;
  readonly tubes: readonly Graphics[];
  readonly striker: Graphics;
  readonly bead: Graphics;
  readonly rope: Graphics;
  readonly sail: Graphics;
  /** Clink stars, one for each pair of neighbouring tubes and one for the bead. */
  readonly clinks: readonly Graphics[];
  readonly glow: Graphics;
  readonly glint: Graphics;
}

/**
 * Wind chimes linked by sagging cords, tubes swinging and clinking, harder in the wind. A chime
 * still dropping in and kicked is drawn once and moved; once its kicks have died away it is laid
 * into motion meshes, where the kit's program swings it (see `layRestingChime`), and its pieces
 * are dropped. The cords are laid as chimes are born.
 */
export class ChimeView extends LivingView {
  /** The cords, the resting chimes and their glints and clinks over them. */
  private readonly resting = this.motionMesh();
  private readonly cords = new GraphicsContext();
  private cordShapes: BuiltShape[] = [];
  private readonly metal = new Container();
  private readonly shine = new Container();
  private chimes: Chime[] = [];
  private pieces: (ChimePieces | null)[] = [];
  private restShapes: (ChimeShapes | null)[] = [];
  private readonly rested = new ValuesGate();
  /** The wind at each resting chime as last laid, x and y. */
  private laidWind: number[] = [];
  private cordsDrawn = new KeyGate();
  private readonly shapes = new SharedShapes<ChimeLight>((context, key) => chimeLights[key](context));
  /** Shapes of the drawings of pieces posed once and laid standing. */
  private readonly built = new WeakMap<object, BuiltShape[]>();
  /** Per tube of the chime being placed: its end's sideways reach in the chime's frame. */
  private readonly ends = new Float64Array(6);
  /** The frame of the chime being placed: where its top loop hangs, its tilt and growth. */
  private readonly frame = { x: 0, y: 0, cos: 1, sin: 0, grow: 1, alpha: 1 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.resting, this.metal, this.shine);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.chimes = chimesOf(this.stroke);
    this.cordsDrawn = new KeyGate();
    for (let k = 0; k < this.pieces.length; k++) this.dropLive(k);
    this.pieces = this.chimes.map(() => null);
    this.restShapes = this.chimes.map(() => null);
    this.laidWind = this.chimes.flatMap(() => [Number.NaN, Number.NaN]);
    this.rested.always();
  }

  private livePieces(chime: Chime): ChimePieces {
    const light = (shape: ChimeLight) => {
      const piece = this.shine.addChild(new Graphics(this.shapes.of(shape)));
      piece.visible = false;
      return piece;
    };
    const body = this.metal.addChild(new Container());
    return {
      body,
      frame: body.addChild(framePiece(chime)),
      tubes: chime.tubes.map((tube) => body.addChild(tubePiece(chime, tube))),
      striker: body.addChild(hangerPiece(chime.beadString)),
      bead: body.addChild(beadPiece(chime)),
      rope: body.addChild(hangerPiece(chime.rope)),
      sail: body.addChild(sailPiece(chime)),
      clinks: chime.tubes.map(() => light('star')),
      glow: light('glow'),
      glint: light('star'),
    };
  }

  private dropLive(k: number): void {
    const pieces = this.pieces[k];
    if (!pieces) return;
    for (const piece of [pieces.body, ...pieces.clinks, pieces.glow, pieces.glint]) destroyOwned(piece);
    this.pieces[k] = null;
  }

  private restsNow(chime: Chime): boolean {
    return this.reducedMotion || this.age - chime.bornAt >= motion.restAfter;
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    let born = 0;
    while (born < this.chimes.length && (this.reducedMotion || this.age >= this.chimes[born].bornAt)) born++;
    let resting = 0;
    let blown = false;
    for (let k = 0; k < this.chimes.length; k++) {
      const chime = this.chimes[k];
      if (k >= born || this.restsNow(chime)) {
        this.dropLive(k);
        if (k < born) resting++;
        if (k < born) blown = this.takeWind(k) || blown;
        continue;
      }
      this.placeChime(chime, (this.pieces[k] ??= this.livePieces(chime)));
    }
    const cordsChanged = this.cordsDrawn.changed(born);
    if (cordsChanged) this.drawCords(born);
    if (this.rested.changed(resting, this.reducedMotion) || blown || cordsChanged) this.layResting(resting);
  }

  /**
   * Reads the wind at resting chime k as its pieces are laid by it, at its gusts' mean (its swing,
   * tilt and lean are laid, not gusted by the program); true when it changed.
   */
  private takeWind(k: number): boolean {
    const chime = this.chimes[k];
    const wind = this.meanWindAt(chime.x, chime.y);
    const laid = this.laidWind;
    if (wind.x === laid[2 * k] && wind.y === laid[2 * k + 1]) return false;
    laid[2 * k] = wind.x;
    laid[2 * k + 1] = wind.y;
    return true;
  }

  /**
   * Lays the first `resting` chimes, which rest in the order they are born: swinging in the kit's
   * program, or under reduced motion posed once as they stand still.
   */
  private layResting(resting: number): void {
    const mesh = this.resting;
    mesh.begin();
    layShapes(mesh, this.cordShapes);
    for (let k = 0; k < resting; k++) {
      const chime = this.chimes[k];
      if (this.reducedMotion) {
        const pieces = this.livePieces(chime);
        this.placeChime(chime, pieces);
        layStanding(mesh, pieces.body, this.built);
        for (const light of [...pieces.clinks, pieces.glow, pieces.glint]) layStanding(mesh, light, this.built);
        for (const piece of [pieces.body, ...pieces.clinks, pieces.glow, pieces.glint]) destroyOwned(piece);
        continue;
      }
      const shapes = (this.restShapes[k] ??= {
        frame: shapesOf(framePiece(chime)),
        tubes: chime.tubes.map((tube) => shapesOf(tubePiece(chime, tube))),
        striker: shapesOf(hangerPiece(chime.beadString)),
        bead: shapesOf(beadPiece(chime)),
        rope: shapesOf(hangerPiece(chime.rope)),
        sail: shapesOf(sailPiece(chime)),
      });
      layRestingChime(mesh, chime, shapes, this.windOf(k));
    }
    if (!this.reducedMotion) for (let k = 0; k < resting; k++) layChimeShine(mesh, this.chimes[k], this.windOf(k));
    mesh.end();
  }

  private windOf(k: number): { readonly x: number; readonly y: number } {
    return { x: this.laidWind[2 * k], y: this.laidWind[2 * k + 1] };
  }

  /** The cords between the chimes born so far: they hang still. */
  private drawCords(born: number): void {
    const cord = this.cords.clear();
    for (let k = 0; k < born; k++) {
      const chime = this.chimes[k];
      const previous = this.chimes[k - 1];
      if (previous) {
        const mx = (previous.x + chime.x) / 2;
        const my = (previous.y + chime.y) / 2 + look.cord.sag * Math.hypot(chime.x - previous.x, chime.y - previous.y);
        for (const [color, width, alpha] of [
          [look.cord.under, look.cord.width, look.cord.alpha],
          [look.cord.over, look.cord.overWidth, look.cord.overAlpha],
        ] as const) {
          cord.moveTo(previous.x, previous.y).quadraticCurveTo(mx, my, chime.x, chime.y).stroke({ color, width, alpha });
        }
      } else if (this.chimes.length === 1) {
        const top = chime.y - look.cord.single * chime.size;
        cord
          .moveTo(chime.x, top)
          .lineTo(chime.x, chime.y)
          .stroke({ color: look.cord.under, width: look.cord.width, alpha: look.cord.alpha });
        cord.circle(chime.x, top - 1.5 * chime.size, 1.5 * chime.size).stroke({ color: look.cord.under, width: 1 });
      }
    }
    this.cordShapes = builtShapes(cord);
  }

  private placeChime(chime: Chime, pieces: ChimePieces): void {
    const still = this.reducedMotion;
    const t = this.ambient;
    const d = still ? Infinity : (this.age - chime.bornAt) / 1000;
    const grow = still ? 1 : motion.from + (1 - motion.from) * easeOutBack(clamp(d / motion.growTime), motion.overshoot);
    const alpha = still ? 1 : clamp((motion.fade * d) / motion.growTime);
    const wind = this.windAt(chime.x, chime.y);
    const energy =
      motion.energyBase +
      motion.energyWave * Math.sin(motion.energyRate * t + chime.phase) +
      motion.windEnergy * Math.hypot(wind.x, wind.y);
    const h = motion.pace * t * chime.pace + chime.phase + motion.alongX * chime.x;
    const tilt =
      chime.kick * fading(d, motion.kickDecay, motion.kickRate) +
      motion.tilt * energy * Math.sin(motion.tiltRate * h + 1) +
      motion.windTilt * wind.x;
    const ox = chime.x;
    const oy = chime.y - (still ? 0 : motion.drop * (1 - clamp(d / motion.growTime)));
    // The chime's frame: tilted about its top loop, scaled as it grows in.
    const frame = this.frame;
    frame.x = ox;
    frame.y = oy;
    frame.cos = Math.cos(tilt);
    frame.sin = Math.sin(tilt);
    frame.grow = grow;
    frame.alpha = alpha;
    const { body } = pieces;
    body.visible = true;
    body.position.set(ox, oy);
    body.rotation = tilt;
    body.scale.set(grow);
    body.alpha = alpha;
    const bar = barY(chime);
    const string = chimeModel.string * chime.size;
    // Tube swings, kept from passing through each other.
    const ends = this.ends;
    const { tubes } = chime;
    for (let j = 0; j < tubes.length; j++) {
      const tube = tubes[j];
      const swing = Math.asin(
        clamp(
          motion.tubeSwing * energy * (0.72 * Math.sin(h - 0.55 * j) + 0.28 * Math.sin(2.1 * t * tube.pace + 1.9 * j + chime.phase)) +
            tube.kick * fading(d, motion.tubeKickDecay, motion.tubeKickRate * tube.pace) +
            motion.windSwing * wind.x,
          -motion.mostSwing,
          motion.mostSwing,
        ),
      );
      ends[j] = tube.x + (string + tube.length) * Math.sin(swing);
    }
    let clinks = 0;
    for (let j = 1; j < tubes.length; j++) {
      const room = (tubes[j].width + tubes[j - 1].width) / 2;
      if (Math.abs(tubes[j].x - tubes[j - 1].x) < 1e-9) continue;
      const overlap = room - (ends[j] - ends[j - 1]);
      if (overlap <= 0) continue;
      ends[j] += overlap / 2;
      ends[j - 1] -= overlap / 2;
      const v = bar + string + Math.max(tubes[j].length, tubes[j - 1].length) * 0.9;
      this.clink(pieces.clinks[clinks++], (ends[j] + ends[j - 1]) / 2, v, clamp(overlap / (0.6 * room)));
    }
    for (let j = 0; j < tubes.length; j++) {
      const tube = tubes[j];
      const angle = Math.asin(clamp((ends[j] - tube.x) / (string + tube.length), -1, 1));
      const piece = pieces.tubes[j];
      piece.position.set(tube.x, bar + tube.drop);
      piece.rotation = -angle;
    }
    // The striker between the middle tubes, and the sail below it.
    const half = (tubes.length - 1) / 2;
    const room = Math.max(
      0,
      (tubes[Math.ceil(half)].x - tubes[Math.floor(half)].x) / 2 - chimeModel.bead * chime.size - chimeModel.tubeWidth * chime.size * 0.5,
    );
    const swing =
      motion.striker * energy * Math.sin(motion.strikerRate * t * chime.pace + 2 + chime.phase) +
      motion.strikerKick * chime.kick * fading(d, 2, 8);
    const beadX = clamp(chime.beadString * Math.sin(swing), -room, room);
    if (Math.abs(chime.beadString * Math.sin(swing)) > room && !still)
      this.clink(pieces.clinks[clinks++], beadX, bar + chime.beadString, 0.8);
    for (let j = clinks; j < pieces.clinks.length; j++) pieces.clinks[j].visible = false;
    const beadY = bar + Math.sqrt(Math.max(0, chime.beadString ** 2 - beadX ** 2));
    pieces.striker.position.set(0, bar);
    pieces.striker.rotation = -Math.atan2(beadX, beadY - bar);
    pieces.bead.position.set(beadX, beadY);
    const sailTurn =
      motion.sail * swing +
      motion.sailWave * energy * Math.sin(motion.sailRate * t * chime.pace + 4 + chime.phase) +
      motion.sailKick * chime.kick * fading(d, 1.8, 5.2);
    pieces.rope.position.set(beadX, beadY);
    pieces.rope.rotation = -sailTurn;
    pieces.sail.position.set(beadX + chime.rope * Math.sin(sailTurn), beadY + chime.rope * Math.cos(sailTurn));
    // A star running down one tube every few seconds (a fixed one under reduced motion).
    const j = glintTube(chime);
    const tube = tubes[j];
    const f = still ? 0.5 : d > glintLook.after ? cycle(t / chime.glintPeriod + chime.phase, 1) / glintLook.share : 2;
    pieces.glow.visible = pieces.glint.visible = f < 1;
    if (f >= 1) return;
    const e = still ? 0.7 : Math.sin(Math.PI * f);
    const down = bar + string + tube.drop + f * tube.length;
    const u = ends[j] - (ends[j] - tube.x) * (1 - (down - bar) / (string + tube.length));
    this.placeAt(pieces.glow, u, down);
    pieces.glint.position.copyFrom(pieces.glow.position);
    pieces.glow.scale.set((2.2 * e * grow) / lightRadius);
    pieces.glow.alpha = 0.4 * e * alpha;
    pieces.glint.scale.set((glintLook.size * e) / lightRadius);
    pieces.glint.alpha = e * alpha;
  }

  /** Puts a light at a point of the chime's frame. */
  private placeAt(piece: Graphics, u: number, v: number): void {
    const { x, y, cos, sin, grow } = this.frame;
    piece.visible = true;
    piece.position.set(x + grow * (u * cos - v * sin), y + grow * (u * sin + v * cos));
  }

  /** A clink star where two tubes, or the bead and a tube, touch, as bright as they hit. */
  private clink(piece: Graphics, u: number, v: number, e: number): void {
    this.placeAt(piece, u, v);
    piece.scale.set((glintLook.size * (0.5 + e)) / lightRadius);
    piece.alpha = this.frame.alpha * e;
  }

  protected override release(): void {
    this.cords.destroy();
    this.shapes.destroy();
  }
}
