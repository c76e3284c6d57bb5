// @vitest-environment happy-dom
import { Graphics, type Container } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { fixtureStroke, pathPoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import { effectMaterials } from '../../document/materialIds';
import { SoundIds } from '../../document/soundMaterials';
import type { BrushView } from '../../surface/brushView';
import type { MotionMesh } from '../kit/motionMesh';
import { motions, motionStrength } from '../kit/motionProgram';
import { brushRegistry } from '../registry';
import { branchModelOf } from './branchView';
import { breezePointAt } from './breezeView';
import { butterflies } from './butterflyView';
import { fishOf, fishPlace } from './fishView';
import { rainDrops } from './rainView';
import { rootsModelOf } from './rootsView';
import { spiralTurns } from './spiralView';
import {
  environmentOf,
  instructionsOf,
  laidColoursOf,
  motionMeshesUnder,
  pathXs,
  settled,
  shownInstructionsOf,
  viewOf,
  waveStroke,
} from './testing';
import { vineLeaves } from './vineView';

const tap = (material: string, seed = 77) => fixtureStroke(material, tapPoints(100, 100), seed);
const layer = (container: Container, index: number) => container.children[index] as Graphics;
/** The streaks a rain view lays, each from its top to its head: a quad of two corners about each. */
const rainStreaks = (container: Container) => {
  const streaks = laidIn(container.children[1] as Container, 0x6fa6c4);
  return Array.from({ length: streaks.length / 4 }, (_, k) => {
    const [a, b, c, d] = streaks.slice(4 * k, 4 * k + 4);
    return { from: [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2], to: [(c[0] + d[0]) / 2, (c[1] + d[1]) / 2] };
  });
};
/** Where every vertex laid in `colour` under a node stands, the wind leaning it: x, y. */
const laidIn = (node: Container, colour: number) => {
  const colours = laidColoursOf(node);
  const positions = motionMeshesUnder(node).flatMap((mesh) => Array.from(mesh.standing()));
  return colours.flatMap((c, v) => (c === colour ? [[positions[2 * v], positions[2 * v + 1]]] : []));
};
const laidXsIn = (node: Container, colour: number) => laidIn(node, colour).map(([x]) => x);

/** A vine's leaves, laid about their feet. */
const leafMesh = (view: BrushView) => view.container.children[1] as MotionMesh;
/** How far the vine's leaves reach from their feet: every leaf scales this by its size. */
const leafReach = (view: BrushView) => {
  const offsets = leafMesh(view).laidOffsets();
  let reach = 0;
  for (let k = 0; k < offsets.length; k += 2) reach = Math.max(reach, Math.hypot(offsets[k], offsets[k + 1]));
  return reach;
};

describe('taps paint a small complete creation', () => {
  test('vine: two leaves spreading up and out, replaced by the line leaves once dragged', () => {
    const points = tapPoints(100, 100).slice();
    const view = viewOf(fixtureStroke('vine', points));
    view.update(settled, 0, true);
    // The two tap leaves are laid alike, one after the other: each points where its farthest offset from the point does.
    const offsets = leafMesh(view).laidOffsets();
    const half = offsets.length / 2;
    const pointing = [0, half].map((from) => {
      let far = from;
      for (let k = from; k < from + half; k += 2)
        if (Math.hypot(offsets[k], offsets[k + 1]) > Math.hypot(offsets[far], offsets[far + 1])) far = k;
      return Math.atan2(offsets[far + 1], offsets[far]);
    });
    expect(pointing.sort((a, b) => a - b)).toEqual([-Math.PI / 2 - 0.55, -Math.PI / 2 + 0.55].map((a) => expect.closeTo(a, 5)));
    points.push(...wavePoints({ x: 100, y: 100 }).slice(1));
    view.update(settled, 0, false);
    const replayed = viewOf(fixtureStroke('vine', points));
    replayed.update(settled, 0, false);
    expect(leafMesh(view).laidOffsets()).toEqual(leafMesh(replayed).laidOffsets());
    expect(vineLeaves(fixtureStroke('vine', points)).length).toBeGreaterThan(2);
  });

  test('vine: two or more points shorter than 7 px show a stem and no leaf', () => {
    const view = viewOf(
      fixtureStroke(
        'vine',
        pathPoints([
          [0, 0],
          [3, 0],
          [6, 0],
        ]),
      ),
    );
    view.update(settled, 0, false);
    expect(leafMesh(view).count).toBe(0);
    expect((view.container.children[0] as MotionMesh).count).toBeGreaterThan(1);
  });

  test('rain: seven drops around the point', () => {
    const drops = rainDrops(tap('rain'));
    expect(drops).toHaveLength(7);
    for (const drop of drops) {
      expect(Math.abs(drop.x - 100)).toBeLessThanOrEqual(15);
      expect(Math.abs(drop.y - 100)).toBeLessThanOrEqual(4);
    }
  });

  test('chain: four links hanging down', () => {
    const view = viewOf(tap('chain'));
    view.update(settled, 0, true);
    const [mesh] = motionMeshesUnder(view.container);
    const looks = mesh.laidLooks();
    // Two outlines a link bob with it; a shine passes over each.
    expect(looks.filter((look) => look.motion === 'sway')).toHaveLength(8);
    expect(looks.filter((look) => look.motion === 'pass')).toHaveLength(4);
    // The mean height of each link's metal, by its bob's phase (which steps along the chain).
    const { aPosition, aWave } = mesh.laid();
    const ys = new Map<number, number[]>();
    for (let v = 0; v < aWave.length / 4; v++) {
      if (aWave[4 * v + 3] !== motions.sway) continue;
      const phase = aWave[4 * v + 1];
      ys.set(phase, [...(ys.get(phase) ?? []), aPosition[2 * v + 1]]);
    }
    const middle = [...ys.entries()].sort(([a], [b]) => a - b).map(([, y]) => y.reduce((a, b) => a + b) / y.length);
    expect(middle).toHaveLength(4);
    expect(middle).toEqual([...middle].sort((a, b) => a - b));
  });

  test('chain: the shine runs along the links at 9 a second, lighting each within 3 of its centre', () => {
    const view = viewOf(waveStroke('chain'));
    view.update(settled, 0, false);
    const shines = motionMeshesUnder(view.container).flatMap((mesh) => mesh.laidLooks().filter((look) => look.motion === 'pass'));
    const n = shines.length;
    expect(n).toBeGreaterThan(4);
    for (const seconds of [9, 9.37, 10.05, 11.5]) {
      const centre = ((9 * seconds) % (n + 8)) - 4;
      shines.forEach((look, k) => expect(motionStrength(look, seconds, false)).toBeCloseTo(Math.max(0, 1 - Math.abs(k - centre) / 3), 6));
    }
    view.destroy();
  });

  test('spiral: four turns winding upward', () => {
    const turns = spiralTurns(tap('spiral'));
    expect(turns).toHaveLength(91);
    expect(turns[90].y).toBeCloseTo(100 - 28 + 1.6, 6);
    const crossings = turns.slice(1).filter((t, k) => t.front !== turns[k].front).length;
    expect(crossings).toBe(8);
  });

  test('branch: a short upright limb with two twigs', () => {
    const { limb, twigs } = branchModelOf(tap('branch'));
    expect(limb).toHaveLength(2);
    expect(limb[1].y).toBeLessThan(limb[0].y - 25);
    const mains = twigs.filter((t) => t.bornAt === 320);
    expect(mains).toHaveLength(2);
    for (const twig of mains) expect(twig.knots.at(-1)!.y).toBeLessThan(twig.knots[0].y);
  });

  test('roots: four rootlets spreading downward', () => {
    const { main, rootlets } = rootsModelOf(tap('roots'));
    expect(main).toHaveLength(1);
    const firsts = rootlets.filter((r) => [60, 150, 240, 330].includes(r.bornAt));
    expect(firsts).toHaveLength(4);
    for (const r of firsts) expect(r.knots.at(-1)!.y).toBeGreaterThan(r.knots[0].y + 20);
  });

  test('breeze: a small spiral', () => {
    const view = viewOf(tap('breeze'));
    view.update(settled, 0, false);
    const [spiral, ...rest] = instructionsOf(layer(view.container, 0));
    expect(rest).toEqual([]);
    expect(spiral.path).toHaveLength(33);
    expect(instructionsOf(layer(view.container, 1))).toEqual([]);
  });
});

describe('counts and caps', () => {
  test.each([
    [60, 1],
    [109, 1],
    [110, 2],
    [769, 7],
    [770, 8],
    [2000, 8],
  ])('butterfly on %i px: %i', (length, count) => {
    expect(
      butterflies(
        fixtureStroke(
          'butterfly',
          pathPoints([
            [0, 0],
            [length, 0],
          ]),
        ),
      ),
    ).toHaveLength(count);
  });

  test('one butterfly lives at the middle of its path', () => {
    const [one] = butterflies(
      fixtureStroke(
        'butterfly',
        pathPoints([
          [0, 0],
          [100, 0],
        ]),
      ),
    );
    expect(one.x).toBeCloseTo(50, 6);
  });

  test('fish on 300 px: three, each turning round at the ends of the path', () => {
    const stroke = fixtureStroke(
      'fish',
      pathPoints([
        [0, 0],
        [150, 0],
        [300, 0],
      ]),
    );
    const school = fishOf(stroke);
    expect(school).toHaveLength(3);
    for (const fish of school) {
      const places = Array.from({ length: 400 }, (_, k) => fishPlace(fish, 300, k * 0.1));
      expect(places.every((p) => p.distance >= 0 && p.distance <= 300)).toBe(true);
      expect(new Set(places.map((p) => p.forward)).size).toBe(2);
    }
    expect(fishPlace(school[0], 0, 12)).toEqual({ distance: 0, forward: school[0].direction > 0 });
  });
});

describe('reduced motion', () => {
  test('rain: every drop frozen at 55 % of its fall', () => {
    const stroke = waveStroke('rain');
    const view = viewOf(stroke, environmentOf(0, { x: 2, y: 0 }));
    view.update(settled, 0, true);
    const lines = rainStreaks(view.container);
    const drops = rainDrops(stroke);
    expect(lines).toHaveLength(drops.length);
    lines.forEach((line, i) => {
      const head = line.to;
      // Laid vertices are 32-bit floats.
      expect(head[0]).toBeCloseTo(drops[i].x, 3);
      expect(head[1]).toBeCloseTo(drops[i].y - drops[i].fall * 0.45, 3);
    });
  });

  test('crystals never sparkle', () => {
    const sparkles = (view: BrushView) => view.container.children[1] as MotionMesh;
    const view = viewOf(waveStroke('crystals'));
    for (let clock = 2000; clock < 8000; clock += 97) {
      view.update(clock, 0, true);
      expect(sparkles(view).shown()).toBe(0);
    }
    const moving = viewOf(waveStroke('crystals'));
    const sparkled = Array.from({ length: 60 }, (_, k) => {
      moving.update(2000 + 97 * k, 0, false);
      return sparkles(moving).shown();
    });
    expect(Math.max(...sparkled)).toBeGreaterThan(0);
  });
});

describe('wetness and wind', () => {
  test('a vine leaf on wet ground ends 45 % larger', () => {
    const scale = (moisture: number) => {
      const view = viewOf(waveStroke('vine'), environmentOf(moisture, { x: 0, y: 0 }));
      view.update(settled, 0, true);
      return leafReach(view);
    };
    expect(scale(1) / scale(0)).toBeCloseTo(1.45, 6);
  });

  test('shown wetness moves toward the moisture frame by frame', () => {
    const view = viewOf(waveStroke('vine'), environmentOf(1, { x: 0, y: 0 }));
    view.update(settled, 0, false);
    const first = leafReach(view);
    view.update(settled + 50, 0, false);
    expect(leafReach(view) / first).toBeCloseTo(1 + 0.45 * 0.075, 6);
  });

  test('a flower stem grows 55 % taller and its head 60 % larger when wet', () => {
    const flower = (moisture: number) => {
      const view = viewOf(waveStroke('flowers'), environmentOf(moisture, { x: 0, y: 0 }));
      view.update(settled, 0, true);
      // The first stem is a strip, a pair of vertices about each of its 12 points; the heads' centres are discs of one size.
      const stem = laidIn(view.container, 0x728952).slice(0, 24);
      const centre = laidIn(view.container, 0xc69548);
      const first = centre.filter(([x, y]) => Math.hypot(x - centre[0][0], y - centre[0][1]) < 20).map(([x]) => x);
      return {
        height: (stem[0][1] + stem[1][1]) / 2 - (stem[22][1] + stem[23][1]) / 2,
        head: Math.max(...first) - Math.min(...first),
      };
    };
    const dry = flower(0);
    const wet = flower(1);
    expect(wet.head / dry.head).toBeCloseTo(1.6, 6);
    expect(wet.height / dry.height).toBeCloseTo(1.55, 6);
  });

  test.each([
    ['candle', (c: Container) => pathXs(c.children[1] as Container)],
    ['embers', (c: Container) => laidXsIn(c, 0xe89355)],
    ['flowers', (c: Container) => laidXsIn(c, 0x728952)],
  ])('wind from the left bends %s to the right', (material, xsOf) => {
    const rightmost = (windX: number) => {
      const view = viewOf(waveStroke(material), environmentOf(0, { x: windX, y: 0 }));
      view.update(settled, 0, false);
      return Math.max(...xsOf(view.container));
    };
    expect(rightmost(0.8)).toBeGreaterThan(rightmost(0) + 1);
  });

  test('wind from the left slants the rain streaks down to the right', () => {
    const slants = (windX: number) => {
      const view = viewOf(waveStroke('rain'), environmentOf(0, { x: windX, y: 0 }));
      view.update(settled, 0, false);
      return rainStreaks(view.container).map((line) => line.to[0] - line.from[0]);
    };
    const calm = slants(0);
    const windy = slants(0.8);
    expect(calm.length).toBeGreaterThan(0);
    expect(windy.length).toBe(calm.length);
    windy.forEach((slant, i) => expect(slant).toBeGreaterThan(calm[i]));
  });
});

describe('registry and failures', () => {
  test('the registry paints the first series, colour, every effect and every sound with their views', () => {
    const expected: [readonly string[], string][] = [
      [['vine'], 'VineView'],
      [['fish'], 'FishView'],
      [['colour'], 'ColourView'],
      [effectMaterials, 'EffectView'],
      [SoundIds, 'SoundView'],
    ];
    for (const [ids, name] of expected) {
      for (const id of ids) expect(brushRegistry.get(id)!.view(fixtureStroke(id, tapPoints())).constructor.name, id).toBe(name);
    }
  });

  test('a stroke without points is refused with the family texts', () => {
    expect(() => breezePointAt([], 0)).toThrow('A breeze needs at least one point');
    expect(() => viewOf(fixtureStroke('butterfly', [])).update(0, 0, false)).toThrow('A brush stroke needs at least one point');
    for (const material of ['vine', 'rain', 'chain', 'spiral', 'branch', 'roots', 'breeze', 'fx-glow', 'colour', 'sound-tone']) {
      expect(() => viewOf(fixtureStroke(material, [])).update(500, 0, false), material).not.toThrow();
    }
  });
});

test('roots: a hair shows only once its rootlet has grown past its knot', () => {
  const stroke = waveStroke('roots');
  const { rootlets } = rootsModelOf(stroke);
  for (const clock of [300, 600, 900, 1400]) {
    const view = viewOf(stroke);
    view.update(clock, 0, true);
    // The hairs are the tangle's only pieces that wiggle.
    const hairs = motionMeshesUnder(view.container).flatMap((mesh) => mesh.laidLooks().filter((look) => look.motion === 'sway'));
    const expected = rootlets.flatMap((r) => {
      const grown = Math.min(1, Math.max(0, (clock - r.bornAt) / 900));
      return grown > 0 ? r.hairs.filter((h) => h.knot <= Math.floor(grown * (r.knots.length - 1))) : [];
    });
    expect(hairs).toHaveLength(expected.length);
  }
});
