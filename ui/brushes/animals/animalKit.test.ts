// @vitest-environment happy-dom
import { Buffer, Graphics, type Container } from 'pixi.js';
import type { BrushView } from '../../surface/brushView';
import { describe, expect, test, vi } from 'vitest';
import { RigMesh } from '../kit/rigMesh';
import { fixtureStroke, polylinePoints, wavePoints } from '../../../tests/fixtures/strokes';
import { pointAtDistance } from '../../document/brushHelpers';
import { ScriptBuilder, stepAt } from './behaviourScript';
import { pingPongRoute } from './pingPongRoute';
import { courseDistanceAt, coursePointAt, courseTimeAt, racetrackCourse } from './racetrackCourse';
import { StrokeCursor } from './strokeCursor';
import { printsAlong } from './traces';
import { groundSpeed, ScriptWalk, walkScript } from './walking';
import { viewOf as brushViewOf } from '../first/testing';
import { frameStep, run, shownCreatures, viewRunTo, waveStroke } from './testing';

const line = fixtureStroke(
  'wolf',
  polylinePoints([
    [0, 100],
    [300, 100],
  ]),
);
const gait = { base: 40, speed: 0, minimumStep: 14 };

describe('pingPongRoute', () => {
  test.each([
    [0, []],
    [1, [0]],
    [2, [0, 1]],
    [3, [0, 1, 2, 1]],
    [5, [0, 1, 2, 3, 4, 3, 2, 1]],
  ])('%i stops', (n, route) => expect(pingPongRoute(n)).toEqual(route));
});

describe('behaviour scripts', () => {
  test('moves clamp to the stroke, turn the creature and skip steps shorter than the minimum unless they go home', () => {
    const b = new ScriptBuilder(line, 300, 24, gait);
    expect(b.move('lope', 500)).toBe(true);
    expect(b.steps[0]).toEqual({ kind: 'lope', from: 24, to: 300, dur: 276 / 40, facing: 1 });
    expect(b.move('lope', 290)).toBe(false);
    expect(b.move('lope', 300)).toBe(false);
    b.move('lope', 100);
    expect(b.move('lope', 30)).toBe(true);
    expect(b.move('lope', 24)).toBe(true);
    b.stay('sniff', 2);
    expect(b.steps.map((s) => [s.kind, s.facing])).toEqual([
      ['lope', 1],
      ['lope', -1],
      ['lope', -1],
      ['lope', -1],
      ['sniff', -1],
    ]);
    expect(b.script().cycle).toBeCloseTo(276 / 40 + 200 / 40 + 70 / 40 + 6 / 40 + 2, 9);
  });

  test('toward the middle goes back past the split and on before it', () => {
    const b = new ScriptBuilder(line, 300, 200, gait);
    b.towardMiddle('lope', 50, 150);
    b.towardMiddle('lope', 50, 150);
    expect(b.steps.map((s) => s.to)).toEqual([150, 200]);
  });

  test('stepAt walks the steps in a loop, behind by the lag, and stands at the end past it', () => {
    const script = {
      steps: [
        { kind: 'a', from: 0, to: 100, dur: 2, facing: 1 as const },
        { kind: 'b', from: 100, to: 100, dur: 1, facing: 1 as const },
      ],
      cycle: 3,
    };
    expect(stepAt(script, 1)).toMatchObject({ index: 0, u: 0.5, d: 50 });
    expect(stepAt(script, 2.5)).toMatchObject({ index: 1, d: 100 });
    expect(stepAt(script, 4)).toMatchObject({ index: 0, u: 0.5 });
    expect(stepAt(script, 1.5, 0.5)).toMatchObject({ index: 0, u: 0.5 });
    // Life 0 behind a lag stands that many seconds before the end of the cycle.
    expect(stepAt(script, 0, 1.5)).toMatchObject({ index: 0, u: 0.75 });
    expect(stepAt({ steps: [], cycle: 0 }, 1)).toBeNull();
  });
});

