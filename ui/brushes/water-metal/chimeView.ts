import { Container, Graphics, GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { destroyOwned } from '../kit/destroyOwned';
import { starPoints } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate, ThrottleGate } from '../kit/redrawGates';
import { SharedShapes } from '../kit/sharedShapes';
import { xorSeed } from '../kit/seeds';
import { cycle } from '../kit/timing';

const most = 40;
const chimeSeedStep = 2654435761;
const chimeModel = {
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
  tubeWidth: 3,
  tubeApart: 3.9,
  middleGap: 2.4,
  ringChance: 0.4,
  shortening: 0.44,
  lengthJitterBase: 0.975,
  lengthJitter: 0.05,
  widthJitterBase: 0.92,
  widthJitter: 0.16,
  ringDrop: 0.6 * 1.5,
  string: 3.2,
  bead: 1.1,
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
  bar: 3,
};
const placement = { least: 8, across: 1.12, down: 0.9, leastTurn: 0.05, slow: 0.9, fast: 0.6 };
const motion = {
  drop: 14,
  growTime: 0.45,
  from: 0.55,
  overshoot: 0.7,
  fade: 2.2,
  energyBase: 0.55,
  energyWave: 0.45,
  energyRate: 0.17,
  windEnergy: 1.8,
  pace: 1.25,
  alongX: 0.004,
  kickDecay: 1.8,
  kickRate: 6.3,
  tilt: 0.045,
  tiltRate: 0.8,
  windTilt: 0.16,
  tubeSwing: 0.17,
  tubeKickDecay: 2.2,
  tubeKickRate: 9,
  windSwing: 0.3,
  mostSwing: 0.8,
  striker: 0.26,
  strikerRate: 2.4,
  strikerKick: 1.4,
  sail: 0.5,
  sailWave: 0.2,
  sailRate: 1.35,
  sailKick: 0.8,
  settleFor: 2500,
  throttle: 33,
};
const look = {
  hanger: 0xaab6c2,
  dark: 0x6f7d8e,
  halo: 0xf5f8fb,
  body: 0xcfd7df,
  shade: 0xa3afbb,
  tube: 0xc8d1db,
  tubeLight: 0xe4e9ee,
  tubeShade: 0x9eabb9,
  topCap: 0xf3f6f9,
  bottomCap: 0x8996a5,
  bead: 0xd4dbe3,
  sail: 0xd2dae2,
  cord: { under: 0x8794a3, width: 1.4, alpha: 0.65, over: 0xf1f4f7, overWidth: 0.6, overAlpha: 0.9, sag: 0.1, single: 9 },
};
const glintLook = { periodBase: 5, periodRandom: 3, share: 0.3, after: 0.4, size: 3, glow: 0xdff0ff };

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

const barY = (c: Chime) => chimeModel.bar * c.size;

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

type Stroke = (g: Graphics, points: readonly number[], color: number, width: number, alpha?: number) => void;
/** A round-capped line through flat points, in a piece's own frame. */
const strokeLine: Stroke = (g, points, color, width, alpha = 1) => {
  g.moveTo(points[0], points[1]);
  for (let i = 2; i < points.length; i += 2) g.lineTo(points[i], points[i + 1]);
  g.stroke({ color, width, alpha, cap: 'round', join: 'round' });
};

/** The chime's frame at rest: its hanger, top loop and bar or ring, in the chime's own frame. */
function framePiece(chime: Chime): Graphics {
  const g = new Graphics();
  const bar = barY(chime);
  const span = Math.max(...chime.tubes.map((tube) => Math.abs(tube.x))) + chimeModel.tubeWidth * chime.size;
  strokeLine(g, [-0.6 * span, bar, 0, 0, 0.6 * span, bar], look.hanger, 0.9);
  g.circle(0, -1.1 * chime.size, 1.1 * chime.size).stroke({ color: look.dark, width: 1.6 });
  g.circle(0, -1.1 * chime.size, 1.1 * chime.size).stroke({ color: 0xeef2f6, width: 0.8 });
  if (chime.ring) {
    for (const [color, width] of [
      [look.halo, 3.4],
      [look.dark, 2.4],
      [look.body, 1.6],
    ] as const) {
      g.ellipse(0, bar, span, 0.24 * span).stroke({ color, width });
    }
  } else {
    for (const [color, width, dy] of [
      [look.halo, 3.4, 0],
      [look.dark, 2.6, 0],
      [look.body, 1.8, 0],
      [look.shade, 0.6, 0.5],
      [0xffffff, 0.5, -0.5],
    ] as const) {
      strokeLine(g, [-span, bar + dy, span, bar + dy], color, width);
    }
  }
  return g;
}

/** A tube on its string, hanging down its own y axis from where it is hung. */
function tubePiece(chime: Chime, tube: ChimeTube): Graphics {
  const g = new Graphics();
  const string = chimeModel.string * chime.size;
  const reach = string + tube.length;
  strokeLine(g, [0, 0, 0, string], look.hanger, 0.6);
  const colour = mixColour(look.tube, look.tubeLight, tube.tone);
  strokeLine(g, [0, string, 0, reach], look.halo, tube.width + 1.4, 0.6);
  strokeLine(g, [0, string, 0, reach], look.dark, tube.width + 0.8);
  strokeLine(g, [0, string, 0, reach], colour, tube.width);
  const off = 0.28 * tube.width;
  strokeLine(g, [off, string, off, reach], look.tubeShade, 0.5);
  strokeLine(g, [-off, string, -off, reach], 0xffffff, 0.6, 0.9);
  g.circle(0, string, 0.45 * tube.width).fill(look.topCap);
  g.circle(0, reach, 0.45 * tube.width).fill(look.bottomCap);
  return g;
}

