// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { fixtureStroke, hairpinPoints, polylinePoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import { OutlineMesh } from '../kit/outlineMesh';
import { graphicsUnder, instructionsOf, motionMeshesUnder, viewOf } from '../first/testing';
import { MotionMesh } from '../kit/motionMesh';
import { motionOffset, motions } from '../kit/motionProgram';
import { iceModelOf } from './iceView';
import { mostSwells, oceanModelOf, swellCrests } from './oceanView';
import { wavesModelOf } from './wavesView';

/**
 * Every coordinate (0: x, 1: y) the sea of a waves view draws through, once all of it has grown:
 * its outlines' and its meshes' points, and the swaying vertices laid beneath the crests.
 */
function seaCoordinates(points: ReturnType<typeof polylinePoints>, axis: 0 | 1): number[] {
  const view = viewOf(fixtureStroke('waves', points));
  view.update(9000, 3, false);
  const drawn = view.container.children.filter((node) => !(node instanceof MotionMesh));
  const coordinates = drawn
    .flatMap((layer) => instructionsOf(layer))
    .flatMap((i) =>
      i.path.filter((c) => c.action === 'poly' || c.action === 'vertices').flatMap((c) => c.data.filter((_, k) => k % 2 === axis)),
    );
  for (const mesh of motionMeshesUnder(view.container)) {
    const { aPosition, aWave } = mesh.laid();
    for (let v = 0; v < aWave.length / 4; v++) if (aWave[4 * v + 3] === motions.sway) coordinates.push(aPosition[2 * v + axis]);
  }
  view.destroy();
  return coordinates;
}

describe('ocean', () => {
  test('a grown ocean whose band folds at a hairpin draws no graphic: its folded ribbons are filled meshes', () => {
    const view = viewOf(fixtureStroke('ocean', hairpinPoints(60, 60)));
    view.update(9000, 3, false);
    view.update(9016, 3, false);
    expect(graphicsUnder(view.container).filter((g) => g.context.instructions.length > 0)).toEqual([]);
    const folded = view.container.children.flatMap((layer) => layer.children).filter((node) => node instanceof OutlineMesh);
    expect(folded.length).toBeGreaterThan(0);
    expect(folded.every((mesh) => mesh.visible && mesh.geometry.indexCount > 0)).toBe(true);
    view.destroy();
  });

  test.each([0, 1.3, 4.7, 11])('a stroke long enough for more than 48 wavelengths shows exactly 48 swells, stretched (T = %s)', (T) => {
    const ocean = oceanModelOf(fixtureStroke('ocean', wavePoints({ width: 6000, duration: 6000 })));
    expect(swellCrests(ocean.samples, ocean.period, T)).toHaveLength(mostSwells);
    const short = oceanModelOf(fixtureStroke('ocean', wavePoints({ width: 600 })));
    const turns = (short.samples[short.samples.length - 1].theta - short.samples[0].theta) / (2 * Math.PI);
    expect(turns).toBeLessThan(mostSwells);
    expect(Math.abs(swellCrests(short.samples, short.period, T).length - turns)).toBeLessThanOrEqual(1);
  });

  test('a tap is a line of 17 samples over 100 px; glints keep to about 90', () => {
    expect(oceanModelOf(fixtureStroke('ocean', tapPoints(100, 100))).samples).toHaveLength(17);
    const long = oceanModelOf(fixtureStroke('ocean', wavePoints({ width: 9000, duration: 6000 })));
    expect(long.glints.length).toBeLessThanOrEqual(120);
  });
});

