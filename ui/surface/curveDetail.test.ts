// @vitest-environment happy-dom
import { buildCircle, buildContextBatches, Circle, Container, Ellipse, GpuGraphicsContext, Graphics, RoundedRectangle } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import {
  buildRoundOutline,
  curveScale,
  curveTolerance,
  drawCurvesFor,
  drawingTriangles,
  installCurveDetail,
  quarterPoints,
} from './curveDetail';

/** PixiJS's own count of points a quarter. */
const libraryQuarter = (rx: number, ry: number) => Math.ceil(2.3 * Math.sqrt(rx + ry));

/** Triangles a graphic's drawing is built into. */
function triangles(graphic: Graphics): number {
  const built = new GpuGraphicsContext();
  buildContextBatches(graphic.context, built);
  return built.geometryData.indices.length / 3;
}

/** A renderer as far as `drawCurvesFor` needs one: its prerender hooks, run as a render begins. */
function fakeRenderer() {
  const hooks: { prerender(): void }[] = [];
  const renderer = { runners: { prerender: { add: (hook: { prerender(): void }) => hooks.push(hook) } } };
  return { renderer: renderer as unknown as Parameters<typeof drawCurvesFor>[0], render: () => hooks.forEach((hook) => hook.prerender()) };
}

describe('curve outlines', () => {
  test.each([
    ['a circle', new Circle(3, -4, 1)],
    ['a large circle', new Circle(0, 0, 40)],
    ['an ellipse', new Ellipse(10, 20, 3, 7)],
    ['a rounded rectangle', new RoundedRectangle(0, 0, 10, 6, 1)],
    ['a rounded rectangle round at its ends', new RoundedRectangle(5, 5, 20, 8, 4)],
    ['a rounded rectangle without rounding', new RoundedRectangle(1, 2, 10, 6, 0)],
  ])('%s at PixiJS’s own count lies on PixiJS’s own points, in its order', (_, shape) => {
    const ours: number[] = [];
    const theirs: number[] = [];
    const radii =
      shape instanceof Ellipse ? [shape.halfWidth, shape.halfHeight] : shape instanceof Circle ? [shape.radius, shape.radius] : null;
    const corner = shape instanceof RoundedRectangle ? Math.min(shape.radius, shape.width / 2, shape.height / 2) : 0;
    const [rx, ry] = radii ?? [corner, corner];
    expect(buildRoundOutline(shape, ours, libraryQuarter(rx, ry))).toBe(true);
    expect(buildCircle.build(shape, theirs)).toBe(true);
    expect(ours.length).toBe(theirs.length);
    ours.forEach((value, i) => expect(value).toBeCloseTo(theirs[i], 9));
  });

  test('shapes of no size build nothing', () => {
    expect(buildRoundOutline(new Circle(0, 0, 0), [])).toBe(false);
    expect(buildRoundOutline(new Ellipse(0, 0, 3, 0), [])).toBe(false);
  });

  test.each([
    [0.5, 1],
    [1, 1],
    [2, 1],
    [4.8, 1],
    [20, 1],
    [200, 1],
    [5, 2],
    [60, 4.5],
  ])('radius %f at %f pixels a unit strays at most the tolerance, with at most PixiJS’s points', (radius, scale) => {
    const pixels = curveScale(scale);
    const quarter = quarterPoints(radius, radius, pixels);
    const stray = radius * pixels * (1 - Math.cos(Math.PI / 4 / quarter));
    expect(stray).toBeLessThanOrEqual(
      Math.max(curveTolerance, radius * pixels * (1 - Math.cos(Math.PI / 4 / libraryQuarter(radius, radius)))),
    );
    expect(quarter).toBeLessThanOrEqual(libraryQuarter(radius, radius));
    expect(quarter).toBeGreaterThanOrEqual(Math.min(4, libraryQuarter(radius, radius)));
  });

  test('scales step up, so that a window resized a little builds nothing again', () => {
    expect(curveScale(1.02)).toBe(curveScale(1.3));
    expect(curveScale(2)).toBeLessThan(curveScale(2.1));
    expect(curveScale(0.5)).toBe(curveScale(1));
  });
});

describe('drawCurvesFor', () => {
  test('a graphic at the canvas’s scale is built into fewer triangles than PixiJS builds it', () => {
    const drawn = () => new Graphics().circle(0, 0, 10).fill(0xffffff).roundRect(0, 0, 40, 20, 6).stroke({ width: 2, color: 0 });
    const before = triangles(drawn());
    installCurveDetail();
    const { renderer, render } = fakeRenderer();
    drawCurvesFor(renderer, new Container(), () => 1);
    render();
    expect(triangles(drawn())).toBeLessThan(before * 0.6);
  });

  test('when the scale grows the graphics build their curves again; when it shrinks they keep them', () => {
    let scale = 1;
    const root = new Container();
    const inner = root.addChild(new Container()).addChild(new Graphics().circle(0, 0, 30).fill(0xffffff));
    const { renderer, render } = fakeRenderer();
    drawCurvesFor(renderer, root, () => scale);
    let updates = 0;
    inner.context.on('update', () => (updates += 1));
    render();
    scale = 1.1;
    render();
    expect(updates).toBe(1);
    const fine = triangles(inner);
    scale = 1.3;
    render();
    scale = 1;
    render();
    expect(updates).toBe(1);
    scale = 3;
    render();
    expect(updates).toBe(2);
    expect(triangles(inner)).toBeGreaterThan(fine);
  });
});

describe('drawingTriangles', () => {
  test.each([
    ['filled shapes', () => new Graphics().rect(0, 0, 10, 10).fill(1).circle(20, 20, 6).fill(2).ellipse(5, 5, 3, 8).fill(3)],
    ['a filled outline', () => new Graphics().poly([0, 0, 40, 0, 50, 20, 30, 40, 5, 30], true).fill(1)],
    ['round-capped lines', () => new Graphics().moveTo(0, 0).lineTo(30, 10).lineTo(50, 0).stroke({ width: 4, cap: 'round' })],
    ['rings and frames', () => new Graphics().circle(0, 0, 12).stroke({ width: 1 }).roundRect(0, 0, 40, 20, 5).stroke({ width: 2 })],
  ])('%s: about as many triangles as they are built into', (_, drawing) => {
    installCurveDetail();
    const graphic = drawing();
    const built = triangles(graphic);
    expect(drawingTriangles(graphic.context)).toBeGreaterThanOrEqual(built * 0.6);
    expect(drawingTriangles(graphic.context)).toBeLessThanOrEqual(built * 1.6);
  });
});