describe('racetrack course', () => {
  const course = racetrackCourse(line, 20, 50);
  test('a loop of 2 L + 2 pi rho in samples of at most 6 px, rho either side of the stroke', () => {
    expect(course.length).toBeCloseTo(600 + 40 * Math.PI, 9);
    expect(course.x).toHaveLength(Math.ceil(course.length / 6));
    expect([course.x[0], course.y[0]]).toEqual([0, 120]);
    const back = Math.round(course.x.length * ((300 + 20 * Math.PI + 150) / course.length));
    expect(course.y[back]).toBeCloseTo(80, 6);
  });

  test('course time and distance go round together and wrap after a lap', () => {
    // Course time is read at the nearest sample.
    const sample = course.length / course.x.length;
    for (const d of [0, 90, 300, 500])
      expect(Math.abs(courseDistanceAt(course, courseTimeAt(course, d)) - d)).toBeLessThanOrEqual(sample / 2 + 1e-9);
    expect(courseDistanceAt(course, course.period + 1)).toBeCloseTo(courseDistanceAt(course, 1), 9);
    expect(courseDistanceAt(course, -1)).toBeCloseTo(courseDistanceAt(course, course.period - 1), 9);
    const along = coursePointAt(course, 100);
    expect(along).toMatchObject({ x: expect.closeTo(100, 6), y: expect.closeTo(120, 6), heading: expect.closeTo(0, 6) });
  });

  test('it is flown faster where the stroke was drawn fast', () => {
    const slow = racetrackCourse(
      fixtureStroke(
        'koi',
        line.points.map((p) => ({ ...p, speed: 0 })),
      ),
      20,
      50,
    );
    const fast = racetrackCourse(
      fixtureStroke(
        'koi',
        line.points.map((p) => ({ ...p, speed: 1 })),
      ),
      20,
      50,
    );
    expect(slow.period / fast.period).toBeCloseTo(1.45 / 0.55, 6);
  });
});

test('prints lie every gap along the revealed points, to alternate sides, turned along the path', () => {
  const stroke = fixtureStroke('wolf', wavePoints());
  const prints = printsAlong(stroke, stroke.points.length, { gap: 22, from: -40, offset: 3.5, ahead: 6 });
  expect(prints[0].distance).toBe(0);
  for (let i = 1; i < prints.length; i++) {
    expect(prints[i].distance - prints[i - 1].distance).toBeGreaterThanOrEqual(22);
    expect(prints[i].side).toBe(-prints[i - 1].side);
  }
  for (const print of prints) {
    const at = pointAtDistance(stroke, print.distance);
    expect(Math.hypot(print.x - at.x, print.y - at.y)).toBeCloseTo(3.5, 6);
  }
});

describe('stroke cursor', () => {
  // A stroke with a repeated point (a segment of no length) and one of a single point.
  const kinked = fixtureStroke(
    'wolf',
    polylinePoints([
      [0, 0],
      [40, 30],
      [40, 30],
      [90, 10],
    ]),
  );
  const single = fixtureStroke('wolf', polylinePoints([[5, 7]]));
  test.each([
    ['forward', kinked, [-5, 0, 10, 50, 50.0001, 80, 200, Number.NaN]],
    ['back and forth', kinked, [100, 3, 60, 49.9, 120, 0]],
    ['on one point', single, [0, 10]],
  ])('puts distances where pointAtDistance does, walking %s', (_, stroke, distances) => {
    const cursor = new StrokeCursor();
    for (const d of distances) {
      const want = pointAtDistance(stroke, d);
      expect(cursor.at(stroke, d)).toMatchObject({
        x: want.x,
        y: want.y,
        angle: stroke.points.length > 1 ? want.angle : 0,
        speed: want.speed,
      });
    }
  });
});

describe('script walks', () => {
  test('a kept walk stands at the step, the ground point and the ground speed of its script, frame after frame', () => {
    const b = new ScriptBuilder(line, 300, 20, gait);
    b.move('lope', 250);
    b.stay('howl', 2);
    b.move('lope', 20);
    const script = b.script();
    const walk = new ScriptWalk();
    for (const life of [0, 0.5, 3.1, 5.9, 6.2, 9, 14.5])
      for (const reduced of [false, true]) {
        const place = stepAt(script, life, 0.3)!;
        const speed = reduced ? 0 : groundSpeed(line, (t) => stepAt(script, t, 0.3)!.d, life, 0.08);
        walk.stand(script, life, 0.3);
        walk.go(line, script, life, 0.3, reduced, -4);
        const at = pointAtDistance(line, place.d - 4);
        expect({ place: walk.place, speed: walk.speed }).toEqual({ place, speed });
        expect(walk.at).toMatchObject({ x: at.x, y: at.y, angle: at.angle });
        expect(walkScript(line, script, life, 0.3, reduced, () => -4)).toMatchObject({
          place,
          at: { x: at.x, y: at.y, angle: at.angle },
          speed,
        });
      }
  });
});

