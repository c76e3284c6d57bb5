// @vitest-environment happy-dom
import { GraphicsContext, type Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, straightPath, tapPoints } from '../../../tests/fixtures/strokes';
import { line } from './testing';
import { environmentOf, expectSame, graphicsUnder, laidColoursOf, motionMeshesUnder, pictureAt, settled, viewOf } from '../first/testing';
import { bambooModelOf } from './bambooView';
import { bramblesModelOf } from './bramblesView';
import { bushesModelOf } from './bushesView';
import { cactiModelOf } from './cactiView';
import { fernsModelOf } from './fernsView';
import { grassModelOf } from './grassView';
import { ivyModelOf } from './ivyView';
import { liliesModelOf } from './liliesView';
import { mossModelOf } from './mossView';
import { reedsModelOf } from './reedsView';
import { rosesModelOf } from './rosesView';
import { seaweedModelOf } from './seaweedView';
import { sproutsModelOf } from './sproutsView';
import { sunflowersModelOf } from './sunflowersView';
import { WetnessTracker } from './wetnessTracker';
import { motions } from '../kit/motionProgram';

const calm = environmentOf(0, { x: 0, y: 0 });

describe('grass', () => {
  test('a tap is one tuft of seven blades', () => {
    const { tufts } = grassModelOf(fixtureStroke('grass', tapPoints(50, 50)));
    expect(tufts).toHaveLength(1);
    expect(tufts[0].blades).toHaveLength(7);
    expect(tufts[0].spread).toBe(6);
  });

  test('a stroke of more than 110 spacing steps stops at 110 tufts', () => {
    expect(grassModelOf(fixtureStroke('grass', line(9000, 0, 0.5))).tufts).toHaveLength(110);
  });

  test('drawn fast, fewer and smaller tufts than drawn slowly with more pressure', () => {
    const fast = grassModelOf(fixtureStroke('grass', line(600, 1, 0.2))).tufts;
    const slow = grassModelOf(fixtureStroke('grass', line(600, 0, 0.9))).tufts;
    const tallest = (tufts: typeof fast) => Math.max(...tufts.flatMap((t) => t.blades.map((b) => b.height)));
    expect(fast.length).toBeLessThan(slow.length);
    expect(tallest(fast)).toBeLessThan(tallest(slow));
  });

  test('tufts rise behind the pen in drawing order', () => {
    const { tufts } = grassModelOf(fixtureStroke('grass', line(400, 0.3, 0.5)));
    expect(tufts.every((tuft, i) => i === 0 || tuft.bornAt >= tufts[i - 1].bornAt)).toBe(true);
    const view = viewOf(fixtureStroke('grass', line(400, 0.3, 0.5)), calm);
    view.update(tufts[3].bornAt + 1, 1, false);
    // Each tuft laid sways on a phase of its own, by its place along the stroke: the first three laid, the fourth with its first blades.
    const { phase } = grassModelOf(fixtureStroke('grass', line(400, 0.3, 0.5)));
    const phaseOf = (tuft: (typeof tufts)[number]) => -0.022 * tuft.along + phase;
    const laid = new Set(
      motionMeshesUnder(view.container)[0]
        .laidLooks()
        .filter((look) => look.motion === 'sway')
        .map((look) => look.phase),
    );
    expect([...laid].every((p) => tufts.slice(0, 4).some((tuft) => Math.abs(phaseOf(tuft) - p!) < 1e-9))).toBe(true);
    expect(tufts.slice(0, 3).every((tuft) => laid.has(phaseOf(tuft)))).toBe(true);
  });

  test('the wind bends the blades to its side', () => {
    const stroke = fixtureStroke('grass', line(300, 0.3, 0.5));
    const meanX = (wind: number) => {
      const view = viewOf(stroke, environmentOf(0, { x: wind, y: 0 }));
      view.update(60 * settled, 0, false);
      const xs = motionMeshesUnder(view.container)[0]
        .standing()
        .filter((_, k) => k % 2 === 0);
      return xs.reduce((a, b) => a + b, 0) / xs.length;
    };
    expect(meanX(1)).toBeGreaterThan(meanX(0) + 3);
    expect(meanX(-1)).toBeLessThan(meanX(0) - 3);
  });

  test('wind from above or below shortens or stretches a grown tuft by 0.2 a unit', () => {
    const stroke = fixtureStroke('grass', tapPoints(100, 100));
    const root = grassModelOf(stroke).tufts[0].y;
    const reach = (windY: number) => {
      const view = viewOf(stroke, environmentOf(0, { x: 0, y: windY }));
      view.update(60 * settled, 0, false);
      return (
        root -
        Math.min(
          ...motionMeshesUnder(view.container)[0]
            .standing()
            .filter((_, k) => k % 2 === 1),
        )
      );
    };
    expect(reach(1) / reach(0)).toBeCloseTo(0.8, 2);
    expect(reach(-1) / reach(0)).toBeCloseTo(1.2, 2);
  });

  test('on wet ground blades stand 40 % taller, and at once under reduced motion', () => {
    const stroke = fixtureStroke('grass', tapPoints(100, 100));
    const reach = (moisture: number) => {
      const view = viewOf(stroke, environmentOf(moisture, { x: 0, y: 0 }));
      view.update(settled, 0, true);
      const ys = motionMeshesUnder(view.container)[0]
        .laid()
        .aPosition.filter((_, k) => k % 2 === 1);
      return 100 - Math.min(...ys);
    };
    expect(reach(1) / reach(0)).toBeCloseTo(1.4, 1);
  });
});

