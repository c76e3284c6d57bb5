import { describe, expect, it } from 'vitest';
import { handwritingSamples, handwrittenStrokes, letterPlans, nonLetterSamples } from '../../tests/fixtures/handwriting';
import { alignCloud, directed } from './alignCloud';
import { candidateGrid, plainSearch } from './cloudSearch';
import { glyphBounds, letterSkeleton, parseGlyphPaths, type GlyphPoint } from './glyphSkeletons';
import { LetterTemplates, templateClouds } from './letterTemplates';
import { pointCloud } from './pointCloud';
import { fastPlan, letterRanking, letterSettleDelay, plainPlan, recogniseLetter, recogniseLetterBy } from './recogniseLetter';

type Strokes = GlyphPoint[][];

/** Polylines of a skeleton drawn at (x, y) in a box of the given size, moved by an optional shear. */
function drawn(paths: readonly (readonly GlyphPoint[])[], { x = 100, y = 100, width = 80, height = 100, shear = 0 } = {}): Strokes {
  return paths.map((line) => line.map((p) => ({ x: x + (p.x + shear * (0.5 - p.y)) * width, y: y + p.y * height })));
}

const circle = (cx: number, cy: number, r: number): GlyphPoint[] =>
  Array.from({ length: 41 }, (_, k) => ({ x: cx + r * Math.sin((k / 40) * 2 * Math.PI), y: cy - r * Math.cos((k / 40) * 2 * Math.PI) }));

describe('letter skeletons', () => {
  it('reads skeleton text into polylines', () => {
    expect(parseGlyphPaths('0,1 .5,0|.2,.6 .8,.6')).toEqual([
      [
        { x: 0, y: 1 },
        { x: 0.5, y: 0 },
      ],
      [
        { x: 0.2, y: 0.6 },
        { x: 0.8, y: 0.6 },
      ],
    ]);
    expect(
      glyphBounds(
        parseGlyphPaths(
          LetterTemplates.find((t) => t.letter === 'Q')!
            .paths.map((l) => l.map((p) => `${p.x},${p.y}`).join(' '))
            .join('|'),
        ),
      ),
    ).toEqual({
      left: 0,
      top: 0,
      width: 1.1,
      height: 1.1,
    });
  });

  it.each([
    ['A', 'A'],
    ['a', 'a'],
    ['o', 'O'],
    ['z', 'Z'],
  ])('gives %s the skeleton of %s', (letter, source) => {
    expect(letterSkeleton(letter)).toBe(letterSkeleton(source));
    expect(letterSkeleton(letter)).not.toBeNull();
  });

  it.each(['7', '?', '', 'constructor', 'AB'])('has no skeleton for %j', (letter) => {
    expect(letterSkeleton(letter)).toBeNull();
  });

  it('holds 53 templates: capitals, small letters, alternates and the plain I', () => {
    expect(LetterTemplates).toHaveLength(53);
    expect(LetterTemplates.filter((t) => t.letter === 'I')).toHaveLength(2);
    expect(LetterTemplates.filter((t) => t.letter === 'A')).toHaveLength(3);
  });
});

describe('point clouds', () => {
  it('samples about 90 points evenly, centred on the bounds, thin shapes not stretched', () => {
    const cloud = pointCloud([
      [
        { x: 10, y: 0 },
        { x: 10, y: 90 },
      ],
    ]);
    expect(cloud.size).toBe(90);
    expect([...cloud.xs].every((x) => x === 0)).toBe(true);
    expect(cloud.ys[0]).toBeCloseTo(-0.5);
    expect(cloud.ys[1] - cloud.ys[0]).toBeCloseTo(1 / 90);
    expect(cloud.angles[10]).toBeCloseTo(Math.PI / 2);
  });

  it('carries the remainder from one segment to the next, and places nothing on a segment of no length', () => {
    const cloud = pointCloud(
      [
        [
          { x: 0, y: 0 },
          { x: 2.5, y: 0 },
          { x: 2.5, y: 0 },
          { x: 5, y: 0 },
        ],
      ],
      4,
    );
    expect([...cloud.xs].map((x) => Math.round(x * 40) / 40)).toEqual([-0.5, -0.25, 0, 0.25]);
  });
});