describe('waves', () => {
  test.each([
    ['rightward', [40, 200], [400, 200]],
    ['leftward', [400, 200], [40, 200]],
  ] as const)('drawn %s, the sea band lies above the path', (_, from, to) => {
    const ys = seaCoordinates(polylinePoints([from, to]), 1);
    expect(Math.min(...ys)).toBeLessThan(200 - 5);
    expect(Math.min(...ys)).toBeGreaterThan(200 - 40);
    // The near shore's margin reaches a few pixels over the path.
    expect(Math.max(...ys)).toBeLessThan(200 + 8);
  });

  test('a grown sea stands laid while it sways: the kit program pushes its vertices, its laid ones never move', () => {
    const view = viewOf(fixtureStroke('waves', wavePoints()));
    view.update(9000, 3, false);
    const [sea] = motionMeshesUnder(view.container);
    const laid = Array.from(sea.laid().aPosition);
    // The first vertex's push, as the program runs it from its laid wave and axes.
    const pushedAt = (T: number) => {
      const { aWave, aMove } = sea.laid();
      const axes = [aMove[0], aMove[1], aMove[2], aMove[3]] as const;
      return motionOffset({ motion: 'sway', rate: aWave[0], phase: aWave[1], axes }, T, false);
    };
    expect(sea.laidLooks().every((look) => look.motion === 'sway')).toBe(true);
    view.update(9500, 3.5, false);
    expect(Array.from(sea.laid().aPosition)).toEqual(laid);
    expect(pushedAt(3)).not.toEqual(pushedAt(3.5));
    view.destroy();
  });

  test('drawn straight up or down the band is centred on the path', () => {
    for (const [from, to] of [
      [
        [200, 40],
        [200, 400],
      ],
      [
        [200, 400],
        [200, 40],
      ],
    ] as const) {
      const xs = seaCoordinates(polylinePoints([from, to]), 0);
      expect(Math.max(...xs) - 200).toBeGreaterThan(4);
      expect(Math.max(...xs) - 200).toBeCloseTo(200 - Math.min(...xs), 0);
    }
  });

  test('crests face the drawing direction', () => {
    const right = wavesModelOf(
      fixtureStroke(
        'waves',
        polylinePoints([
          [40, 200],
          [900, 200],
        ]),
      ),
    );
    const left = wavesModelOf(
      fixtureStroke(
        'waves',
        polylinePoints([
          [900, 200],
          [40, 200],
        ]),
      ),
    );
    expect(right.crests.length).toBeGreaterThan(2);
    expect(right.crests.every((c) => c.dir === 1)).toBe(true);
    expect(left.crests.every((c) => c.dir === -1)).toBe(true);
  });

  test('a tap is one crest in the middle of a short line; a long stroke keeps to 44 crests of at most 12 flecks', () => {
    const tap = wavesModelOf(fixtureStroke('waves', tapPoints(100, 100)));
    expect(tap.crests).toHaveLength(1);
    const length = tap.samples[tap.samples.length - 1].distance;
    expect(tap.crests[0].distance).toBeCloseTo(length / 2, 9);
    const long = wavesModelOf(fixtureStroke('waves', wavePoints({ width: 9000, duration: 6000 })));
    expect(long.crests.length).toBeLessThanOrEqual(44);
    expect(long.crests.length).toBeGreaterThan(30);
    for (const crest of long.crests) expect(crest.flecks.length).toBeLessThanOrEqual(12);
  });
});

describe('ice', () => {
  test('a tap is a round faceted pane of 9 to 11 corners with six frost feathers', () => {
    for (const seed of [1, 2, 3, 4]) {
      const ice = iceModelOf(fixtureStroke('ice', tapPoints(100, 100), seed));
      expect(ice.pane).not.toBeNull();
      expect(ice.pane!.corners.length).toBeGreaterThanOrEqual(9);
      expect(ice.pane!.corners.length).toBeLessThanOrEqual(11);
      expect(ice.feathers).toHaveLength(6);
    }
  });

  test('drawn slowly and firmly (cold) it grows more cracks and feathers; a long stroke keeps to its caps', () => {
    const path = wavePoints({ width: 900 });
    const even = (pressure: number, speed: number) => path.map((p) => ({ ...p, pressure, speed }));
    const cold = iceModelOf(fixtureStroke('ice', even(1, 0)));
    const mild = iceModelOf(fixtureStroke('ice', even(0, 1)));
    expect(cold.cracks.length).toBeGreaterThan(mild.cracks.length);
    expect(cold.feathers.length).toBeGreaterThan(mild.feathers.length);
    const long = iceModelOf(
      fixtureStroke(
        'ice',
        wavePoints({ width: 9000, duration: 6000 }).map((p) => ({ ...p, pressure: 1, speed: 0 })),
      ),
    );
    expect(long.cracks.length).toBeLessThanOrEqual(60);
    expect(long.feathers.length).toBeLessThanOrEqual(90);
    expect(long.glints).toHaveLength(11);
  });
});

describe('under reduced motion ocean and waves show one still picture', () => {
  test.each(['ocean', 'waves'])('%s', (material) => {
    const stroke = fixtureStroke(material, wavePoints());
    const a = viewOf(stroke);
    const b = viewOf(stroke);
    a.update(2000, 1, true);
    b.update(50000, 30, true);
    expect(JSON.stringify(instructionsOf(a.container))).toBe(JSON.stringify(instructionsOf(b.container)));
    a.destroy();
    b.destroy();
  });
});