describe('moss', () => {
  test('a tap is a cushion group: a large cushion, two beside it, one dew and one spore', () => {
    const model = mossModelOf(fixtureStroke('moss', tapPoints(50, 50)));
    expect(model.cushions.map((c) => c.radius)).toEqual([11, expect.closeTo(6.05, 6), expect.closeTo(6.6, 6)]);
    expect([model.dews.length, model.spores.length]).toEqual([1, 1]);
  });

  test('a long stroke keeps its caps', () => {
    const model = mossModelOf(fixtureStroke('moss', line(20000, 0, 1)));
    expect(model.mat).toHaveLength(1400);
    expect(model.cushions.length).toBeLessThanOrEqual(1300);
    expect(model.dews.length).toBeLessThanOrEqual(80);
    expect(model.spores.length).toBeLessThanOrEqual(60);
  });

  test('a grown cushion rests built once while its wetness stands, the growing ones laid apart', () => {
    const stroke = fixtureStroke('moss', line(400, 0.2, 0.6));
    const { cushions } = mossModelOf(stroke);
    const view = viewOf(stroke, calm);
    view.update(0, 0, false);
    // Each resting cushion is built in a drawing of its own, thrown away once built.
    const builds = vi.spyOn(GraphicsContext.prototype, 'destroy');
    for (let clock = 16; clock < 3000; clock += 16) view.update(clock, clock / 1000, false);
    expect(builds).toHaveBeenCalledTimes(cushions.length);
    builds.mockRestore();
  });

  test('wet cushions swell by 40 % in steps of 100 ms, and at once under reduced motion', () => {
    const tracker = new WetnessTracker();
    tracker.resize(1, () => 0);
    tracker.retarget(() => 1);
    tracker.advance(0, false);
    const shown = [100, 150, 200, 300, 1500].map((clock) => (tracker.advance(clock, false), tracker.value(0)));
    expect(shown.slice(0, 4)).toEqual([0.35, 0.35, expect.closeTo(0.5775, 9), expect.closeTo(0.725375, 9)]);
    expect(shown[4]).toBe(1);
    tracker.retarget(() => 0.2);
    tracker.advance(1500, true);
    expect(tracker.value(0)).toBe(0.2);
  });
});