describe('recogniseLetter', () => {
  it.each(LetterTemplates.map((t, i) => [i, t.letter] as const))('reads template %i as %s', (i, letter) => {
    expect(recogniseLetter(drawn(LetterTemplates[i].paths))?.letter).toBe(letter);
  });

  it('reads a single straight vertical stroke as I, with high confidence', () => {
    const guess = recogniseLetter([
      [
        { x: 50, y: 10 },
        { x: 50, y: 40 },
        { x: 50, y: 130 },
      ],
    ]);
    expect(guess?.letter).toBe('I');
    expect(guess!.confidence).toBeGreaterThan(0.9);
  });

  it('reads a small circle as o beside taller letters of the line, and as O alone', () => {
    const small = [circle(300, 170, 30)];
    expect(recogniseLetter(small)?.letter).toBe('O');
    expect(recogniseLetter(small, 100)?.letter).toBe('o');
    expect(recogniseLetter(small, 70)?.letter).toBe('O');
  });

  it('reads a letter whose small form differs by its own shape only', () => {
    const a = drawn(letterSkeleton('a')!, { height: 40, width: 40 });
    expect(recogniseLetter(a, 100)?.letter).toBe('a');
  });

  it.each([
    ['no strokes', []],
    ['single points', [[{ x: 1, y: 1 }], [{ x: 30, y: 40 }]]],
    [
      'a stroke of no length',
      [
        [
          { x: 5, y: 5 },
          { x: 5, y: 5 },
          { x: 5, y: 5 },
        ],
      ],
    ],
  ])('reads no letter from %s', (_, strokes) => {
    expect(recogniseLetter(strokes as Strokes)).toBeNull();
  });

  it('still reads an E slanted or squashed within the fit limits', () => {
    const e = letterSkeleton('E')!;
    for (const shear of [-0.18, 0.15, 0.2]) expect(recogniseLetter(drawn(e, { shear }))?.letter).toBe('E');
    expect(recogniseLetter(drawn(e, { width: 100, height: 60 }))?.letter).toBe('E');
  });

  it('aligns a drawing only as far as the limits allow', () => {
    const template = templateClouds().find((t) => t.letter === 'E')!;
    const misfit = (shear: number) => {
      const cloud = directed(pointCloud(drawn(letterSkeleton('E')!, { shear })));
      const aligned = alignCloud(cloud, template.cloud, plainSearch(template.cloud));
      const search = plainSearch(template.cloud);
      let sum = 0;
      for (let i = 0; i < aligned.size; i++) sum += search.plainDistance(aligned.xs[i], aligned.ys[i]);
      return sum / aligned.size;
    };
    // A slight shear is fitted away; a strong one only as far as the per-round shear limit reaches.
    expect(misfit(0.15)).toBeLessThan(0.03);
    expect(misfit(1.2)).toBeGreaterThan(2 * misfit(0.15));
  });

  it('yields no letter when two letters score within 4 %', () => {
    // Between a U and a V: the bottom sharpens from round to pointed.
    const between = (t: number): Strokes => {
      const u = drawn(parseGlyphPaths('0,0 0,.75 .2,1 .8,1 1,.75 1,0'));
      const v = drawn(parseGlyphPaths('0,0 .5,1 .5,1 .5,1 .5,1 1,0'));
      return [u[0].map((p, i) => ({ x: p.x + (v[0][i].x - p.x) * t, y: p.y + (v[0][i].y - p.y) * t }))];
    };
    const gap = (t: number) => {
      const ranking = letterRanking(between(t));
      const score = (letter: string) => ranking.find((s) => s.letter === letter)!.score;
      return score('U') - score('V');
    };
    let [low, high] = [0, 1];
    expect(gap(low)).toBeLessThan(0);
    expect(gap(high)).toBeGreaterThan(0);
    for (let k = 0; k < 30; k++) {
      const middle = (low + high) / 2;
      if (gap(middle) < 0) low = middle;
      else high = middle;
    }
    const tie = between(low);
    const [first, second] = letterRanking(tie);
    expect(first.score).toBeLessThan(0.22);
    expect(second.score).toBeLessThan(1.04 * first.score);
    expect(recogniseLetter(tie)).toBeNull();
  });

  it('waits longer for letters that often get another stroke', () => {
    expect(['A', 'I', 'T', 'D', 'i', 'o'].map(letterSettleDelay)).toEqual([750, 1100, 1100, 1100, 750, 750]);
  });

  it('gives the same answers by the fast search as by comparing every point', () => {
    const drawings = [
      ...handwritingSamples(2).map((s) => s.strokes),
      ...nonLetterSamples(4).map((s) => s.strokes),
      ...LetterTemplates.map((t) => drawn(t.paths, { shear: 0.1 })),
    ];
    for (const strokes of drawings) expect(recogniseLetterBy(fastPlan, strokes)).toEqual(recogniseLetterBy(plainPlan, strokes));
    // The grid finds each nearest point of every template exactly, also off the grid.
    for (const { cloud } of templateClouds().slice(0, 6)) {
      const [grid, plain] = [candidateGrid(cloud), plainSearch(cloud)];
      for (let k = 0; k < 400; k++) {
        const [x, y, a] = [2.2 * Math.sin(k * 1.7), 2.2 * Math.cos(k * 2.3), (k * 0.731) % Math.PI];
        expect(grid.nearest(x, y, a)).toBe(plain.nearest(x, y, a));
        expect(grid.squared).toBe(plain.squared);
      }
    }
  });
});

