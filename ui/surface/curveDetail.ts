import {
  buildCircle,
  Circle,
  Ellipse,
  extensions,
  ExtensionType,
  Graphics,
  type Container,
  type GraphicsContext,
  Polygon,
  Rectangle,
  type Renderer,
  type RoundedRectangle,
  type ShapeBuildCommand,
} from 'pixi.js';

/** Farthest, in screen pixels, a built circle, ellipse or rounded corner strays inside the true curve. */
export const curveTolerance = 0.2;
/** Pieces that views draw once and show up to this much larger than drawn keep their curves smooth. */
const pieceGrowth = 1.5;
/** Scales step up by this factor: a window resized a little builds no curve again. */
const scaleStep = Math.SQRT2;
/** The fewest points a quarter of a curve gets: views draw unit shapes and scale them up. */
const fewestQuarterPoints = 4;

/** Cosine and sine at each quarter turn, exactly. */
const axisCos = [1, 0, -1, 0, 1];
const axisSin = [0, 1, 0, -1, 0];

/** Screen pixels a unit spans where the renderer drawing now builds its curves; 2 until one says. */
let unitPixels = 2 * pieceGrowth;

/** The scale curves are built for: `scale` stepped up, with room for pieces shown larger than drawn. */
export function curveScale(scale: number): number {
  const stepped = scale > 1 ? scaleStep ** Math.ceil(Math.log(scale) / Math.log(scaleStep) - 1e-9) : 1;
  return stepped * pieceGrowth;
}

/**
 * Points a quarter of a curve of radii `rx`, `ry` gets at `pixels` screen pixels a unit: as few as
 * keep it within the tolerance, never more than PixiJS's own count (enough for six times its size)
 * and never fewer than a unit shape needs.
 */
export function quarterPoints(rx: number, ry: number, pixels = unitPixels): number {
  const library = Math.ceil(2.3 * Math.sqrt(rx + ry));
  const radius = Math.max(rx, ry) * pixels;
  const step = radius > curveTolerance / 2 ? 2 * Math.acos(1 - curveTolerance / radius) : Math.PI;
  return Math.min(library, Math.max(fewestQuarterPoints, Math.ceil(Math.PI / 2 / step)));
}

/**
 * The outline of a circle, ellipse or rounded rectangle in PixiJS's own order (from angle 0 round
 * through +y, each corner's arc in turn), with `quarter` points a corner.
 */
export function buildRoundOutline(shape: Circle | Ellipse | RoundedRectangle, points: number[], quarter?: number): boolean {
  let x: number;
  let y: number;
  let rx: number;
  let ry: number;
  let dx = 0;
  let dy = 0;
  if (shape instanceof Circle) {
    rx = ry = shape.radius;
    if (rx <= 0) return false;
    ({ x, y } = shape);
  } else if (shape instanceof Ellipse) {
    rx = shape.halfWidth;
    ry = shape.halfHeight;
    if (rx <= 0 || ry <= 0) return false;
    ({ x, y } = shape);
  } else {
    const halfWidth = shape.width / 2;
    const halfHeight = shape.height / 2;
    x = shape.x + halfWidth;
    y = shape.y + halfHeight;
    rx = ry = Math.max(0, Math.min(shape.radius, Math.min(halfWidth, halfHeight)));
    dx = halfWidth - rx;
    dy = halfHeight - ry;
  }
  if (dx < 0 || dy < 0) return false;
  points.length = 0;
  if (rx + ry === 0) {
    // A rounded rectangle without rounding: its corners.
    points.push(x + dx, y + dy, x - dx, y + dy, x - dx, y - dy, x + dx, y - dy);
    return true;
  }
  const n = quarter ?? quarterPoints(rx, ry);
  // Quarters in turn about their corner's centre; a corner's last point is the next one's first unless the side between has length.
  for (let q = 0; q < 4; q++) {
    const cx = q === 0 || q === 3 ? x + dx : x - dx;
    const cy = q < 2 ? y + dy : y - dy;
    const side = q % 2 === 0 ? dx : dy;
    const last = side > 0 ? n : n - 1;
    for (let i = 0; i <= last; i++) {
      // Exact ends on the axes, as PixiJS has them.
      const axis = i === 0 ? q : i === n ? q + 1 : -1;
      const angle = (Math.PI / 2) * (q + i / n);
      const c = axis < 0 ? Math.cos(angle) : axisCos[axis];
      const s = axis < 0 ? Math.sin(angle) : axisSin[axis];
      points.push(cx + c * rx, cy + s * ry);
    }
  }
  return true;
}

