import { Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { star } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { ThrottleGate } from '../kit/redrawGates';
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

/** Wind chimes linked by sagging cords, tubes swinging and clinking, harder in the wind. */
export class ChimeView extends LivingView {
  private readonly cord = new Graphics();
  private readonly metal = new Graphics();
  private readonly shine = new Graphics();
  private chimes: Chime[] = [];
  private readonly throttle = new ThrottleGate(motion.throttle);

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
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const lastBorn = this.chimes[this.chimes.length - 1]?.bornAt ?? 0;
    const settled = this.age > lastBorn + motion.settleFor;
    if (settled && !this.reducedMotion && !this.environmentChanged && !this.throttle.due(this.clock)) return;
    const cord = this.cord.clear();
    const metal = this.metal.clear();
    const shine = this.shine.clear();
    for (let k = 0; k < this.chimes.length; k++) {
      const chime = this.chimes[k];
      if (!this.reducedMotion && this.age < chime.bornAt) break;
      this.drawChime(metal, shine, chime);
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

  private drawChime(metal: Graphics, shine: Graphics, chime: Chime): void {
    const still = this.reducedMotion;
    const t = this.ambient;
    const d = still ? Infinity : (this.age - chime.bornAt) / 1000;
    const grow = still ? 1 : motion.from + (1 - motion.from) * easeOutBack(clamp(d / motion.growTime), motion.overshoot);
    const alpha = still ? 1 : clamp((motion.fade * d) / motion.growTime);
    const s = chime.size * grow;
    const wind = this.windAt(chime.x, chime.y);
    const energy =
      motion.energyBase +
      motion.energyWave * Math.sin(motion.energyRate * t + chime.phase) +
      motion.windEnergy * Math.hypot(wind.x, wind.y);
    const h = motion.pace * t * chime.pace + chime.phase + motion.alongX * chime.x;
    const fading = (decay: number, rate: number) => (Number.isFinite(d) ? Math.exp(-decay * d) * Math.cos(rate * d) : 0);
    const tilt =
      chime.kick * fading(motion.kickDecay, motion.kickRate) +
      motion.tilt * energy * Math.sin(motion.tiltRate * h + 1) +
      motion.windTilt * wind.x;
    const ox = chime.x;
    const oy = chime.y - (still ? 0 : motion.drop * (1 - clamp(d / motion.growTime)));
    const cos = Math.cos(tilt);
    const sin = Math.sin(tilt);
    // The chime's frame: tilted about its top loop, scaled as it grows in.
    const at = (u: number, v: number) => [ox + grow * (u * cos - v * sin), oy + grow * (u * sin + v * cos)] as const;
    const bar = barY(chime);
    const span = Math.max(...chime.tubes.map((tube) => Math.abs(tube.x))) + chimeModel.tubeWidth * chime.size;
    const line = (points: readonly (readonly [number, number])[], color: number, width: number, lineAlpha = 1) => {
      metal.moveTo(...points[0]);
      for (const p of points.slice(1)) metal.lineTo(...p);
      metal.stroke({ color, width: width * grow, alpha: lineAlpha * alpha, cap: 'round', join: 'round' });
    };
    line([at(-0.6 * span, bar), at(0, 0), at(0.6 * span, bar)], look.hanger, 0.9);
    metal.circle(...at(0, -1.1 * chime.size), 1.1 * s).stroke({ color: look.dark, width: 1.6 * grow, alpha });
    metal.circle(...at(0, -1.1 * chime.size), 1.1 * s).stroke({ color: 0xeef2f6, width: 0.8 * grow, alpha });
    if (chime.ring) {
      const [cx, cy] = at(0, bar);
      for (const [color, width] of [
        [look.halo, 3.4],
        [look.dark, 2.4],
        [look.body, 1.6],
      ] as const) {
        metal.ellipse(cx, cy, span * grow, 0.24 * span * grow).stroke({ color, width: width * grow, alpha });
      }
    } else {
      for (const [color, width, dy] of [
        [look.halo, 3.4, 0],
        [look.dark, 2.6, 0],
        [look.body, 1.8, 0],
        [look.shade, 0.6, 0.5],
        [0xffffff, 0.5, -0.5],
      ] as const) {
        line([at(-span, bar + dy), at(span, bar + dy)], color, width);
      }
    }
    // Tube swings, kept from passing through each other.
    const swings = chime.tubes.map((tube, j) =>
      Math.asin(
        clamp(
          motion.tubeSwing * energy * (0.72 * Math.sin(h - 0.55 * j) + 0.28 * Math.sin(2.1 * t * tube.pace + 1.9 * j + chime.phase)) +
            tube.kick * fading(motion.tubeKickDecay, motion.tubeKickRate * tube.pace) +
            motion.windSwing * wind.x,
          -motion.mostSwing,
          motion.mostSwing,
        ),
      ),
    );
    const string = chimeModel.string * chime.size;
    const ends = chime.tubes.map((tube, j) => {
      const top = bar + string + tube.drop;
      return { x: tube.x + (string + tube.length) * Math.sin(swings[j]), top };
    });
    const clinks: { u: number; v: number; e: number }[] = [];
    for (let j = 1; j < ends.length; j++) {
      const room = (chime.tubes[j].width + chime.tubes[j - 1].width) / 2;
      if (Math.abs(chime.tubes[j].x - chime.tubes[j - 1].x) < 1e-9) continue;
      const gap = ends[j].x - ends[j - 1].x;
      const overlap = room - gap;
      if (overlap <= 0) continue;
      ends[j].x += overlap / 2;
      ends[j - 1].x -= overlap / 2;
      const v = bar + string + Math.max(chime.tubes[j].length, chime.tubes[j - 1].length) * 0.9;
      clinks.push({ u: (ends[j].x + ends[j - 1].x) / 2, v, e: clamp(overlap / (0.6 * room)) });
    }
    chime.tubes.forEach((tube, j) => {
      const hang = bar + tube.drop;
      const reach = string + tube.length;
      const angle = Math.asin(clamp((ends[j].x - tube.x) / reach, -1, 1));
      const dx = Math.sin(angle);
      const dy = Math.cos(angle);
      const top = [tube.x + string * dx, hang + string * dy] as const;
      const bottom = [tube.x + reach * dx, hang + reach * dy] as const;
      line([at(tube.x, hang), at(...top)], look.hanger, 0.6);
      const colour = mixColour(look.tube, look.tubeLight, tube.tone);
      line([at(...top), at(...bottom)], look.halo, tube.width + 1.4, 0.6);
      line([at(...top), at(...bottom)], look.dark, tube.width + 0.8);
      line([at(...top), at(...bottom)], colour, tube.width);
      const off = 0.28 * tube.width;
      line([at(top[0] + off * dy, top[1] - off * dx), at(bottom[0] + off * dy, bottom[1] - off * dx)], look.tubeShade, 0.5);
      line([at(top[0] - off * dy, top[1] + off * dx), at(bottom[0] - off * dy, bottom[1] + off * dx)], 0xffffff, 0.6, 0.9);
      metal.circle(...at(...top), 0.45 * tube.width * grow).fill({ color: look.topCap, alpha });
      metal.circle(...at(...bottom), 0.45 * tube.width * grow).fill({ color: look.bottomCap, alpha });
    });
    // The striker between the middle tubes, and the sail below it.
    const half = (chime.tubes.length - 1) / 2;
    const room = Math.max(
      0,
      (chime.tubes[Math.ceil(half)].x - chime.tubes[Math.floor(half)].x) / 2 -
        chimeModel.bead * chime.size -
        chimeModel.tubeWidth * chime.size * 0.5,
    );
    const swing =
      motion.striker * energy * Math.sin(motion.strikerRate * t * chime.pace + 2 + chime.phase) +
      motion.strikerKick * chime.kick * fading(2, 8);
    const beadX = clamp(chime.beadString * Math.sin(swing), -room, room);
    if (Math.abs(chime.beadString * Math.sin(swing)) > room && !still) clinks.push({ u: beadX, v: bar + chime.beadString, e: 0.8 });
    const beadY = bar + Math.sqrt(Math.max(0, chime.beadString ** 2 - beadX ** 2));
    line([at(0, bar), at(beadX, beadY)], look.hanger, 0.6);
    metal.circle(...at(beadX, beadY), chimeModel.bead * s).fill({ color: look.bead, alpha });
    metal.circle(...at(beadX, beadY), chimeModel.bead * s).stroke({ color: look.dark, width: 0.6 * grow, alpha });
    const sailTurn =
      motion.sail * swing +
      motion.sailWave * energy * Math.sin(motion.sailRate * t * chime.pace + 4 + chime.phase) +
      motion.sailKick * chime.kick * fading(1.8, 5.2);
    const sx = beadX + chime.rope * Math.sin(sailTurn);
    const sy = beadY + chime.rope * Math.cos(sailTurn);
    line([at(beadX, beadY), at(sx, sy)], look.hanger, 0.6);
    const w = chime.sailWidth / 2;
    const sh = chime.sailHeight;
    const outline = chime.diamond
      ? [at(sx, sy), at(sx + w, sy + sh / 2), at(sx, sy + sh), at(sx - w, sy + sh / 2)]
      : [
          at(sx, sy),
          at(sx + w, sy + 0.35 * sh),
          at(sx + 0.6 * w, sy + 0.8 * sh),
          at(sx, sy + sh),
          at(sx - 0.6 * w, sy + 0.8 * sh),
          at(sx - w, sy + 0.35 * sh),
        ];
    metal.poly(outline.flat()).fill({ color: look.sail, alpha });
    metal.poly(outline.flat()).stroke({ color: look.dark, width: 0.8 * grow, alpha });
    line([at(sx + 0.3 * w, sy + 0.3 * sh), at(sx + 0.2 * w, sy + 0.8 * sh)], look.shade, 1.2, 0.7);
    line([at(sx - 0.35 * w, sy + 0.35 * sh), at(sx - 0.15 * w, sy + 0.2 * sh)], 0xffffff, 1, 0.9);
    for (const clink of clinks) star(shine, ...at(clink.u, clink.v), glintLook.size * (0.5 + clink.e), 0, 0xffffff, alpha * clink.e);
    // A star running down one tube every few seconds (a fixed one under reduced motion).
    const j = Math.floor((chime.phase / (2 * Math.PI)) * chime.tubes.length) % chime.tubes.length;
    const tube = chime.tubes[j];
    const f = still ? 0.5 : d > glintLook.after ? cycle(t / chime.glintPeriod + chime.phase, 1) / glintLook.share : 2;
    if (f < 1) {
      const e = still ? 0.7 : Math.sin(Math.PI * f);
      const down = bar + string + tube.drop + f * tube.length;
      const [gx, gy] = at(ends[j].x - (ends[j].x - tube.x) * (1 - (down - bar) / (string + tube.length)), down);
      shine.circle(gx, gy, 2.2 * e * grow).fill({ color: glintLook.glow, alpha: 0.4 * e * alpha });
      star(shine, gx, gy, glintLook.size * e, 0, 0xffffff, e * alpha);
    }
  }
}