/** Wilson score interval at 95 %. */
function wilson(hits: number, total: number): [number, number] {
  const z = 1.96;
  const p = hits / total;
  const centre = (p + (z * z) / (2 * total)) / (1 + (z * z) / total);
  const half = (z * Math.sqrt((p * (1 - p)) / total + (z * z) / (4 * total * total))) / (1 + (z * z) / total);
  return [centre - half, centre + half];
}

const percent = (x: number) => `${(100 * x).toFixed(1)} %`;

describe('accuracy on synthetic handwriting', () => {
  it('reads most letters right and few shapes that are no letters', () => {
    const letters = handwritingSamples(12);
    const others = nonLetterSamples(25);
    let right = 0;
    let eitherCase = 0;
    let rejected = 0;
    const started = performance.now();
    for (const { letter, strokes } of letters) {
      const guess = recogniseLetter(strokes);
      if (!guess) rejected++;
      else if (guess.letter === letter) right++;
      if (guess && guess.letter.toLowerCase() === letter.toLowerCase()) eitherCase++;
    }
    const accepted = new Map<string, number>();
    for (const { kind, strokes } of others) if (recogniseLetter(strokes)) accepted.set(kind, (accepted.get(kind) ?? 0) + 1);
    const perRecognition = (performance.now() - started) / (letters.length + others.length);
    const [low, high] = wilson(right, letters.length);
    const falseAccepts = [...accepted.values()].reduce((a, b) => a + b, 0);
    console.log(
      [
        `letters: ${letters.length} (${Object.keys(letterPlans).length} letters, 12 writers); top-1 ${percent(right / letters.length)} (95 % interval ${percent(low)} to ${percent(high)}), either case ${percent(eitherCase / letters.length)}`,
        `rejected ${percent(rejected / letters.length)}, misread ${percent((letters.length - right - rejected) / letters.length)}`,
        `shapes that are no letter: ${others.length}; read as a letter ${percent(falseAccepts / others.length)} (${[...accepted].map(([k, n]) => `${k} ${n}`).join(', ')})`,
        `${perRecognition.toFixed(2)} ms a recognition in this test run`,
      ].join('\n'),
    );
    expect(right / letters.length).toBeGreaterThan(0.88);
    expect(rejected / letters.length).toBeLessThan(0.07);
    expect(falseAccepts / others.length).toBeLessThan(0.8);
    // A writer's own strokes read again the same.
    const again = handwrittenStrokes(letterPlans.R[0], 42);
    expect(recogniseLetter(again)).toEqual(recogniseLetter(again));
  });
});