describe('seaweed', () => {
  test('a tap grows five fronds in a fan 5 px apart, the middle one 1.3 times as tall, born 60 ms apart', () => {
    const { fronds } = seaweedModelOf(fixtureStroke('seaweed', tapPoints(100, 100)));
    expect(fronds.map((f) => f.x)).toEqual([90, 95, 100, 105, 110]);
    expect(fronds[2].height / fronds[0].height).toBeCloseTo(1.3, 9);
    expect(fronds.map((f) => f.bornAt - fronds[0].bornAt)).toEqual([0, 60, 120, 180, 240]);
  });

  test('at most 84 fronds, and a fast stroke grows fewer and shorter ones', () => {
    expect(seaweedModelOf(fixtureStroke('seaweed', line(9000, 0, 1))).fronds).toHaveLength(84);
    const fast = seaweedModelOf(fixtureStroke('seaweed', line(500, 1, 0.2))).fronds;
    const slow = seaweedModelOf(fixtureStroke('seaweed', line(500, 0, 0.9))).fronds;
    expect(fast.length).toBeLessThan(slow.length);
    expect(Math.max(...fast.map((f) => f.height))).toBeLessThan(Math.max(...slow.map((f) => f.height)));
  });

  test('on wet ground a frond appears dry and swells after it has grown, to 45 % taller', () => {
    const heightsOn = (moisture: number) => {
      const view = viewOf(fixtureStroke('seaweed', tapPoints(100, 100)), environmentOf(moisture, { x: 0, y: 0 }));
      const heights: number[] = [];
      for (let clock = 0; clock <= 4000; clock += 100) {
        view.update(clock, 0, false);
        // The middle frond is the tallest, its root at y = 100.
        heights.push(
          100 -
            Math.min(
              ...motionMeshesUnder(view.container)[0]
                .laid()
                .aPosition.filter((_, k) => k % 2 === 1),
            ),
        );
      }
      return heights;
    };
    const wet = heightsOn(1);
    const dry = heightsOn(0);
    // Grown by 1.3 s; still swelling after.
    expect(dry[13]).toBeCloseTo(dry[40], 6);
    expect(wet[13]).toBeLessThan(0.98 * wet[40]);
    expect(wet[40] / dry[40]).toBeCloseTo(1.45, 1);
  });
});

describe('reeds', () => {
  test('a one-point stroke is one clump of three stalks, the first 0.72 as tall', () => {
    const { clumps } = reedsModelOf(fixtureStroke('reeds', tapPoints(100, 100)));
    expect(clumps).toHaveLength(1);
    expect(clumps[0].stalks).toHaveLength(3);
    // Speed 0, pressure 0.5: (118 + 30 r) x 1.0 x 0.72.
    expect(clumps[0].stalks[0].height).toBeGreaterThanOrEqual(118 * 0.72);
    expect(clumps[0].stalks[0].height).toBeLessThanOrEqual(148 * 0.72);
  });

  test('clumps have one to six stalks with two or three blades, and are drawn in order of y', () => {
    const { clumps } = reedsModelOf(fixtureStroke('reeds', pathPoints(straightPath(100, 900, 100).map(([x]) => [x, 300 - x / 4]))));
    expect(clumps.every((clump, i) => i === 0 || clump.y >= clumps[i - 1].y)).toBe(true);
    for (const clump of clumps) {
      expect(clump.stalks.length).toBeGreaterThanOrEqual(1);
      expect(clump.stalks.length).toBeLessThanOrEqual(6);
      for (const stalk of clump.stalks) expect([2, 3]).toContain(stalk.blades.length);
    }
  });

  test('heads show once a stalk passes 75 % of its growth', () => {
    const stroke = fixtureStroke('reeds', tapPoints(100, 100), 5);
    const heads = reedsModelOf(stroke).clumps[0].stalks.filter((stalk) => stalk.head !== null);
    expect(heads.length).toBeGreaterThan(0);
    const view = viewOf(stroke);
    // A cattail's body and a plume are laid in the head colours alone.
    const headColours = [0xa5785a, 0xe3d4b0, 0xd9c3b4, 0xe8dfc6];
    const headsLaid = () => laidColoursOf(view.container).some((colour) => headColours.includes(colour));
    view.update(60 + 400, 0, false);
    expect(headsLaid()).toBe(false);
    view.update(60 + 240 + 900, 0, false);
    expect(headsLaid()).toBe(true);
  });
});