/**
 * A view's rig meshes over half a second of frames after `from`, each posed as a render would: the
 * buffers uploaded meanwhile, the meshes' position buffers, and whether every mesh kept the
 * geometry it was laid with.
 */
function posedOver(view: BrushView, meshes: readonly RigMesh[], from: number) {
  for (const mesh of meshes) mesh.pose();
  const laid = meshes.map((mesh) => mesh.geometry);
  const uploads = vi.spyOn(Buffer.prototype, 'update');
  for (let clock = from + frameStep; clock < from + 600; clock += frameStep) {
    view.update(clock, clock / 1000, false);
    for (const mesh of meshes) mesh.pose();
  }
  const uploaded = [...uploads.mock.contexts];
  uploads.mockRestore();
  const kept = meshes.every((mesh, i) => mesh.geometry === laid[i]);
  const positions = new Set(meshes.map((mesh) => mesh.geometry.getBuffer('aPosition')));
  return { uploaded, kept, positions };
}

/** A settled animal view's creatures, each drawn by one rig mesh, posed over half a second. */
function posedFrames(material: string) {
  const view = viewRunTo(waveStroke(material), 9000);
  const creatures = shownCreatures(view);
  const meshes = creatures.map((creature) => creature.children[0]).filter((drawing) => drawing instanceof RigMesh);
  const posed = posedOver(view, meshes, 9000);
  view.destroy();
  return { creatures: creatures.length, meshes: meshes.length, ...posed };
}

describe('creatures drawn as rigs', () => {
  test.each([
    'wolf',
    'cat',
    'deer',
    'fox',
    'rabbit',
    'hedgehog',
    'turtle',
    'frog',
    'hummingbird',
    'moth',
    'bee',
    'dragonfly',
    'ladybird',
    'bird',
    'owl',
    'magical-creature',
    'jellyfish',
    'seahorse',
  ])('%s: each creature is one mesh, and a posed frame lays nothing and uploads no buffer', (material) => {
    const frames = posedFrames(material);
    expect(frames.meshes).toBe(frames.creatures);
    expect(frames.uploaded).toEqual([]);
    expect(frames.kept).toBe(true);
  });

  test.each(['whale', 'swan', 'snail', 'dragon', 'phoenix', 'koi'])(
    '%s: each creature is one mesh whose bending bands upload its positions alone',
    (material) => {
      const frames = posedFrames(material);
      expect(frames.meshes).toBe(frames.creatures);
      expect(frames.uploaded.filter((buffer) => !frames.positions.has(buffer as never))).toEqual([]);
      expect(frames.kept).toBe(true);
    },
  );
});

/** The rig meshes under a node, in paint order. */
const rigMeshesUnder = (node: Container): RigMesh[] =>
  node instanceof RigMesh ? [node] : node.children.flatMap((child) => rigMeshesUnder(child));

/** Graphics shown on the stage under a node, not posed off it for a rig mesh. */
const shownGraphicsUnder = (node: Container): Graphics[] =>
  !node.visible ? [] : [...(node instanceof Graphics ? [node] : []), ...node.children.flatMap((child) => shownGraphicsUnder(child))];

describe('views whose layers are drawn as rigs', () => {
  // Past the snow drift's last swell.
  const settled = 14000;
  test.each(['bee', 'hummingbird', 'moth', 'magical-creature', 'snow', 'neon', 'phoenix'])(
    '%s: a settled frame shows no graphics on the stage, and its rig meshes lay nothing and upload no buffer but bending bands',
    (material) => {
      // Any brush's view, not only an animal's.
      const view = brushViewOf(waveStroke(material));
      run(view, 0, settled);
      const meshes = rigMeshesUnder(view.container);
      const { uploaded, kept, positions } = posedOver(view, meshes, settled);
      expect(meshes.length).toBeGreaterThan(0);
      expect(shownGraphicsUnder(view.container)).toEqual([]);
      expect(uploaded.filter((buffer) => !positions.has(buffer as never))).toEqual([]);
      expect(kept).toBe(true);
      view.destroy();
    },
  );
});
