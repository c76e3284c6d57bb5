// @vitest-environment happy-dom
import { Container, Graphics, GraphicsContext, Sprite, Texture, updateRenderGroupTransforms } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import { seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { bandSampleAt, bandSampleInto, scratchBandSample } from './bandSamples';
import { capsulePoints } from './capsules';
import { destroyOwned } from './destroyOwned';
import { drawnNodes, drawnNumbers } from './drawingRecord';
import { bandOutline, pointNormals, smoothSegments, unfoldedLine, unitNormal } from './geometry';
import { coveredAreas, crossesItself, fillBand, fillOutlines } from './outlineFill';
import { grownKnots } from './knots';
import { LivingView, type ClockRule } from './livingView';
import { PieceObjects } from './pieceObjects';
import { KeyGate, SettleGate, ThrottleGate, ValuesGate } from './redrawGates';
import { subSeed } from './seeds';
import { StillLayers, stillTexelBudget, texelBudgetOf } from './stillLayers';
import { allDoneAt, cycle, reachedCount } from './timing';
import { tintTo } from './tint';

test.each([
  [0, 0, 0],
  [4294967295, 1, (4294967295 + 2654435769) % 2 ** 32],
  [123, 7, (123 + 7 * 2654435769) % 2 ** 32],
  [2 ** 32 - 5, 1000, (2 ** 32 - 5 + 1000 * 2654435769) % 2 ** 32],
])('subSeed(%i, %i) is exact modulo 2^32', (seed, index, expected) => {
  expect(subSeed(seed, index)).toBe(expected);
  expect(seededRandom(subSeed(seed, index))()).toBe(seededRandom(expected)());
});

describe('geometry never gives NaN', () => {
  test('coincident neighbours give the fallback normal', () => {
    expect(unitNormal(0, 0)).toEqual({ x: 0, y: 1 });
    expect(unitNormal(1e-12, 0)).toEqual({ x: 0, y: 1 });
    expect(unitNormal(3, 0)).toEqual({ x: -0, y: 1 });
    expect(
      pointNormals([
        { x: 5, y: 5 },
        { x: 5, y: 5 },
        { x: 5, y: 5 },
      ]),
    ).toEqual([
      { x: 0, y: 1 },
      { x: 0, y: 1 },
      { x: 0, y: 1 },
    ]);
  });

  test('the smooth path passes through every point, one cubic per gap', () => {
    const points = wavePoints({ step: 20 });
    const segments = smoothSegments(points, 5);
    expect(segments).toHaveLength(4);
    segments.forEach((segment, n) => {
      expect(segment.from).toBe(points[n]);
      expect(segment.to).toBe(points[n + 1]);
    });
    expect(smoothSegments(points, 1)).toEqual([]);
  });

  test('a band is one closed outline round both ends; a single point a circle', () => {
    const band = [
      { x: 0, y: 0, nx: 0, ny: 1, half: 4 },
      { x: 10, y: 0, nx: 0, ny: 1, half: 4 },
    ];
    const outline = bandOutline(band);
    expect(outline.every(Number.isFinite)).toBe(true);
    // Every point lies on the capsule of radius 4 round the segment, and the ends reach past it.
    for (let k = 0; k < outline.length; k += 2) {
      const x = outline[k];
      const t = Math.max(0, Math.min(10, x));
      expect(Math.hypot(x - t, outline[k + 1])).toBeCloseTo(4, 9);
    }
    const xs = outline.filter((_, k) => k % 2 === 0);
    expect([Math.min(...xs), Math.max(...xs)]).toEqual([expect.closeTo(-4, 9), expect.closeTo(14, 9)]);
    const circle = bandOutline([{ x: 1, y: 2, nx: 0, ny: 1, half: 3 }]);
    for (let k = 0; k < circle.length; k += 2) expect(Math.hypot(circle[k] - 1, circle[k + 1] - 2)).toBeCloseTo(3, 9);
    expect(
      bandOutline([
        { x: 1, y: 2, nx: 0, ny: 1, half: 0 },
        { x: 1, y: 2, nx: 0, ny: 1, half: 0 },
      ]).every(Number.isFinite),
    ).toBe(true);
  });

  test('knots grow segment by segment, the last one partly', () => {
    const knots = [0, 10, 20].map((x) => ({ x, y: 0, width: 2 }));
    expect(grownKnots(knots, 0)).toHaveLength(1);
    expect(grownKnots(knots, 0.75).map((k) => k.x)).toEqual([0, 10, 15]);
    expect(grownKnots(knots, 1).map((k) => k.x)).toEqual([0, 10, 20]);
  });
});

describe('timing', () => {
  test('reached points follow the age with a lag', () => {
    const points = [0, 10, 20].map((time) => ({ time }));
    expect(reachedCount(points, 34, 35)).toBe(0);
    expect(reachedCount(points, 45, 35)).toBe(2);
    expect(reachedCount(points, 1000, 35)).toBe(3);
  });

  test('all pieces are done by the latest of their times, and at once without pieces', () => {
    expect(allDoneAt([{ at: 3 }, { at: 9 }, { at: 5 }], (p) => p.at + 1)).toBe(10);
    expect(allDoneAt([], () => 1)).toBe(-Infinity);
  });

  test('cycle stays in [0, period) for negative values', () => {
    expect(cycle(-0.25, 1)).toBe(0.75);
    expect(cycle(7, 3)).toBe(1);
  });
});

describe('redraw gates', () => {
  test('settle, throttle and key', () => {
    const settle = new SettleGate();
    expect(settle.open).toBe(true);
    settle.settle();
    expect(settle.open).toBe(false);
    settle.unsettle();
    expect(settle.open).toBe(true);

    const throttle = new ThrottleGate(100);
    expect([0, 50, 100, 120, 30].map((clock) => throttle.due(clock))).toEqual([true, false, true, false, true]);

    const key = new KeyGate();
    expect([3, 3, 4, 4, 3].map((count) => key.changed(count))).toEqual([true, false, true, false, true]);
  });

  test('values gate: any changed value or flag lets one redraw through, and always forgets', () => {
    const gate = new ValuesGate();
    const seen = [
      [false, 1, 0.5],
      [false, 1, 0.5],
      [true, 1, 0.5],
      [true, 1, 0.25],
      [true, 1, 0.25],
    ].map(([a, b, c]) => gate.changed(a, b, c));
    expect(seen).toEqual([true, false, true, true, false]);
    expect(gate.always()).toBe(true);
    expect(gate.changed(true, 1, 0.25)).toBe(true);
    expect([Number.NaN, Number.NaN].map((v) => gate.changed(v))).toEqual([true, false]);
  });
});

test('a band sample written into a scratch sample equals a fresh one, at the ends and between samples', () => {
  const samples = [
    { x: 0, y: 0, nx: 0, ny: 1, radius: 2, distance: 0, time: 0 },
    { x: 10, y: 0, nx: 1, ny: 0, radius: 4, distance: 10, time: 100 },
  ];
  const out = scratchBandSample();
  for (const d of [-5, 0, 2.5, 7, 10, 30]) {
    expect(bandSampleInto(samples, d, 'empty', out)).toBe(out);
    expect(out).toEqual(bandSampleAt(samples, d, 'empty'));
  }
  expect(() => bandSampleInto([], 1, 'empty', out)).toThrow('empty');
});

test('piece objects are kept across rebuilds and dropped on reset', () => {
  const parent = new Container();
  const pieces = new PieceObjects(parent, () => new Graphics());
  pieces.grow(2);
  const [first] = pieces.all;
  pieces.grow(3);
  expect(pieces.all[0]).toBe(first);
  expect(parent.children).toHaveLength(3);
  pieces.reset();
  expect(first.destroyed).toBe(true);
  expect(parent.children).toHaveLength(0);
});

test('destroyOwned frees own contexts but leaves shared contexts and textures', () => {
  const shared = new GraphicsContext().circle(0, 0, 4).fill(0xffffff);
  const texture = Texture.WHITE;
  const root = new Container();
  const own = new Graphics().rect(0, 0, 2, 2).fill(0xffffff);
  const inner = new Container();
  inner.addChild(new Graphics(shared), new Sprite(texture));
  root.addChild(own, inner);
  const ownContext = own.context;
  destroyOwned(root);
  expect(root.destroyed && own.destroyed && inner.destroyed).toBe(true);
  expect(ownContext.destroyed).toBe(true);
  expect(shared.destroyed).toBe(false);
  expect(texture.destroyed).toBe(false);
});

describe('LivingView', () => {
  class Probe extends LivingView {
    readonly seen: { age: number; dt: number; ambient: number; rebuiltFrom: number | null; environment: boolean; motion: boolean }[] = [];
    private rebuiltFrom: number | null = null;

    constructor(stroke: StrokeRecord, rule: ClockRule) {
      super(stroke, rule);
    }

    environment(environment: Parameters<LivingView['receive']>[0]): void {
      this.receive(environment);
    }

    protected rebuild(previous: number): void {
      this.rebuiltFrom = previous;
    }

    protected draw(): void {
      this.seen.push({
        age: this.age,
        dt: this.dt,
        ambient: this.ambient,
        rebuiltFrom: this.rebuiltFrom,
        environment: this.environmentChanged,
        motion: this.motionChanged,
      });
      this.rebuiltFrom = null;
    }
  }

  test('age, frame step, ambient time and what changed', () => {
    const points = wavePoints().slice(0, 2);
    const view = new Probe(fixtureStroke('vine', points, 1, { startedAt: 1000 }), { ambient: 'world', still: 0 });
    view.update(1000, 7, false);
    view.environment({ moisture: () => 0, wind: () => ({ x: 0, y: 0 }) });
    view.update(1500, 8, false);
    points.push(wavePoints()[2]);
    view.update(1516, 8.5, true);
    view.update(1400, 9, true);
    expect(view.seen).toEqual([
      { age: 0, dt: 0, ambient: 7, rebuiltFrom: -1, environment: false, motion: true },
      { age: 500, dt: 0.1, ambient: 8, rebuiltFrom: null, environment: true, motion: false },
      { age: 516, dt: expect.closeTo(0.016, 9), ambient: 0, rebuiltFrom: 2, environment: false, motion: true },
      { age: 400, dt: 0, ambient: 0, rebuiltFrom: null, environment: false, motion: false },
    ]);
  });

  test('a stepped ambient time holds between its steps', () => {
    const view = new Probe(fixtureStroke('vine', wavePoints().slice(0, 2), 1), { ambient: 'world', still: 0, steps: 4 });
    for (const world of [7, 7.2, 7.26, 7.5, 7.99]) view.update(1000, world, false);
    expect(view.seen.map((seen) => seen.ambient)).toEqual([7, 7, 7.25, 7.5, 7.75]);
  });
});

test.each([
  [{ ax: 0, ay: 0, bx: 10, by: 0, width: 4 }],
  [{ ax: 3, ay: 3, bx: 3, by: 3, width: 2 }],
  [{ ax: 0, ay: 0, bx: -5, by: 7, width: 9 }],
])('a capsule covers the round-capped segment %o', (segment) => {
  const points = capsulePoints(segment);
  expect(points.every(Number.isFinite)).toBe(true);
  const r = segment.width / 2;
  for (let k = 0; k < points.length; k += 2) {
    const [x, y] = [points[k], points[k + 1]];
    // Every outline point lies at the radius from the segment.
    const dx = segment.bx - segment.ax;
    const dy = segment.by - segment.ay;
    const t = dx === 0 && dy === 0 ? 0 : Math.max(0, Math.min(1, ((x - segment.ax) * dx + (y - segment.ay) * dy) / (dx * dx + dy * dy)));
    expect(Math.hypot(x - (segment.ax + t * dx), y - (segment.ay + t * dy))).toBeCloseTo(r, 6);
  }
});

describe('bands keep one tone round every bend', () => {
  /** Twice the signed area of a flat x, y ring. */
  const area = (ring: readonly number[]) => {
    let sum = 0;
    for (let k = 0; k < ring.length; k += 2) {
      const j = (k + 2) % ring.length;
      sum += ring[k] * ring[j + 1] - ring[j] * ring[k + 1];
    }
    return Math.abs(sum) / 2;
  };
  const coveredArea = (outlines: number[][]) =>
    coveredAreas(outlines).reduce((sum, a) => sum + area(a.outer) - a.holes.reduce((h, hole) => h + area(hole), 0), 0);

  test('an outline that crosses itself covers each point once', () => {
    // A bow tie: two triangles of area 25 each, wound opposite ways.
    const bowTie = [0, 0, 10, 10, 10, 0, 0, 10];
    expect(coveredAreas([bowTie])).toHaveLength(2);
    expect(coveredArea([bowTie])).toBeCloseTo(50, 6);
    // Two overlapping squares in one outline list count their overlap once.
    expect(
      coveredArea([
        [0, 0, 10, 0, 10, 10, 0, 10],
        [5, 0, 15, 0, 15, 10, 5, 10],
      ]),
    ).toBeCloseTo(150, 6);
  });

  test('a band folded back on itself is the union of its arms', () => {
    // Out along y = 0 and back along y = 6, half-width 5: the arms overlap by 4 px.
    const band = [0, 20, 40, 40, 20, 0].map((x, i) => ({ x, y: i < 3 ? 0 : 6, nx: 0, ny: i < 3 ? 1 : -1, half: 5 }));
    const [only, ...rest] = coveredAreas([bandOutline(band)]);
    expect(rest).toEqual([]);
    expect(only.holes).toEqual([]);
    const xs = only.outer.filter((_, k) => k % 2 === 0);
    const ys = only.outer.filter((_, k) => k % 2 === 1);
    expect([Math.min(...ys), Math.max(...ys)]).toEqual([expect.closeTo(-5, 1), expect.closeTo(11, 1)]);
    expect(Math.max(...xs)).toBeLessThan(40 + 11 + 0.01);
  });

  test('a band round a closed loop leaves the middle open', () => {
    const band = Array.from({ length: 41 }, (_, k) => {
      const a = (2 * Math.PI * k) / 40;
      return { x: 50 * Math.cos(a), y: 50 * Math.sin(a), nx: -Math.cos(a), ny: -Math.sin(a), half: 8 };
    });
    // The ring between radii 42 and 58 (its edges are polygons of 40 corners).
    const ring = 20 * Math.sin(Math.PI / 20) * (58 ** 2 - 42 ** 2);
    expect(coveredArea([bandOutline(band)]) / ring).toBeCloseTo(1, 2);
    expect(coveredAreas([bandOutline(band)]).map((a) => a.holes.length)).toEqual([1]);
  });

  test('an outline inside another, wound the other way, is cut out as a hole', () => {
    const outer = [0, 0, 100, 0, 100, 100, 0, 100];
    const inner = [30, 30, 30, 70, 70, 70, 70, 30];
    const areas = coveredAreas([outer, inner]);
    expect(areas.map((a) => a.holes.length)).toEqual([1]);
    const g = new Graphics();
    fillOutlines(g, [outer, inner], { color: 0xffffff, alpha: 0.5 });
    const fills = g.context.instructions.filter((i) => i.action === 'fill');
    expect(fills).toHaveLength(1);
    expect(fills[0].action === 'fill' && fills[0].data.hole).toBeTruthy();
  });

  test('a single band point is a disc; a band of none draws nothing', () => {
    const g = new Graphics();
    fillBand(g, [], { color: 0xffffff });
    expect(g.context.instructions).toEqual([]);
    fillBand(g, [{ x: 1, y: 2, nx: 0, ny: 1, half: 3 }], { color: 0xffffff });
    expect(drawnNodes(g)[0].instructions[0].path.map((command) => command.action)).toEqual(['circle']);
  });

  test('an offset line loses the loop it makes at a tight bend and keeps everything else', () => {
    // Right, back up-left, down across the first segment, and on: a loop closed at (6, 0).
    expect(unfoldedLine([0, 0, 10, 0, 6, 4, 6, -4, 16, 0])).toEqual([0, 0, 6, 0, 6, -4, 16, 0]);
    // A zig-zag turns sharply but never crosses itself: it stays as it is; a gentle curve is not even looked at.
    const zigzag = [0, 0, 10, 20, 20, 0, 30, 20];
    expect(unfoldedLine(zigzag)).toEqual(zigzag);
    const gentle = [0, 0, 10, 1, 20, 3, 30, 6];
    expect(unfoldedLine(gentle)).toBe(gentle);
    // A path that crosses itself far along (a loop of many segments) keeps its crossing.
    const loop = Array.from({ length: 60 }, (_, k) => [k < 30 ? k * 4 : (59 - k) * 4, k < 30 ? 0 : 0.5 * (k - 29)]).flat();
    loop.push(60, -20);
    expect(unfoldedLine(loop)).toEqual(loop);
  });
});

describe('still layers', () => {
  test('a layer is kept as a texture once it stands unchanged, and drawn as vectors again the frame it changes', () => {
    const layers = new StillLayers();
    const g = new Graphics().rect(0, 0, 20, 10).fill(0xffffff);
    new Container({ isRenderGroup: true }).addChild(g);
    layers.add(g);
    const frames = (changes: boolean[]) =>
      changes.map((change) => {
        if (change) g.clear().rect(0, 0, 20, 10).fill(0xffffff);
        layers.settle();
        return g.isCachedAsTexture;
      });
    expect(frames([false, false, false, true, false, false])).toEqual([false, false, true, false, false, true]);
    expect(layers.kept(g)).toBe(true);
  });

  test('an empty, hidden or destroyed layer is never kept', () => {
    const layers = new StillLayers();
    const empty = new Graphics();
    const hidden = new Graphics().rect(0, 0, 5, 5).fill(0xffffff);
    hidden.visible = false;
    const gone = new Graphics().rect(0, 0, 5, 5).fill(0xffffff);
    for (const g of [empty, hidden, gone]) layers.add(g);
    gone.destroy();
    for (let i = 0; i < 4; i++) layers.settle();
    expect([empty.isCachedAsTexture, hidden.isCachedAsTexture]).toEqual([false, false]);
    expect(layers.kept(gone)).toBe(false);
  });

  test('a layer redrawn in steps is kept after one frame unchanged once its steps stand four frames; a finished piece shown now and then is kept while hidden too', () => {
    const layers = new StillLayers();
    const stepped = new Graphics().rect(0, 0, 20, 10).fill(0xffffff);
    const shownNowAndThen = new Graphics().rect(0, 0, 5, 5).fill(0xffffff);
    shownNowAndThen.visible = false;
    new Container({ isRenderGroup: true }).addChild(stepped, shownNowAndThen);
    layers.addStepped(stepped);
    layers.add(shownNowAndThen, 1, { whileHidden: true });
    const frames = (changes: boolean[]) =>
      changes.map((change) => {
        if (change) stepped.clear().rect(0, 0, 20, 10).fill(0xffffff);
        layers.settle();
        return stepped.isCachedAsTexture;
      });
    // A step that stood four frames: the next is kept after one; steps of a frame or two stay vectors.
    expect(frames([false, false, false, false, false, true, false, true, false, true, false])).toEqual([
      false,
      false,
      false,
      false,
      true,
      false,
      true,
      false,
      false,
      false,
      false,
    ]);
    expect(shownNowAndThen.isCachedAsTexture).toBe(true);
  });

  test('a view’s graphics are watched once found: a drawing that stands four frames is kept, one redrawn every frame is not, masks and graphics holding others are left alone', () => {
    const layers = new StillLayers();
    const root = new Container({ isRenderGroup: true });
    const standing = root.addChild(new Container()).addChild(new Graphics().rect(0, 0, 20, 10).fill(0xffffff));
    const redrawn = root.addChild(new Graphics());
    const holder = root.addChild(new Graphics().rect(0, 0, 9, 9).fill(0xffffff));
    const held = holder.addChild(new Graphics().rect(0, 0, 4, 4).fill(0xffffff));
    const mask = root.addChild(new Graphics().rect(0, 0, 30, 30).fill(0xffffff));
    root.mask = mask;
    const watched = vi.spyOn(standing.context, 'on');
    const kept = Array.from({ length: 6 }, () => {
      redrawn.clear().circle(5, 5, 4).fill(0xffffff);
      layers.watchAll(root);
      layers.settle();
      return standing.isCachedAsTexture;
    });
    expect(kept).toEqual([false, false, false, false, true, true]);
    expect(watched).toHaveBeenCalledTimes(1);
    expect([redrawn, holder, held, mask].map((g) => g.isCachedAsTexture)).toEqual([false, false, false, false]);
  });

  test('a found drawing redrawn on a cadence is kept only once it stands longer than its cadence, or sixteen frames', () => {
    const keptFrames = (cadence: number, frames: number) => {
      const layers = new StillLayers();
      const root = new Container({ isRenderGroup: true });
      const piece = root.addChild(new Graphics());
      const kept: number[] = [];
      for (let frame = 0; frame < frames; frame++) {
        if (frame % cadence === 0 && frame < frames - 40) piece.clear().circle(5, 5, 4).fill(0xffffff);
        layers.watchAll(root);
        layers.settle();
        if (piece.isCachedAsTexture) kept.push(frame);
      }
      return kept;
    };
    // Redrawn every sixth frame it is kept between its first two redraws only; once they stop
    // (the last at frame 54) it is kept six frames later.
    const sixth = keptFrames(6, 100);
    expect(sixth.filter((frame) => frame < 60)).toEqual([4, 5]);
    expect(sixth[2]).toBe(60);
    // Every thirtieth frame: kept sixteen frames after each redraw once its cadence is seen.
    expect(keptFrames(30, 140).filter((frame) => frame >= 30 && frame < 60)).toEqual([...Array(14).keys()].map((k) => 46 + k));
  });

  test('a found drawing is kept at the scale it is shown at, its own turn and scale under its parent’s', () => {
    const layers = new StillLayers();
    const root = new Container({ isRenderGroup: true });
    const view = root.addChild(new Container());
    view.scale.set(2);
    const drawn = () => view.addChild(new Graphics().rect(0, 0, 10, 10).fill(0xffffff));
    const placed = drawn();
    placed.position.set(30, 5);
    const scaled = drawn();
    scaled.scale.set(3);
    const turned = drawn();
    turned.rotation = Math.PI / 2;
    const squashed = drawn();
    squashed.scale.set(1, 4);
    for (let frame = 0; frame < 6; frame++) {
      updateRenderGroupTransforms(root.renderGroup!, true);
      layers.watchAll(root);
      layers.settle();
    }
    expect([placed, scaled, turned, squashed].map((g) => g.renderGroup?.textureOptions.resolution)).toEqual([2, 6, 2, 2]);
  });

  test('a moving piece is kept for the largest scale it is shown at, and moving, turning or scaling it never remakes its texture', () => {
    const layers = new StillLayers();
    const piece = new Graphics().circle(0, 0, 10).fill(0xffffff);
    new Container({ isRenderGroup: true }).addChild(piece);
    layers.add(piece, 1.5);
    const resolutions = [0.2, 0.6, 1, 1.3, 0.9].map((scale, frame) => {
      piece.scale.set(scale);
      piece.position.set(frame * 7, frame * 3);
      piece.rotation = frame;
      layers.settle();
      return piece.isCachedAsTexture ? piece.renderGroup!.textureOptions.resolution : null;
    });
    expect(resolutions).toEqual([null, null, 1.5, 1.5, 1.5]);
    piece.clear().circle(0, 0, 12).fill(0xffffff);
    layers.settle();
    expect(piece.isCachedAsTexture).toBe(false);
  });

  test('a view of many pieces keeps at most eight more of them each frame', () => {
    const layers = new StillLayers();
    const parent = new Container({ isRenderGroup: true });
    const pieces = Array.from({ length: 20 }, () => parent.addChild(new Graphics().circle(0, 0, 5).fill(0xffffff)));
    for (const piece of pieces) layers.add(piece);
    const kept = Array.from({ length: 6 }, () => {
      layers.settle();
      return pieces.filter((piece) => piece.isCachedAsTexture).length;
    });
    expect(kept).toEqual([0, 0, 8, 16, 20, 20]);
  });

  test('the kept layers of one surface share one budget of texels; beyond it layers stay vectors, and destroyed ones give theirs back', () => {
    // Layers of 2,048 x 2,048 texels: eight fill the budget of one stage, the ninth stays vector.
    const stage = new Container({ isRenderGroup: true });
    const otherStage = new Container({ isRenderGroup: true });
    const side = 2048;
    const layer = (parent: Container) => {
      const layers = new StillLayers();
      const g = new Graphics().rect(0, 0, side, side).fill(0xffffff);
      parent.addChild(new Container()).addChild(g);
      layers.add(g);
      for (let i = 0; i < 3; i++) layers.settle();
      return g;
    };
    const kept = Array.from({ length: 9 }, () => layer(stage));
    expect(kept.map((g) => g.isCachedAsTexture)).toEqual([...Array(8).fill(true), false]);
    expect(texelBudgetOf(kept[0])!.held).toBe(stillTexelBudget);
    // Another surface's stage has a budget of its own.
    expect(layer(otherStage).isCachedAsTexture).toBe(true);
    // A view destroyed with its layer frees room: the waiting layer is kept on its next frame.
    kept[0].parent!.destroy({ children: true });
    expect(texelBudgetOf(kept[1])!.held).toBe(stillTexelBudget - side * side);
    const waiting = new StillLayers();
    const late = new Graphics().rect(0, 0, side, side).fill(0xffffff);
    stage.addChild(late);
    waiting.add(late);
    for (let i = 0; i < 3; i++) waiting.settle();
    expect(late.isCachedAsTexture).toBe(true);
    // A layer that changes goes back to vectors and returns its texels at once.
    late.clear().rect(0, 0, side, side).fill(0xffffff);
    waiting.settle();
    expect([late.isCachedAsTexture, texelBudgetOf(late)!.held]).toEqual([false, stillTexelBudget - side * side]);
  });

  test('a piece off the stage is not kept: one put by gives its texels back and is kept again once it is shown', () => {
    const stage = new Container({ isRenderGroup: true });
    const holder = stage.addChild(new Container());
    const layers = new StillLayers();
    const [shown, neverShown] = [0, 1].map(() => new Graphics().rect(0, 0, 32, 32).fill(0xffffff));
    holder.addChild(shown);
    layers.add(shown);
    layers.add(neverShown);
    const frames = (count: number) => {
      for (let i = 0; i < count; i++) layers.settle();
      return [shown.isCachedAsTexture, neverShown.isCachedAsTexture, texelBudgetOf(stage)!.held];
    };
    expect(frames(3)).toEqual([true, false, 32 * 32]);
    // Pooled pieces are put by with their holder and taken out of it.
    holder.removeFromParent();
    expect(frames(8)).toEqual([false, false, 0]);
    expect(texelBudgetOf(shown)).toBeNull();
    stage.addChild(holder);
    expect(frames(8)).toEqual([true, false, 32 * 32]);
  });

  test('a layer refused for want of room or hidden measures itself again only once room is given back or it is shown', () => {
    const stage = new Container({ isRenderGroup: true });
    const side = 2048;
    const fill = Array.from({ length: 8 }, () => {
      const g = stage.addChild(new Graphics().rect(0, 0, side, side).fill(0xffffff));
      const layers = new StillLayers();
      layers.add(g);
      for (let i = 0; i < 3; i++) layers.settle();
      return g;
    });
    const layers = new StillLayers();
    const waiting = stage.addChild(new Graphics().rect(0, 0, side, side).fill(0xffffff));
    const hidden = stage.addChild(new Graphics().rect(0, 0, 10, 10).fill(0xffffff));
    hidden.visible = false;
    layers.add(waiting);
    layers.add(hidden);
    for (let i = 0; i < 3; i++) layers.settle();
    const measured = vi.spyOn(waiting, 'getLocalBounds');
    const measuredHidden = vi.spyOn(hidden, 'getLocalBounds');
    for (let i = 0; i < 10; i++) layers.settle();
    expect([waiting.isCachedAsTexture, measured.mock.calls.length, measuredHidden.mock.calls.length]).toEqual([false, 0, 0]);
    fill[0].destroy();
    fill[1].destroy();
    hidden.visible = true;
    // Layers at rest are looked at again every few frames.
    for (let i = 0; i < 8; i++) layers.settle();
    expect([waiting.isCachedAsTexture, hidden.isCachedAsTexture]).toEqual([true, true]);
  });
});

test.each([
  ['a square', [0, 0, 10, 0, 10, 10, 0, 10], false],
  ['a bow tie', [0, 0, 10, 10, 10, 0, 0, 10], true],
  [
    'a wavy band',
    Array.from({ length: 100 }, (_, k) =>
      k < 50 ? [k * 4, 10 * Math.sin(k / 5)] : [(99 - k) * 4, 12 + 10 * Math.sin((99 - k) / 5)],
    ).flat(),
    false,
  ],
  [
    'a band whose ends overlap far apart in the list',
    [...Array.from({ length: 40 }, (_, k) => [k * 3, 0]).flat(), 117, 5, 60, 40, 2, -3],
    true,
  ],
] as const)('crossesItself: %s', (_, outline, crosses) => {
  expect(crossesItself(outline)).toBe(crosses);
});

test('tintTo tints a piece only when it shows another colour', () => {
  const piece = new Container();
  const set = vi.spyOn(piece, 'tint', 'set');
  for (const colour of [0x123456, 0x123456, 0xff0000, 0xff0000, 0x0000ff]) tintTo(piece, colour);
  expect([set.mock.calls.map(([colour]) => colour), piece.tint]).toEqual([[0x123456, 0xff0000, 0x0000ff], 0x0000ff]);
});