describe('bamboo', () => {
  test('a tap is one upright cane of scale 1.15', () => {
    const { canes } = bambooModelOf(fixtureStroke('bamboo', tapPoints(100, 100)));
    expect(canes).toHaveLength(1);
    // Slowness 1 and pressure 0.5: (110 + 24 r) x 1.0 x 1.15.
    expect(canes[0].height).toBeGreaterThanOrEqual(110 * 1.15);
    expect(canes[0].height).toBeLessThanOrEqual(134 * 1.15);
    expect(canes[0].x).toBe(100);
  });

  test('at most 36 canes, each with at most 12 internodes within 90 % of its height', () => {
    const { canes } = bambooModelOf(fixtureStroke('bamboo', line(5000, 0, 0.8)));
    expect(canes).toHaveLength(36);
    for (const cane of canes) {
      expect(cane.nodes.length).toBeLessThanOrEqual(12);
      expect(Math.max(...cane.nodes)).toBeLessThan(0.9);
      expect(cane.shoots.every((leaf) => leaf.at >= 0.45)).toBe(true);
    }
  });
});

describe('cacti', () => {
  test('cacti ignore water and wind', () => {
    const stroke = fixtureStroke('cacti', line(400, 0.3, 0.6));
    const soaked = environmentOf(1, { x: 2, y: 1 });
    expectSame(pictureAt(stroke, settled, false, 1, soaked), pictureAt(stroke, settled, false, 1, calm));
  });

  test('a tap is one cactus; a long stroke stops at 40', () => {
    expect(cactiModelOf(fixtureStroke('cacti', tapPoints(10, 10))).cacti).toHaveLength(1);
    expect(cactiModelOf(fixtureStroke('cacti', line(9000, 0.2, 0.6))).cacti).toHaveLength(40);
  });

  test('each cactus draws from its own generators: more stroke never changes the cacti already drawn', () => {
    const short = cactiModelOf(fixtureStroke('cacti', line(300, 0.2, 0.6))).cacti;
    const long = cactiModelOf(fixtureStroke('cacti', line(900, 0.2, 0.6))).cacti;
    expect(long.slice(0, short.length)).toEqual(short);
    for (const cactus of long) {
      if (cactus.kind === 'paddle') expect(cactus.parts.filter((p) => p.kind === 'pad').length).toBeLessThanOrEqual(6);
      if (cactus.kind === 'column') expect(cactus.parts.filter((p) => p.kind === 'arm').length).toBeLessThanOrEqual(3);
    }
  });
});

describe('bushes', () => {
  test('a one-point stroke is one bush; at most 90', () => {
    expect(bushesModelOf(fixtureStroke('bushes', tapPoints(40, 40)))).toHaveLength(1);
    expect(bushesModelOf(fixtureStroke('bushes', line(20000, 0, 0.5)))).toHaveLength(90);
  });

  test('a bush is laid until 1750 ms after its birth and again only when its wetness step changes', () => {
    const stroke = fixtureStroke('bushes', tapPoints(100, 100));
    const view = viewOf(stroke, calm);
    view.update(2000, 1, false);
    const lays = vi.spyOn(motionMeshesUnder(view.container)[0], 'begin');
    for (let clock = 2016; clock < 3000; clock += 16) view.update(clock, clock / 1000, false);
    expect(lays).not.toHaveBeenCalled();
    view.environment!(environmentOf(1, { x: 0, y: 0 }));
    for (let clock = 3000; clock < 5000; clock += 16) view.update(clock, clock / 1000, false);
    // Five steps of wetness as it eases toward the ground's.
    expect(lays).toHaveBeenCalledTimes(5);
  });
});