/** Triangles PixiJS builds a round cap or join of radius `radius` over `angle` into. */
function arcTriangles(angle: number, radius: number): number {
  return (((15 * angle * Math.sqrt(radius)) / Math.PI) >> 0) + 1;
}

/**
 * About how many triangles a drawing is built into at the current detail: what the renderer is
 * spared a frame when the drawing is shown from a texture instead.
 */
export function drawingTriangles(context: GraphicsContext): number {
  let count = 0;
  for (const instruction of context.instructions) {
    if (instruction.action === 'texture') {
      count += 2;
      continue;
    }
    const stroke = instruction.action === 'stroke';
    const style = instruction.data.style as { width?: number; cap?: string; join?: string };
    const radius = (style.width ?? 0) / 2;
    for (const { shape } of instruction.data.path.shapePath.shapePrimitives) {
      if (shape instanceof Polygon) {
        const points = shape.points.length / 2;
        if (!stroke) count += Math.max(1, points - 2);
        else {
          count += 2 * points;
          if (style.join === 'round') count += points * arcTriangles(Math.PI / 4, radius);
          if (style.cap === 'round' && !shape.closePath) count += 2 * arcTriangles(Math.PI, radius);
        }
      } else if (shape instanceof Rectangle) count += stroke ? 8 : 2;
      else if (shape instanceof Circle || shape instanceof Ellipse || shape.type === 'roundedRectangle') {
        const round = shape as Circle | Ellipse | RoundedRectangle;
        const points =
          round instanceof Ellipse ? quarterPoints(round.halfWidth, round.halfHeight) : quarterPoints(round.radius, round.radius);
        count += 4 * points * (stroke ? 2 : 1);
      } else count += stroke ? 6 : 1;
    }
  }
  return count;
}

const roundBuilder = (name: 'circle' | 'ellipse' | 'roundedRectangle'): ShapeBuildCommand => ({
  extension: { type: ExtensionType.ShapeBuilder, name },
  build: (shape, points) => buildRoundOutline(shape as Circle | Ellipse | RoundedRectangle, points),
  triangulate: buildCircle.triangulate,
});

let installed = false;

/** Replaces PixiJS's builders of circles, ellipses and rounded rectangles with ones that build for the scale drawn at. */
export function installCurveDetail(): void {
  if (installed) return;
  installed = true;
  extensions.add(roundBuilder('circle'), roundBuilder('ellipse'), roundBuilder('roundedRectangle'));
}

/** A node that lays curves built from a drawing of its own (a mesh), and builds them again when asked. */
export interface RebuildsCurves {
  rebuildCurves(): void;
}

const rebuildsCurves = (node: Container): node is Container & RebuildsCurves =>
  typeof (node as Partial<RebuildsCurves>).rebuildCurves === 'function';

/** Every graphic under `root` builds its shapes again at its next render, and every node laid from curves lays them again. */
function rebuildCurves(root: Container): void {
  if (root instanceof Graphics) (root.context as unknown as { onUpdate(): void }).onUpdate();
  else if (rebuildsCurves(root)) root.rebuildCurves();
  for (const child of root.children) rebuildCurves(child);
}

/**
 * Builds the curves `renderer` draws for the largest scale `scale` answers (screen pixels a unit
 * of `root` spans at most), set as each of its renders begins. When that scale grows, the graphics
 * under `root` build their curves again, for it.
 */
export function drawCurvesFor(renderer: Renderer, root: Container, scale: () => number): void {
  installCurveDetail();
  let builtFor = curveScale(scale());
  renderer.runners.prerender.add({
    prerender: () => {
      const wanted = curveScale(scale());
      if (wanted > builtFor) rebuildCurves(root);
      builtFor = wanted;
      unitPixels = wanted;
    },
  });
}
