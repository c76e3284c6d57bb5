import { Container, Graphics, Matrix, Mesh, Polygon, Sprite, type PointData } from 'pixi.js';
import { DiscInstances } from '../brushes/kit/discInstances';

/** Points on the rim that a disc tries after its centre. */
const rimProbes = 12;
/** The grid a disc lays over the part of the node's bounds it covers, per side. */
const gridProbes = 5;

const drawn = (node: Container) => !node.destroyed && node.visible && node.renderable && node.alpha > 0;

/** The node and every ancestor are drawn (not destroyed, visible, renderable, not transparent). */
function chainDrawn(node: Container): boolean {
  for (let at: Container | null = node; at; at = at.parent) if (!drawn(at)) return false;
  return true;
}

/** The point (stage coordinates) lies inside the node's graphics mask, if it has one. */
function insideMask(node: Container, point: PointData): boolean {
  const { mask } = node;
  return !(mask instanceof Graphics) || mask.containsPoint(mask.toLocal(point));
}

function insideAncestorMasks(node: Container, point: PointData): boolean {
  for (let at = node.parent; at; at = at.parent) if (!insideMask(at, point)) return false;
  return true;
}

/** Pixels of canvases read for hit tests, kept per canvas until its size changes; null when unreadable. */
const canvasPixels = new WeakMap<object, { width: number; height: number; data: Uint8ClampedArray | null }>();

function pixelsOf(canvas: HTMLCanvasElement | OffscreenCanvas): Uint8ClampedArray | null {
  const known = canvasPixels.get(canvas);
  if (known && known.width === canvas.width && known.height === canvas.height) return known.data;
  let data: Uint8ClampedArray | null = null;
  try {
    const context = canvas.getContext('2d') as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
    data = context ? context.getImageData(0, 0, canvas.width, canvas.height).data : null;
  } catch {
    data = null;
  }
  canvasPixels.set(canvas, { width: canvas.width, height: canvas.height, data });
  return data;
}

const isCanvas = (value: unknown): value is HTMLCanvasElement | OffscreenCanvas =>
  (typeof HTMLCanvasElement !== 'undefined' && value instanceof HTMLCanvasElement) ||
  (typeof OffscreenCanvas !== 'undefined' && value instanceof OffscreenCanvas);

/** A sprite hits inside its bounds; over a canvas texture, only where the texel is not transparent. */
function spriteHits(sprite: Sprite, point: PointData): boolean {
  const bounds = sprite.getLocalBounds();
  const local = sprite.toLocal(point);
  if (!(bounds.width > 0 && bounds.height > 0) || !bounds.rectangle.contains(local.x, local.y)) return false;
  const { texture } = sprite;
  const canvas = texture.source.resource;
  if (!isCanvas(canvas) || !(canvas.width > 0 && canvas.height > 0)) return true;
  const data = pixelsOf(canvas);
  if (!data) return true;
  const { frame } = texture;
  const resolution = texture.source.resolution || 1;
  const u = (local.x - bounds.minX) / bounds.width;
  const v = (local.y - bounds.minY) / bounds.height;
  const px = Math.min(canvas.width - 1, Math.max(0, Math.floor((frame.x + u * frame.width) * resolution)));
  const py = Math.min(canvas.height - 1, Math.max(0, Math.floor((frame.y + v * frame.height) * resolution)));
  return data[(py * canvas.width + px) * 4 + 3] > 0;
}