describe('ivy', () => {
  test('a tap is a spray of five to seven leaves fanned 0.62 rad apart on a five-node shoot', () => {
    for (let seed = 1; seed <= 8; seed++) {
      const model = ivyModelOf(fixtureStroke('ivy', tapPoints(100, 100), seed));
      expect(model.spray).toBe(true);
      expect(model.stem).toHaveLength(5);
      expect(model.leaves.length).toBeGreaterThanOrEqual(5);
      expect(model.leaves.length).toBeLessThanOrEqual(7);
      expect(model.leaves[1].angle - model.leaves[0].angle).toBeCloseTo(0.62, 9);
    }
  });

  test('at most 320 leaves, laid with the stem into one mesh, no graphic of their own', () => {
    const stroke = fixtureStroke('ivy', line(9000, 0, 1));
    expect(ivyModelOf(stroke).leaves).toHaveLength(320);
    const view = viewOf(stroke, calm);
    view.update(settled, 1, false);
    expect(motionMeshesUnder(view.container)).toHaveLength(1);
    expect(graphicsUnder(view.container)).toEqual([]);
    view.destroy();
  });

  test('moisture is read every 250 ms and eased toward; a new environment is read at once', () => {
    let moisture = 0;
    const view = viewOf(fixtureStroke('ivy', tapPoints(100, 100)), { moisture: () => moisture, wind: () => ({ x: 0, y: 0 }) });
    // The spray's reach across: its leaves swell on wet ground.
    const spread = () => {
      const xs = motionMeshesUnder(view.container)[0]
        .laid()
        .aPosition.filter((_, k) => k % 2 === 0);
      return Math.max(...xs) - Math.min(...xs);
    };
    // Grown and settled by 6 s.
    view.update(6000, 1, false);
    const dry = spread();
    moisture = 1;
    view.update(6016, 1, false);
    expect(spread()).toBe(dry);
    for (let clock = 6032; clock <= 6300; clock += 16) view.update(clock, 1, false);
    expect(spread()).toBeGreaterThan(dry);
    for (let clock = 6316; clock <= 12_000; clock += 16) view.update(clock, 1, false);
    const wet = viewOf(fixtureStroke('ivy', tapPoints(100, 100)), environmentOf(1, { x: 0, y: 0 }));
    wet.update(12_000, 1, true);
    const wetSpread = spread();
    expect(wetSpread).toBeCloseTo(
      (() => {
        const xs = motionMeshesUnder(wet.container)[0]
          .laid()
          .aPosition.filter((_, k) => k % 2 === 0);
        return Math.max(...xs) - Math.min(...xs);
      })(),
      3,
    );
  });
});

describe('ferns', () => {
  test('a tap grows the fronds of one sample: a main frond and, with vigour, one or two smaller ones', () => {
    const { fronds } = fernsModelOf(fixtureStroke('ferns', tapPoints(100, 100)));
    expect(fronds.length).toBeGreaterThanOrEqual(1);
    expect(fronds.length).toBeLessThanOrEqual(3);
    expect(fronds.every((f) => f.x >= 94 && f.x <= 106 && f.y === 100)).toBe(true);
  });

  test('at most 48 fronds, each with seven to twelve leaflet pairs', () => {
    const { fronds } = fernsModelOf(fixtureStroke('ferns', line(9000, 0, 1)));
    expect(fronds).toHaveLength(48);
    expect(fronds.every((f) => f.pairs >= 7 && f.pairs <= 12)).toBe(true);
  });

  test('fronds are laid while they uncurl, then again only when a wetness passes a quarter step', () => {
    const view = viewOf(fixtureStroke('ferns', line(200, 0.2, 0.6)), calm);
    view.update(settled, 1, false);
    const lays = vi.spyOn(motionMeshesUnder(view.container)[0], 'begin');
    for (let clock = settled + 16; clock < settled + 800; clock += 16) view.update(clock, clock / 1000, false);
    expect(lays).not.toHaveBeenCalled();
    view.environment!(environmentOf(1, { x: 0, y: 0 }));
    for (let clock = settled + 800; clock < settled + 3000; clock += 16) view.update(clock, clock / 1000, false);
    // Four quarter steps, the fronds wetting as one.
    expect(lays).toHaveBeenCalledTimes(4);
  });
});

