import { Container, Graphics, Matrix } from 'pixi.js';
import { clamp } from '../../document/brushHelpers';
import { starShape } from '../kit/drawing';
import { discShape } from '../kit/motionMesh';
import type { MotionMesh } from '../kit/motionMesh';
import { builtShapes, layShapes, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { barY, chimeParts } from './chimePieces';
import type { Chime } from './chimeView';

/** How a chime swings, as the view's frame moves it (see `ChimeView`). */
export const chimeMotion = {
  energyBase: 0.55,
  energyWave: 0.45,
  energyRate: 0.17,
  windEnergy: 1.8,
  pace: 1.25,
  alongX: 0.004,
  tilt: 0.045,
  tiltRate: 0.8,
  windTilt: 0.16,
  tubeSwing: 0.17,
  /** The shares of a tube's swing on its chime's wave and on its own. */
  tubeWave: 0.72,
  tubeOwn: 0.28,
  windSwing: 0.3,
  mostSwing: 0.8,
  striker: 0.26,
  strikerRate: 2.4,
  sail: 0.5,
  sailWave: 0.2,
  sailRate: 1.35,
};
export const chimeGlint = {
  periodBase: 5,
  periodRandom: 3,
  share: 0.3,
  after: 0.4,
  size: 3,
  glow: 0xdff0ff,
  glowSize: 2.2,
  glowAlpha: 0.4,
};

/** One chime's pieces at rest, built once: frame, tubes, striker string, bead, sail rope and sail. */
export interface ChimeShapes {
  readonly frame: readonly BuiltShape[];
  readonly tubes: readonly (readonly BuiltShape[])[];
  readonly striker: readonly BuiltShape[];
  readonly bead: readonly BuiltShape[];
  readonly rope: readonly BuiltShape[];
  readonly sail: readonly BuiltShape[];
}

/** The tube a chime's glint runs down. */
export const glintTube = (chime: Chime) => Math.floor((chime.phase / (2 * Math.PI)) * chime.tubes.length) % chime.tubes.length;

/** A tube's turn at rest in the wind: its swing's steady part, as the frame clamps it. */
const tubeLean = (windX: number) => Math.asin(clamp(chimeMotion.windSwing * windX, -chimeMotion.mostSwing, chimeMotion.mostSwing));

/** Scratch of one shape's vertices as laid: points, offsets the chime's tilt turns, axes of its swing. */
const laid = { points: [] as number[], scaled: [] as number[], axes: [] as number[] };

/**
 * Lays shapes placed by `placement`, their offsets from the chime's top loop (x, y) turned by its
 * tilt, each vertex swung along the axes `axesAt` gives it (four numbers into `out`).
 */
function layPiece(
  mesh: MotionMesh,
  shapes: readonly BuiltShape[],
  placement: Matrix,
  look: MotionLook,
  top: { readonly x: number; readonly y: number },
  axesAt: (x: number, y: number, out: number[], at: number) => void,
): void {
  const { a, b, c, d, tx, ty } = placement;
  const { points, scaled, axes } = laid;
  for (const shape of shapes) {
    const p = shape.points;
    points.length = scaled.length = p.length;
    axes.length = 2 * p.length;
    for (let k = 0; k < p.length; k += 2) {
      const x = a * p[k] + c * p[k + 1] + tx;
      const y = b * p[k] + d * p[k + 1] + ty;
      points[k] = x;
      points[k + 1] = y;
      scaled[k] = x - top.x;
      scaled[k + 1] = y - top.y;
      axesAt(x, y, axes, 2 * k);
    }
    mesh.addTriangles(points, shape.triangles, shape.colour, shape.alpha, look, undefined, scaled, { axes });
  }
}

/** Writes into `out` at `at` the push a turn of `k` radians (a canvas turn, clockwise) about (cx, cy) gives (x, y), and a second of `l` about (ex, ey). */
function turnAxes(out: number[], at: number, x: number, y: number, k: number, cx: number, cy: number, l = 0, ex = cx, ey = cy): void {
  out[at] = -k * (y - cy);
  out[at + 1] = k * (x - cx);
  out[at + 2] = -l * (y - ey);
  out[at + 3] = l * (x - ex);
}

const glowShape = discShape(16, true);
const star = starShape();

/**
 * Lays a chime at rest in a wind read as it is laid: the kit's program tilts it about its top
 * loop, swings each tube about where it hangs on its chime's wave and its own, swings the striker
 * and the sail after it, runs its glint down one tube and shows a clink where two tubes' swings
 * close the room between them. Their swing stands at its mean energy: its slow swell is not run.
 */
export function layRestingChime(
  metal: MotionMesh,
  chime: Chime,
  shapes: ChimeShapes,
  wind: { readonly x: number; readonly y: number },
): void {
  const m = chimeMotion;
  const energy = m.energyBase + m.windEnergy * Math.hypot(wind.x, wind.y);
  const tilt = m.windTilt * wind.x;
  /** A placement in the chime's frame, placed on the canvas. */
  const inFrame = (local: Matrix) => local.rotate(tilt).translate(chime.x, chime.y);
  const frame = inFrame(new Matrix());
  const at = (u: number, v: number) => ({ x: frame.a * u + frame.c * v + frame.tx, y: frame.b * u + frame.d * v + frame.ty });
  const top = { x: chime.x, y: chime.y };
  const h = chime.phase + m.alongX * chime.x;
  const turn = { by: m.tilt * energy, rate: m.tiltRate * m.pace * chime.pace, phase: m.tiltRate * h + 1 };
  const bar = barY(chime);
  const none = (_x: number, _y: number, out: number[], k: number) => out.fill(0, k, k + 4);
  layPiece(metal, shapes.frame, frame, { ...stillLook, turn }, top, none);
  const lean = tubeLean(wind.x);
  // A tube turns the other way to a canvas turn as it swings its end to the right.
  const tubeTurn = -m.tubeSwing * energy;
  chime.tubes.forEach((tube, j) => {
    const hang = at(tube.x, bar + tube.drop);
    const placement = inFrame(new Matrix().rotate(-lean).translate(tube.x, bar + tube.drop));
    const look: MotionLook = {
      motion: 'pair',
      rate: m.pace * chime.pace,
      phase: h - 0.55 * j,
      swing: [2.1 * tube.pace, 1.9 * j + chime.phase, 0],
      turn,
      still: 1,
    };
    layPiece(metal, shapes.tubes[j], placement, look, top, (x, y, out, k) =>
      turnAxes(out, k, x, y, tubeTurn * m.tubeWave, hang.x, hang.y, tubeTurn * m.tubeOwn),
    );
  });
  // The striker swings its bead about the bar; the sail's rope turns after it about the bead.
  const pivot = at(0, bar);
  const bead = at(0, bar + chime.beadString);
  const end = at(0, bar + chime.beadString + chime.rope);
  const strike = -m.striker * energy;
  const sailTurn = -m.sailWave * energy;
  const strikerLook: MotionLook = {
    motion: 'pair',
    rate: m.strikerRate * chime.pace,
    phase: 2 + chime.phase,
    swing: [m.sailRate * chime.pace, 4 + chime.phase, 0],
    turn,
    still: 1,
  };
  const beadPush = (out: number[], k: number) => turnAxes(out, k, bead.x, bead.y, strike, pivot.x, pivot.y);
  /** A point the rope carries: moved with the bead, then turned half the swing and the sail's own wave about it. */
  const ropePush = (x: number, y: number, out: number[], k: number) => {
    beadPush(out, k);
    out[k] += -strike * m.sail * (y - bead.y);
    out[k + 1] += strike * m.sail * (x - bead.x);
    out[k + 2] = -sailTurn * (y - bead.y);
    out[k + 3] = sailTurn * (x - bead.x);
  };
  const place = (u: number, v: number) => inFrame(new Matrix().translate(u, v));
  layPiece(metal, shapes.striker, place(0, bar), strikerLook, top, (x, y, out, k) => turnAxes(out, k, x, y, strike, pivot.x, pivot.y));
  layPiece(metal, shapes.bead, place(0, bar + chime.beadString), strikerLook, top, (_x, _y, out, k) => beadPush(out, k));
  layPiece(metal, shapes.rope, place(0, bar + chime.beadString), strikerLook, top, ropePush);
  layPiece(metal, shapes.sail, place(0, bar + chime.beadString + chime.rope), strikerLook, top, (_x, _y, out, k) =>
    ropePush(end.x, end.y, out, k),
  );
}

/** Lays a resting chime's glint and clinks in the wind it was laid in, over every chime's metal. */
export function layChimeShine(shine: MotionMesh, chime: Chime, wind: { readonly x: number; readonly y: number }): void {
  const m = chimeMotion;
  const energy = m.energyBase + m.windEnergy * Math.hypot(wind.x, wind.y);
  const frame = new Matrix().rotate(m.windTilt * wind.x).translate(chime.x, chime.y);
  const at = (u: number, v: number) => ({ x: frame.a * u + frame.c * v + frame.tx, y: frame.b * u + frame.d * v + frame.ty });
  const lean = tubeLean(wind.x);
  layGlint(shine, chime, at, lean);
  layClinks(shine, chime, at, lean, energy, chime.phase + m.alongX * chime.x);
}

/** A star running down the glint's tube once a period, over its glow. */
function layGlint(shine: MotionMesh, chime: Chime, at: (u: number, v: number) => { x: number; y: number }, lean: number): void {
  const g = chimeGlint;
  const tube = chime.tubes[glintTube(chime)];
  const bar = barY(chime);
  const from = bar + chimeParts.string * chime.size + tube.drop;
  const start = at(tube.x + Math.sin(lean) * (from - bar), from);
  const end = at(tube.x + Math.sin(lean) * (from + tube.length - bar), from + tube.length);
  const sweep = {
    motion: 'sweep',
    rate: (2 * Math.PI) / chime.glintPeriod,
    phase: 2 * Math.PI * chime.phase,
    power: 1 / g.share,
    axes: [end.x - start.x, end.y - start.y, 0, 0],
    sizeBase: 0,
  } as const;
  shine.addShaped(glowShape, start.x, start.y, g.glow, 1, { ...sweep, sizeGrowth: g.glowSize, gain: g.glowAlpha });
  shine.addShaped(star, start.x, start.y, 0xffffff, 1, { ...sweep, sizeGrowth: g.size });
}

/**
 * Clinks as the swings close the room between two tubes (on their chime's wave: a tube's own
 * wave is left out) and as the bead swings past its room between the middle tubes.
 */
function layClinks(
  shine: MotionMesh,
  chime: Chime,
  at: (u: number, v: number) => { x: number; y: number },
  lean: number,
  energy: number,
  h: number,
): void {
  const m = chimeMotion;
  const { tubes, size } = chime;
  const bar = barY(chime);
  const string = chimeParts.string * size;
  const swing = m.tubeSwing * energy * m.tubeWave;
  for (let j = 1; j < tubes.length; j++) {
    const [a, b] = [tubes[j - 1], tubes[j]];
    if (Math.abs(b.x - a.x) < 1e-9) continue;
    const room = (a.width + b.width) / 2;
    const [reachA, reachB] = [string + a.length, string + b.length];
    // The gap's wave: reach_j sin(θ - 0.55 j) less reach_{j-1} sin(θ - 0.55 (j - 1)), as one sine.
    const re = reachB * Math.cos(-0.55 * j) - reachA * Math.cos(-0.55 * (j - 1));
    const im = reachB * Math.sin(-0.55 * j) - reachA * Math.sin(-0.55 * (j - 1));
    const wave = swing * Math.hypot(re, im);
    const gap = b.x - a.x + (reachB - reachA) * Math.sin(lean) - room;
    const from = gap / wave;
    if (!(from < 1)) continue;
    const gain = wave / (0.6 * room);
    const reach = Math.min(1, gain * (1 - from));
    const growth = (3 * reach) / (1 - from);
    const v = bar + string + Math.max(a.length, b.length) * 0.9;
    const place = at((a.x + b.x) / 2 + Math.sin(lean) * (v - bar), v);
    shine.addShaped(star, place.x, place.y, 0xffffff, 1, {
      motion: 'twinkle',
      rate: m.pace * chime.pace,
      phase: h + Math.atan2(im, re) + Math.PI,
      from,
      bias: from,
      gain,
      sizeBase: 0.5 * chimeGlint.size - growth * from,
      sizeGrowth: growth,
    });
  }
  const half = (tubes.length - 1) / 2;
  const room = Math.max(
    0,
    (tubes[Math.ceil(half)].x - tubes[Math.floor(half)].x) / 2 - chimeParts.bead * size - chimeParts.tubeWidth * size * 0.5,
  );
  const from = Math.asin(Math.min(1, room / chime.beadString)) / (m.striker * energy);
  if (!(from < 1)) return;
  for (const side of [1, -1]) {
    const place = at(side * room, bar + chime.beadString);
    shine.addShaped(star, place.x, place.y, 0xffffff, 1, {
      motion: 'twinkle',
      rate: m.strikerRate * chime.pace,
      phase: 2 + chime.phase + (side > 0 ? 0 : Math.PI),
      from,
      ...steadyFade(0.8),
      sizeBase: chimeGlint.size * 1.3,
    });
  }
}

const placed = new Matrix();

/**
 * Lays the graphics under `node` as they now stand in `root`'s frame, still: a chime posed once
 * under reduced motion. Their built shapes are kept by drawing.
 */
export function layStanding(
  mesh: MotionMesh,
  node: Container,
  built: WeakMap<object, BuiltShape[]>,
  parent = new Matrix(),
  alpha = 1,
): void {
  if (!node.visible || node.alpha <= 0) return;
  node.updateLocalTransform();
  const matrix = parent.clone().append(node.localTransform);
  const shown = alpha * node.alpha;
  if (node instanceof Graphics) {
    let shapes = built.get(node.context);
    if (!shapes) built.set(node.context, (shapes = builtShapes(node.context)));
    placed.copyFrom(matrix);
    layShapes(mesh, shapes, stillLook, placed, shown);
  }
  for (const child of node.children) layStanding(mesh, child, built, matrix, shown);
}