/** Whether (x, y) lies in the triangle a, b, c (either winding, edges included). */
function inTriangle(x: number, y: number, ax: number, ay: number, bx: number, by: number, cx: number, cy: number): boolean {
  const d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
  const d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
  const d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

/**
 * A mesh hits on its triangles, taken three indices at a time (PixiJS's own test also tries the
 * triples that span two triangles, which cover the gaps between a line mesh's lines).
 */
function meshHits(mesh: Mesh, point: PointData): boolean {
  const { x, y } = mesh.toLocal(point);
  if (!mesh.bounds.containsPoint(x, y)) return false;
  const v = mesh.geometry.getBuffer('aPosition').data;
  const index = mesh.geometry.getIndex()?.data;
  const count = index ? index.length : v.length / 2;
  const at = (k: number) => 2 * (index ? index[k] : k);
  for (let k = 0; k + 2 < count; k += 3) {
    const [a, b, c] = [at(k), at(k + 1), at(k + 2)];
    if (inTriangle(x, y, v[a], v[a + 1], v[b], v[b + 1], v[c], v[c + 1])) return true;
  }
  return false;
}

/** The point test below the node whose ancestors were already checked. */
function pointHits(node: Container, point: PointData): boolean {
  if (!drawn(node) || !insideMask(node, point)) return false;
  if (node instanceof Graphics) return node.containsPoint(node.toLocal(point));
  if (node instanceof Sprite) return spriteHits(node, point);
  if (node instanceof DiscInstances) return node.hits(node.toLocal(point));
  if (node instanceof Mesh) return meshHits(node, point);
  return node.children.some((child) => pointHits(child, point));
}

/**
 * Whether a point on the stage hits a node's picture: the node and all its ancestors are drawn,
 * the point lies inside every graphics mask on the way, and a graphics' or a mesh's geometry, a
 * sprite's opaque texels or one of a container's children lies under it.
 */
export function nodeHitsPoint(node: Container, point: PointData): boolean {
  return chainDrawn(node) && insideAncestorMasks(node, point) && pointHits(node, point);
}

/** The vertices of a graphics' fill and stroke polygons on the stage, and whether each polygon closes. */
function* stagePolygons(graphics: Graphics): Generator<{ points: PointData[]; closed: boolean }> {
  const toStage = graphics.getGlobalTransform(new Matrix(), false);
  for (const instruction of graphics.context.instructions) {
    if (instruction.action !== 'fill' && instruction.action !== 'stroke') continue;
    for (const { shape, transform } of instruction.data.path.shapePath.shapePrimitives) {
      if (!(shape instanceof Polygon)) continue;
      const flat = shape.points;
      const points: PointData[] = [];
      for (let i = 0; i + 1 < flat.length; i += 2) {
        const local = transform ? transform.apply({ x: flat[i], y: flat[i + 1] }) : { x: flat[i], y: flat[i + 1] };
        points.push(toStage.apply(local));
      }
      yield { points, closed: shape.closePath };
    }
  }
}

function nearestOnSegment(a: PointData, b: PointData, c: PointData): PointData {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length2 = dx * dx + dy * dy;
  const t = length2 > 0 ? Math.min(1, Math.max(0, ((c.x - a.x) * dx + (c.y - a.y) * dy) / length2)) : 0;
  return { x: a.x + t * dx, y: a.y + t * dy };
}

/** The probe points of a disc over one node, in the order they are tried. */
function* discProbes(node: Container, centre: PointData, radius: number): Generator<PointData> {
  yield centre;
  for (let k = 0; k < rimProbes; k++) {
    const angle = (k * 2 * Math.PI) / rimProbes;
    yield { x: centre.x + Math.cos(angle) * radius, y: centre.y + Math.sin(angle) * radius };
  }
  if (node instanceof Graphics) {
    for (const { points, closed } of stagePolygons(node)) {
      for (let i = 0; i < points.length; i++) {
        yield points[i];
        const next = i + 1 < points.length ? points[i + 1] : closed ? points[0] : null;
        if (next) yield nearestOnSegment(points[i], next, centre);
      }
    }
  }
  const bounds = node.getBounds();
  const x0 = Math.max(bounds.minX, centre.x - radius);
  const x1 = Math.min(bounds.maxX, centre.x + radius);
  const y0 = Math.max(bounds.minY, centre.y - radius);
  const y1 = Math.min(bounds.maxY, centre.y + radius);
  if (!(x0 <= x1 && y0 <= y1)) return;
  for (let i = 0; i < gridProbes; i++) {
    for (let j = 0; j < gridProbes; j++) {
      yield { x: x0 + ((x1 - x0) * j) / (gridProbes - 1), y: y0 + ((y1 - y0) * i) / (gridProbes - 1) };
    }
  }
}

function discHits(node: Container, centre: PointData, radius: number, accept: (point: PointData) => boolean): boolean {
  if (!drawn(node)) return false;
  const bounds = node.getBounds();
  const nx = Math.min(bounds.maxX, Math.max(bounds.minX, centre.x));
  const ny = Math.min(bounds.maxY, Math.max(bounds.minY, centre.y));
  const reach2 = radius * radius + 0.001;
  if ((nx - centre.x) ** 2 + (ny - centre.y) ** 2 > reach2) return false;
  for (const probe of discProbes(node, centre, radius)) {
    if ((probe.x - centre.x) ** 2 + (probe.y - centre.y) ** 2 > reach2) continue;
    if (accept(probe) && insideAncestorMasks(node, probe) && pointHits(node, probe)) return true;
  }
  return node.children.some((child) => discHits(child, centre, radius, accept));
}

/**
 * Whether a disc on the stage touches a node's picture at a point `accept` takes: its centre, its
 * rim, the corners and nearest edge points of a graphics' polygons (a graze on a thin line), or a
 * grid over the bounds it covers; a container hits through its children.
 */
export function nodeHitsDisc(
  node: Container,
  centre: PointData,
  radius: number,
  accept: (point: PointData) => boolean = () => true,
): boolean {
  return chainDrawn(node) && discHits(node, centre, radius, accept);
}