describe('roses', () => {
  test('at most 36 canes; each ends in a bloom or bud, the first always open, with up to two side stems', () => {
    const { canes } = rosesModelOf(fixtureStroke('roses', line(9000, 0.3, 0.6)));
    expect(canes).toHaveLength(36);
    expect(canes[0].stems[0].bloom.opens).toBe(1);
    for (const cane of canes) {
      expect(cane.stems.length).toBeLessThanOrEqual(3);
      expect(cane.stems[0].leaves.length).toBeGreaterThanOrEqual(2);
      expect(cane.stems[0].leaves.length).toBeLessThanOrEqual(4);
      for (const { bloom } of cane.stems) expect(bloom.opens === 1 || (bloom.opens >= 0.03 && bloom.opens <= 0.11)).toBe(true);
    }
  });

  test('the first cane reads the pen from the fourth point', () => {
    const points = line(300, 0.2, 0.6);
    const first = (speed: number) =>
      rosesModelOf(
        fixtureStroke(
          'roses',
          points.map((p, i) => (i === 3 ? { ...p, speed } : p)),
        ),
      ).canes[0].height;
    expect(first(0)).toBeGreaterThan(first(1));
  });

  test('a bloom is built again only when its openness passes a step of 1/40', () => {
    const stroke = fixtureStroke('roses', tapPoints(100, 100));
    const view = viewOf(stroke, calm);
    view.update(0, 0, false);
    // Each bloom is built in a drawing of its own, thrown away once built.
    const builds = vi.spyOn(GraphicsContext.prototype, 'destroy');
    // A thousand frames while it opens: one build a step of openness, 40 steps and the closed bud, a bloom.
    for (let clock = 4; clock < 4000; clock += 4) view.update(clock, 0, false);
    const blooms = rosesModelOf(stroke).canes[0].stems.length;
    expect(builds.mock.calls.length).toBeGreaterThan(10);
    expect(builds.mock.calls.length).toBeLessThanOrEqual(41 * blooms);
    builds.mockRestore();
  });
});

describe('lilies', () => {
  test('a tap is one lily; a long stroke stops at 24, each with one to four blooms, the last at the top', () => {
    expect(liliesModelOf(fixtureStroke('lilies', tapPoints(100, 100))).lilies).toHaveLength(1);
    const { lilies } = liliesModelOf(fixtureStroke('lilies', line(9000, 0.2, 0.7)));
    expect(lilies).toHaveLength(24);
    for (const lily of lilies) {
      expect(lily.blooms.length).toBeGreaterThanOrEqual(1);
      expect(lily.blooms.length).toBeLessThanOrEqual(4);
      expect(lily.blooms.at(-1)!.at).toBe(1);
    }
  });

  test('lilies stand further apart with every gap', () => {
    const { lilies } = liliesModelOf(fixtureStroke('lilies', line(2000, 0.5, 0.5)));
    const gaps = lilies.slice(1).map((lily, i) => lily.x - lilies[i].x);
    expect(gaps.every((gap, i) => i === 0 || gap > gaps[i - 1])).toBe(true);
  });

  test('a lily is laid while it grows, settles and opens, then left', () => {
    const stroke = fixtureStroke('lilies', tapPoints(100, 100));
    const [lily] = liliesModelOf(stroke).lilies;
    // Its last bloom opens 1100 + 440 i ms after its birth, over 1100 ms.
    const opened = lily.bornAt + 1100 + 440 * (lily.blooms.length - 1) + 1100;
    const view = viewOf(stroke, calm);
    const lays = vi.spyOn(motionMeshesUnder(view.container)[0], 'begin');
    const laysOver = (from: number, to: number) => {
      for (let clock = from; clock < from + 200; clock += 16) view.update(clock, clock / 1000, false);
      lays.mockClear();
      for (let clock = from + 200; clock < to; clock += 16) view.update(clock, clock / 1000, false);
      return lays.mock.calls.length;
    };
    // Every frame until then.
    expect(laysOver(opened - 400, opened - 100)).toBe(7);
    expect(laysOver(lily.bornAt + 4000, 9000)).toBe(0);
  });
});

