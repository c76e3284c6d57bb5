import { Container, Graphics } from 'pixi.js';
import type { ScenePoint, SceneShape } from '../document/types';
import { glowSprite } from './sceneTextures';

/** Points of the polygon that stands for a rotated ellipse. */
const rotatedEllipsePoints = 32;

/** A colour text shaded toward white (tone above 0) or black (below 0) by the tone's size, as a number. */
export function shadeHex(colour: string, tone: number): number {
  const value = parseInt(colour.slice(1), 16);
  if (!tone) return value;
  const shade = (channel: number) => Math.round(tone > 0 ? channel + (255 - channel) * tone : channel * (1 + tone));
  return (shade((value >> 16) & 0xff) << 16) | (shade((value >> 8) & 0xff) << 8) | shade(value & 0xff);
}

/**
 * The drawn nodes (graphics and sprites) one layout may still make. Built in a fixed order, so
 * the parts a scene past the budget keeps, and their ids, are the same in every run.
 */
export interface NodeBudget {
  left: number;
}

/** Takes one node from the budget; false when it is spent. */
export function spend(budget: NodeBudget): boolean {
  if (budget.left <= 0) return false;
  budget.left -= 1;
  return true;
}

/** How a scene draws its curved lines. */
export interface ShapeStyle {
  /** Shading of every colour (scatter copies). */
  readonly tone: number;
  /** The island keeps the exact curve of three- and four-point lines. */
  readonly originalCurves: boolean;
}

/**
 * Draws a shape list into a container in order: runs of shapes share one graphics node, and each
 * glow is a sprite of its own that ends the run before it, so painter's order holds.
 */
export function drawShapes(into: Container, shapes: readonly SceneShape[], style: ShapeStyle, budget: NodeBudget): void {
  let graphics: Graphics | null = null;
  for (const shape of shapes) {
    if (shape.k === 'glow') {
      if (!spend(budget)) return;
      const glow = glowSprite(shape.rgb, 2 * shape.rx, 2 * shape.ry, shape.a ?? 1);
      glow.position.set(shape.x, shape.y);
      into.addChild(glow);
      graphics = null;
      continue;
    }
    if (!graphics) {
      if (!spend(budget)) return;
      graphics = into.addChild(new Graphics());
      // Shapes join PixiJS's batches whatever their size: the island's first frame then needs one
      // program only, and its moving clouds cost less batched than drawn one by one.
      graphics.context.batchMode = 'batch';
    }
    drawShape(graphics, shape, style);
  }
}

function drawShape(g: Graphics, shape: Exclude<SceneShape, { k: 'glow' }>, style: ShapeStyle): void {
  const color = shadeHex(shape.c, style.tone);
  const alpha = shape.a ?? 1;
  switch (shape.k) {
    case 'poly':
      g.poly(flat(shape.pts), true).fill({ color, alpha });
      return;
    case 'path':
      tracePath(g, shape.pts);
      g.closePath().fill({ color, alpha });
      return;
    case 'ell':
      if (shape.r) g.poly(rotatedEllipse(shape.x, shape.y, shape.rx, shape.ry, shape.r), true);
      else g.ellipse(shape.x, shape.y, shape.rx, shape.ry);
      g.fill({ color, alpha });
      return;
    case 'ring':
      g.ellipse(shape.x, shape.y, shape.rx, shape.ry).stroke({ width: shape.w, color, alpha });
      return;
    case 'line':
      traceLine(g, shape.pts, shape.curve === true, style.originalCurves);
      g.stroke({ width: shape.w, color, alpha, cap: 'round', join: 'round' });
      return;
  }
}

const flat = (pts: readonly ScenePoint[]) => pts.flatMap(([x, y]) => [x, y]);

/** A closed outline: the first point, then one cubic curve per following (control, control, end). */
function tracePath(g: Graphics, pts: readonly ScenePoint[]): void {
  g.moveTo(pts[0][0], pts[0][1]);
  for (let i = 1; i + 2 < pts.length; i += 3) {
    g.bezierCurveTo(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], pts[i + 2][0], pts[i + 2][1]);
  }
}

function traceLine(g: Graphics, pts: readonly ScenePoint[], curve: boolean, originalCurves: boolean): void {
  const [first] = pts;
  const last = pts[pts.length - 1];
  g.moveTo(first[0], first[1]);
  if (curve && originalCurves && pts.length === 4) {
    g.bezierCurveTo(pts[1][0], pts[1][1], pts[2][0], pts[2][1], last[0], last[1]);
  } else if (curve && originalCurves && pts.length === 3) {
    g.quadraticCurveTo(pts[1][0], pts[1][1], last[0], last[1]);
  } else if (curve && pts.length > 2) {
    // Through the midpoints, each inner point a control, then straight to the end.
    for (let i = 1; i < pts.length - 1; i++) {
      const [cx, cy] = pts[i];
      const [nx, ny] = pts[i + 1];
      g.quadraticCurveTo(cx, cy, (cx + nx) / 2, (cy + ny) / 2);
    }
    g.lineTo(last[0], last[1]);
  } else {
    for (let i = 1; i < pts.length; i++) g.lineTo(pts[i][0], pts[i][1]);
  }
}

function rotatedEllipse(x: number, y: number, rx: number, ry: number, rotation: number): number[] {
  const cos = Math.cos(rotation);
  const sin = Math.sin(rotation);
  const points: number[] = [];
  for (let i = 0; i < rotatedEllipsePoints; i++) {
    const a = (i / rotatedEllipsePoints) * 2 * Math.PI;
    const ex = Math.cos(a) * rx;
    const ey = Math.sin(a) * ry;
    points.push(x + ex * cos - ey * sin, y + ex * sin + ey * cos);
  }
  return points;
}
