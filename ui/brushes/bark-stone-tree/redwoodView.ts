import { clamp, mixColour } from '../../document/brushHelpers';
import { GraphicsContext } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { fibresOf, paintFibrousTrunk, type Fibre } from './barkedTrunks';
import { TreeView, type Tree, type TreeRule } from './treeView';

/** Per tone: bark, dark bark, light bark. */
const tones: readonly (readonly [number, number, number])[] = [
  [0x9a5a42, 0x6a3a2e, 0xc27f60],
  [0xa0624a, 0x6e3e30, 0xca8868],
  [0x925844, 0x643830, 0xba7a5e],
];
const foliage = { body: 0x3f7a58, dark: 0x28553f, light: 0x6aa883 };
const colours = { beam: 0xffe9a8, mist: 0xf2f6fa };
/** The beam's grid: rows up the trunk, cells across it, and the pieces a cell's lit spell is laid in. */
const beam = { rows: 8, cells: 12, pieces: 2 };
/** The band is 0.44 of the trunk's width at its height wide and crosses 2.8 half-widths a turn. */
const band = { half: 0.22, sweep: 2.8, from: -1.4 };
/** Of a turn, how long the band's centre takes to cross its half-width: a cell is lit that long either side of its crossing. */
const lit = band.half / band.sweep;
/** Where the band stands under reduced motion, of its turn, and its alpha there. */
const stillBeam = { at: 0.42, alpha: 0.2 };
const cellTriangles = [0, 1, 2, 0, 2, 3];

/** The band's centre at a fraction f up the trunk when it is `o` of its turn across, in half-widths. */
const bandAt = (o: number, f: number) => band.from + band.sweep * o + (f - 0.5) * 0.5;

/**
 * Lays the band of light that crosses a trunk once a turn of `beam` seconds as a grid of cells
 * within the trunk's edges: each lit, in pieces over its spell, at the band's alpha then
 * (0.3 x sin(π o)^0.6), while the band covers its middle; under reduced motion the cells the band
 * covers where it stands.
 */
function layBeam(mesh: MotionMesh, tree: Redwood, reduced: boolean): void {
  const height = 0.98 * tree.h;
  const rate = (2 * Math.PI) / tree.beam;
  for (let k = 0; k < beam.rows; k++) {
    const [f0, f1] = [k / beam.rows, (k + 1) / beam.rows];
    const [h0, h1] = [halfAt(tree, f0), halfAt(tree, f1)];
    const [y0, y1] = [tree.y - height * f0, tree.y - height * f1];
    const f = (f0 + f1) / 2;
    for (let j = 0; j < beam.cells; j++) {
      const [u0, u1] = [-1 + (2 * j) / beam.cells, -1 + (2 * (j + 1)) / beam.cells];
      const u = (u0 + u1) / 2;
      const cell = [tree.x + u0 * h0, y0, tree.x + u1 * h0, y0, tree.x + u1 * h1, y1, tree.x + u0 * h1, y1];
      if (reduced) {
        if (Math.abs(u - bandAt(stillBeam.at, f)) < band.half)
          mesh.addTriangles(cell, cellTriangles, colours.beam, stillBeam.alpha, stillLook);
        continue;
      }
      // The band's centre crosses the cell's middle at this fraction of its turn.
      const crossing = (u - bandAt(0, f)) / band.sweep;
      for (let p = 0; p < beam.pieces; p++) {
        const o = crossing + lit * ((2 * p + 1) / beam.pieces - 1);
        const look: MotionLook = {
          motion: 'pass',
          rate,
          phase: 2 * Math.PI * (0.1 * tree.phase - o),
          from: 1 - lit / beam.pieces,
          ...steadyFade(0.3 * Math.max(0, Math.sin(Math.PI * o)) ** 0.6),
        };
        mesh.addTriangles(cell, cellTriangles, colours.beam, 1, look);
      }
    }
  }
}

export interface Bough {
  readonly f: number;
  readonly side: number;
  readonly length: number;
  readonly droop: number;
  readonly spray: number;
  readonly shade: number;
  readonly phase: number;
}

export interface Redwood extends Tree {
  readonly boughs: readonly Bough[];
  readonly fibres: readonly Fibre[];
  readonly beam: number;
}