describe('sunflowers', () => {
  test('a tap is one plant 76 to 88 tall before the pressure; a long stroke about 26 at most', () => {
    const [plant] = sunflowersModelOf(fixtureStroke('sunflowers', tapPoints(100, 100))).plants;
    // Pressure 0.5: times 1.
    expect(plant.height).toBeGreaterThanOrEqual(76);
    expect(plant.height).toBeLessThanOrEqual(88);
    expect(plant.radius).toBeGreaterThanOrEqual(15);
    expect(plant.radius).toBeLessThanOrEqual(17);
    const { plants } = sunflowersModelOf(fixtureStroke('sunflowers', line(9000, 0, 0.5)));
    expect(plants.length).toBeGreaterThanOrEqual(25);
    expect(plants.length).toBeLessThanOrEqual(27);
    expect(plants.every((p) => p.seeds <= 110 && p.petals >= 13 && p.petals <= 17)).toBe(true);
  });

  test.each([1, 2, 3, 4, 5])(
    "a head faces the stroke's one way, narrowed by the cosine of its turn, its disc shifted toward it (seed %i)",
    (seed) => {
      const stroke = fixtureStroke('sunflowers', tapPoints(100, 100), seed);
      const { facing, plants } = sunflowersModelOf(stroke);
      const view = viewOf(stroke, calm);
      view.update(settled, 0, true);
      // The head's pieces are those carried on the stem's top.
      const { aPosition, aWave } = motionMeshesUnder(view.container)[0].laid();
      const xs: number[] = [];
      const ys: number[] = [];
      for (let v = 0; v < aWave.length / 4; v++)
        if (aWave[4 * v + 3] === motions.pair) {
          xs.push(aPosition[2 * v]);
          ys.push(aPosition[2 * v + 1]);
        }
      const turn = plants[0].turn + facing;
      const extent = (values: number[]) => Math.max(...values) - Math.min(...values);
      expect(extent(xs) / extent(ys)).toBeCloseTo(Math.cos(turn), 1);
      const middle = (Math.max(...xs) + Math.min(...xs)) / 2;
      expect(Math.sign(xs.reduce((sum, x) => sum + x, 0) / xs.length - middle)).toBe(Math.sign(turn));
      view.destroy();
    },
  );

  test('under reduced motion they still grow over their growth time', () => {
    const stroke = fixtureStroke('sunflowers', tapPoints(100, 100));
    expect(pictureAt(stroke, 400, true)).not.toBe(pictureAt(stroke, 900, true));
  });
});