/** A line of a fixed length down its own y axis: the striker's string, the sail's rope. */
function hangerPiece(length: number): Graphics {
  const g = new Graphics();
  strokeLine(g, [0, 0, 0, length], look.hanger, 0.6);
  return g;
}

function beadPiece(chime: Chime): Graphics {
  const radius = chimeModel.bead * chime.size;
  return new Graphics().circle(0, 0, radius).fill(look.bead).circle(0, 0, radius).stroke({ color: look.dark, width: 0.6 });
}

/** The sail, hung from its top point. */
function sailPiece(chime: Chime): Graphics {
  const g = new Graphics();
  const w = chime.sailWidth / 2;
  const sh = chime.sailHeight;
  const outline = chime.diamond
    ? [0, 0, w, sh / 2, 0, sh, -w, sh / 2]
    : [0, 0, w, 0.35 * sh, 0.6 * w, 0.8 * sh, 0, sh, -0.6 * w, 0.8 * sh, -w, 0.35 * sh];
  g.poly(outline).fill(look.sail);
  g.poly(outline).stroke({ color: look.dark, width: 0.8 });
  strokeLine(g, [0.3 * w, 0.3 * sh, 0.2 * w, 0.8 * sh], look.shade, 1.2, 0.7);
  strokeLine(g, [-0.35 * w, 0.35 * sh, -0.15 * w, 0.2 * sh], 0xffffff, 1, 0.9);
  return g;
}

/** One chime's pieces: drawn once, then only moved, turned, scaled and faded. */
interface ChimePieces {
  /** The chime in its own frame, hung at its top loop, tilted and grown. */
  readonly body: Container;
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

/** Wind chimes linked by sagging cords, tubes swinging and clinking, harder in the wind. */
export class ChimeView extends LivingView {
  private readonly cord = new Graphics();
  private readonly metal = new Container();
  private readonly shine = new Container();
  private chimes: Chime[] = [];
  private pieces: ChimePieces[] = [];
  private readonly throttle = new ThrottleGate(motion.throttle);
  private cordsDrawn = new KeyGate();
  private readonly shapes = new SharedShapes<ChimeLight>((context, key) => chimeLights[key](context));
  /** Per tube of the chime being placed: its end's sideways reach in the chime's frame. */
  private readonly ends = new Float64Array(6);
  /** The frame of the chime being placed: where its top loop hangs, its tilt and growth. */
  private readonly frame = { x: 0, y: 0, cos: 1, sin: 0, grow: 1, alpha: 1 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.cord, this.metal, this.shine);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.chimes = chimesOf(this.stroke);
    this.throttle.reset();
    this.cordsDrawn = new KeyGate();
    this.dropPieces();
    const light = (shape: ChimeLight) => {
      const piece = this.shine.addChild(new Graphics(this.shapes.of(shape)));
      piece.visible = false;
      return piece;
    };
    this.pieces = this.chimes.map((chime) => {
      const body = this.metal.addChild(new Container());
      body.visible = false;
      body.addChild(framePiece(chime));
      const tubes = chime.tubes.map((tube) => body.addChild(tubePiece(chime, tube)));
      const striker = body.addChild(hangerPiece(chime.beadString));
      const bead = body.addChild(beadPiece(chime));
      const rope = body.addChild(hangerPiece(chime.rope));
      const sail = body.addChild(sailPiece(chime));
      return {
        body,
        tubes,
        striker,
        bead,
        rope,
        sail,
        clinks: chime.tubes.map(() => light('star')),
        glow: light('glow'),
        glint: light('star'),
      };
    });
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const lastBorn = this.chimes[this.chimes.length - 1]?.bornAt ?? 0;
    const settled = this.age > lastBorn + motion.settleFor;
    if (settled && !this.reducedMotion && !this.environmentChanged && !this.throttle.due(this.clock)) return;
    let born = 0;
    while (born < this.chimes.length && (this.reducedMotion || this.age >= this.chimes[born].bornAt)) born++;
    for (let k = 0; k < this.chimes.length; k++) {
      if (k < born) this.placeChime(this.chimes[k], this.pieces[k]);
      else this.hideChime(this.pieces[k]);
    }
    if (this.cordsDrawn.changed(born)) this.drawCords(born);
  }

  /** The cords between the chimes born so far: they hang still. */
  private drawCords(born: number): void {
    const cord = this.cord.clear();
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
  }

  private hideChime(pieces: ChimePieces): void {
    pieces.body.visible = false;
    for (const clink of pieces.clinks) clink.visible = false;
    pieces.glow.visible = false;
    pieces.glint.visible = false;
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
    const j = Math.floor((chime.phase / (2 * Math.PI)) * tubes.length) % tubes.length;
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

  private dropPieces(): void {
    for (const layer of [this.metal, this.shine]) for (const child of [...layer.children]) destroyOwned(child);
  }

  protected override release(): void {
    this.dropPieces();
    this.shapes.destroy();
  }
}