function redwoodOf(r: () => number, x: number, y: number, h: number, bornAt: number, distance: number): Redwood {
  const n = clamp(Math.round(h / 9), 8, 18);
  const boughs = Array.from({ length: n }, (_, k) => {
    const f = 0.5 + ((k + 0.8 * r()) / n) * 0.46;
    return {
      f,
      side: k % 2 === 0 ? -1 : 1,
      length: h * (0.04 + 0.22 * (1 - f) + 0.03 * r()),
      droop: 0.35 + 0.5 * r(),
      spray: 3 + Math.floor(3 * r()),
      shade: r(),
      phase: 2 * Math.PI * r(),
    };
  });
  const fibres = fibresOf(r, 11, { across: 0.9, from: 0.25, to: [0.5, 0.48], wave: [0.5, 1.3], deep: [0.4, 0.6] });
  const girth = 3.4 + 0.03 * h;
  return {
    x,
    y,
    h,
    w: 0.5 * h,
    boughs,
    fibres,
    girth,
    trunk: 0.5 * h,
    tone: Math.floor(3 * r()),
    lean: (r() - 0.5) * 0.03,
    sway: 0.5 + 0.4 * r(),
    phase: 2 * Math.PI * r(),
    beam: 9 + 6 * r(),
    bornAt,
    distance,
  };
}

/** The trunk's half-width at fraction f up: a buttressed foot narrowing to the top. */
function halfAt(tree: Redwood, f: number): number {
  return tree.girth * (1 + 0.85 * (1 - f) ** 5) * (1 - 0.62 * f);
}

const rule: TreeRule<Redwood> = {
  laidWhole: true,
  most: 14,
  spacing: [40, 20, 8],
  grow: { time: 1700, trunk: 0.7, crownFrom: 0.6, crownOver: 0.4, lush: 0.05 },
  sway: { a1: 0.006, f1: 0.7, a2: 0, f2: 0, wind: 0.025 },
  tap: (r, p) => redwoodOf(r, p.x, p.y, 128 + 40 * p.pressure, p.time, p.distance),
  plant(r, s, foot, { sigma }) {
    const h = (70 + 54 * s.pressure + 30 * (1 - clamp(s.speed))) * (0.88 + 0.24 * sigma);
    return redwoodOf(r, foot.x, foot.y, h, s.time + 25, s.distance);
  },
  key: (tree) => `${tree.x} ${tree.h} ${tree.tone}`,
  paintTrunk(g, tree) {
    paintFibrousTrunk(g, 0.98 * tree.h, (f) => halfAt(tree, f), tones[tree.tone], tree.fibres, tree.phase);
  },
  paintCrown(g, tree) {
    // Boughs in the upper half, drawn about the crown's origin halfway up the tree.
    for (const bough of [...tree.boughs].sort((a, b) => a.f - b.f)) {
      const startY = -(bough.f - 0.5) * tree.h;
      const startX = bough.side * halfAt(tree, bough.f);
      const endX = startX + bough.side * bough.length;
      const endY = startY + bough.droop * 0.35 * bough.length;
      g.moveTo(startX, startY)
        .quadraticCurveTo(startX + bough.side * 0.5 * bough.length, startY - 0.15 * bough.length, endX, endY)
        .stroke({ color: tones[tree.tone][1], width: 1.2, cap: 'round' });
      for (let k = 0; k < bough.spray; k++) {
        const s = (k + 1) / bough.spray;
        const cx = startX + (endX - startX) * s;
        const cy = startY + (endY - startY) * s * s - 1.5;
        const size = 2.2 + 0.06 * bough.length * (1 - 0.4 * s);
        const body = mixColour(foliage.dark, foliage.body, 0.4 + 0.6 * bough.shade);
        for (let j = 0; j < 4; j++) g.ellipse(cx + (j - 1.5) * 0.9 * size, cy + (j % 2) * 0.5, size, 0.6 * size).fill({ color: body });
        g.ellipse(cx, cy - 0.45 * size, 1.6 * size, 0.35 * size).fill({ color: foliage.light, alpha: 0.5 });
      }
    }
    const top = -0.48 * tree.h;
    for (let j = 0; j < 4; j++) g.ellipse((j - 1.5) * 2.4, top + (j % 2) * 1.2, 3.2, 2).fill({ color: foliage.body });
    g.ellipse(0, top - 1.2, 4.4, 1).fill({ color: foliage.light, alpha: 0.5 });
  },
  lifeWhenStill: true,
  // The band of light crosses the trunk, lighting each cell of a grid within the trunk's edges while
  // it covers the cell; then three soft banks of mist drift about the foot, to and fro.
  lifeMotion: {
    shape: null,
    lay(mesh, tree, { reduced }) {
      layBeam(mesh, tree, reduced);
      const drawing = new GraphicsContext();
      for (let k = 0; k < 3; k++) {
        drawing
          .ellipse(tree.x + (k - 1) * 1.6 * tree.girth, tree.y - 2 - 2 * k, 3 * tree.girth, 3)
          .fill({ color: colours.mist, alpha: 0.09 });
        layDrawing(mesh, drawing, { motion: 'sway', rate: 0.3, phase: tree.phase + 2 * k, move: [6, 0], still: 1 });
        drawing.clear();
      }
      drawing.destroy();
    },
  },
};

/** Towering fibrous redwoods with drooping boughs, a beam of light crossing their trunks. */
export class RedwoodView extends TreeView<Redwood> {
  constructor(stroke: StrokeRecord) {
    super(stroke, rule);
  }
}