describe('sprouts', () => {
  test('a tap is one sprout of scale 1.15 at stage 0.6 to 0.95; a long stroke stops at 170', () => {
    const { sprouts } = sproutsModelOf(fixtureStroke('sprouts', tapPoints(100, 100)));
    expect(sprouts).toHaveLength(1);
    expect(sprouts[0].scale).toBe(1.15);
    expect(sprouts[0].stage).toBeGreaterThanOrEqual(0.6);
    expect(sprouts[0].stage).toBeLessThanOrEqual(0.95);
    expect(sproutsModelOf(fixtureStroke('sprouts', line(20000, 0, 1))).sprouts).toHaveLength(170);
  });

  test('true leaves keep maturing for minutes', () => {
    const view = viewOf(fixtureStroke('sprouts', tapPoints(100, 100)), calm);
    // The true leaves reach above the seed leaves, higher as they mature.
    const reach = () =>
      100 -
      Math.min(
        ...motionMeshesUnder(view.container)[0]
          .laid()
          .aPosition.filter((_, k) => k % 2 === 1),
      );
    const sizes = [3000, 20_000, 120_000].map((clock) => (view.update(clock, 0, false), reach()));
    expect(sizes[0]).toBeGreaterThan(0);
    expect(sizes[1]).toBeGreaterThan(sizes[0]);
    expect(sizes[2]).toBeGreaterThan(sizes[1]);
  });

  test('the soil trail fades out over 1300 ms from 250 ms after the last point', () => {
    const stroke = fixtureStroke('sprouts', line(200, 0.3, 0.5));
    const last = stroke.points.at(-1)!.time;
    const view = viewOf(stroke, calm);
    const alphaAt = (clock: number) => (view.update(clock, 0, false), view.container.children[0].alpha);
    expect(alphaAt(last + 200)).toBe(1);
    expect(alphaAt(last + 250 + 650)).toBeCloseTo(0.5, 6);
    expect(alphaAt(last + 1600)).toBe(0);
  });
});

describe('brambles', () => {
  test('a tap is one arching cane 34 to 50 px long', () => {
    const { canes } = bramblesModelOf(fixtureStroke('brambles', tapPoints(100, 100)));
    expect(canes).toHaveLength(1);
    expect(canes[0].length).toBeGreaterThanOrEqual(34);
    expect(canes[0].length).toBeLessThanOrEqual(50);
  });

  test('a long stroke keeps its caps, the main cane its own', () => {
    const model = bramblesModelOf(fixtureStroke('brambles', line(20000, 0, 1)));
    expect(model.canes.length).toBeLessThanOrEqual(40);
    expect(
      [model.thorns.length, model.leaves.length, model.blossoms.length, model.berries.length].every((n, i) => n <= [190, 120, 18, 36][i]),
    ).toBe(true);
    const onMain = (pieces: readonly { cane: number }[]) => pieces.filter((p) => p.cane === 0).length;
    expect(onMain(model.thorns)).toBe(130);
    expect(onMain(model.leaves)).toBe(70);
  });

  test('each cane draws its decorations from its own generators: more stroke never changes those of the side canes drawn', () => {
    const short = bramblesModelOf(fixtureStroke('brambles', line(150, 0.4, 0.5)));
    const long = bramblesModelOf(fixtureStroke('brambles', line(260, 0.4, 0.5)));
    expect(short.canes.length).toBeGreaterThan(2);
    expect(long.leaves.length).toBeLessThan(120);
    const side = (model: typeof short, cane: number) => model.leaves.filter((leaf) => leaf.cane === cane);
    for (let cane = 1; cane < short.canes.length; cane++) expect(side(long, cane)).toEqual(side(short, cane));
  });

  test('the wind turns the side canes to its side; the main cane lies still', () => {
    const stroke = fixtureStroke('brambles', line(300, 0.1, 0.8));
    const laid = (wind: number) => {
      const view = viewOf(stroke, environmentOf(0, { x: wind, y: 0 }));
      view.update(settled, 0, false);
      const mesh = motionMeshesUnder(view.container)[0];
      const xs = mesh.standing().filter((_, k) => k % 2 === 0);
      return { x: xs.reduce((a, b) => a + b, 0) / xs.length, looks: new Set(mesh.laidLooks().map((look) => look.motion)) };
    };
    const [calmLaid, windy] = [laid(0), laid(1)];
    expect(windy.x).toBeGreaterThan(calmLaid.x + 1);
    // However hard it blows, a side cane turns no further than 0.6 rad.
    expect(laid(40).x).toBeCloseTo(laid(20).x, 6);
    expect(laid(20).x).toBeGreaterThan(windy.x);
    // The main cane lies still; the side canes sway.
    expect([...windy.looks].sort()).toEqual(['still', 'sway']);
  });
});
