import { describe, expect, it } from 'vitest';
import { handwrittenStrokes, letterPlans } from '../../tests/fixtures/handwriting';
import { pathPoints } from '../../tests/fixtures/strokes';
import type { StrokePoint, StrokeRecord } from '../document/types';
import { InscriptionReader, letterReadingOf } from './inscriptionReader';
import { LetterPen } from './letterPen';

let nextId = 1;
function strokeOf(points: readonly StrokePoint[], fields: Partial<StrokeRecord> = {}): StrokeRecord {
  return {
    id: nextId++,
    material: 'text-a',
    author: 'local',
    serial: 1,
    recipe: 1,
    seed: 1,
    startedAt: 0,
    points,
    ...fields,
  } as StrokeRecord;
}

/** A pen whose fresh seeds count up from 100. */
function countingPen(): LetterPen {
  let seed = 100;
  return new LetterPen(() => seed++);
}

const vertical = strokeOf(
  pathPoints([
    [100, 100],
    [100, 160],
    [100, 220],
  ]),
  { seed: 100 },
);

describe('the letter pen', () => {
  it('gives the bar of a T the seed of its stem soon after, and a new seed after 4.2 s', () => {
    for (const [pause, continues] of [
      [1000, true],
      [5000, false],
    ] as const) {
      const pen = countingPen();
      expect(pen.seed('text-a', 100, 100, 0, [])).toBe(100);
      pen.end(1000);
      // The bar starts left of the stem's top: a lone thin stroke reaches far.
      expect(pen.seed('text-a', 60, 105, 1000 + pause, [vertical]) === 100).toBe(continues);
    }
  });

  it('after 1.4 s continues only above or below the letter, within 5 px of its extent', () => {
    const box = strokeOf(
      pathPoints([
        [100, 100],
        [160, 100],
        [160, 200],
        [100, 200],
      ]),
      { seed: 100 },
    );
    const press = (x: number, pause: number) => {
      const pen = countingPen();
      pen.seed('text-a', 100, 100, 0, []);
      pen.end(0);
      return pen.seed('text-a', x, 150, pause, [box]) === 100;
    };
    expect([press(175, 1000), press(175, 2000), press(163, 2000), press(210, 1000)]).toEqual([true, false, true, false]);
  });

  it('never joins a tenth stroke to a letter of nine', () => {
    const pen = countingPen();
    const strokes: StrokeRecord[] = [];
    for (let k = 0; k < 10; k++) {
      const seed = pen.seed('text-a', 100 + k, 100, 100 * k, strokes);
      strokes.push(
        strokeOf(
          pathPoints([
            [100 + k, 100],
            [100 + k, 150],
          ]),
          { seed },
        ),
      );
      pen.end(100 * k + 50);
    }
    expect(strokes.map((s) => s.seed)).toEqual([...Array(9).fill(100), 101]);
  });

  it('starts a new letter after another brush or a reset', () => {
    const pen = countingPen();
    pen.seed('text-a', 100, 100, 0, []);
    pen.end(10);
    expect(pen.seed('text-b', 100, 100, 20, [vertical])).toBe(101);
    pen.reset();
    expect(pen.seed('text-b', 100, 100, 30, [vertical])).toBe(102);
  });
});

/** A handwritten letter as strokes of one seed, started at `startedAt`, moved to x. */
function letter(plan: string, seed: number, x: number, fields: Partial<StrokeRecord> = {}, writer = 3): StrokeRecord[] {
  return handwrittenStrokes(plan, writer, x, 200).map((points, i) => strokeOf(points, { seed, startedAt: 1000 * i, ...fields }));
}

describe('the inscription reader', () => {
  it('reads the strokes of one letter together, and settles after its last stroke', () => {
    const reader = new InscriptionReader();
    const t = letter('M .5 0 L .5 1 | M 0 0 L 1 0', 5, 100, {}, 1);
    reader.sync(t, []);
    const readings = t.map(letterReadingOf);
    expect(readings.map((r) => [r?.letter, r?.index, r?.count])).toEqual([
      ['T', 0, 2],
      ['T', 1, 2],
    ]);
    const lastEnd = Math.max(...t.map((s) => s.startedAt + s.points[s.points.length - 1].time));
    expect(readings[0]!.settles).toBe(lastEnd + 1100);
    expect(readings[0]!.bounds.width).toBeGreaterThan(20);
  });

  it('starts making the recogniser ready at the first letter stroke, or when a text brush is chosen, unless prediction is off', () => {
    const starts = () => {
      const warmup = { started: 0, start: () => warmup.started++ };
      return warmup;
    };
    const [byStroke, byBrush, off] = [starts(), starts(), starts()];
    const plain = strokeOf(
      pathPoints([
        [10, 10],
        [40, 40],
      ]),
      { material: 'colour' },
    );
    const reader = new InscriptionReader(byStroke);
    reader.sync([plain], []);
    expect(byStroke.started).toBe(0);
    reader.sync([plain, vertical], [vertical]);
    expect(byStroke.started).toBe(1);
    new InscriptionReader(byBrush).prepare();
    expect(byBrush.started).toBe(1);
    const disabled = new InscriptionReader(off);
    disabled.setEnabled(false);
    disabled.prepare();
    disabled.sync([vertical], [vertical]);
    expect(off.started).toBe(0);
  });

  it('reads a letter still being drawn or arriving only once its strokes stop', () => {
    const reader = new InscriptionReader();
    const a = letter(letterPlans.A[0], 5, 100);
    reader.sync(a, [a[1]]);
    expect(a.map(letterReadingOf)).toEqual([undefined, undefined]);
    reader.sync(a, []);
    expect(letterReadingOf(a[0])?.letter).toBe('A');
  });

  it('reads ten letters opened from a file over five frames, and none again while nothing changes', () => {
    const reader = new InscriptionReader();
    const letters = Array.from({ length: 10 }, (_, k) => letter(letterPlans.H[0], 10 + k, 100 + 200 * k)).flat();
    const read = () => letters.filter((s) => letterReadingOf(s)).length / 3;
    const counts = [];
    for (let frame = 0; frame < 6; frame++) {
      reader.sync(letters, []);
      counts.push(read());
    }
    expect(counts).toEqual([2, 4, 6, 8, 10, 10]);
    const first = letterReadingOf(letters[0]);
    reader.sync([...letters], []);
    expect(letterReadingOf(letters[0])).toBe(first);
    // A new letter is read alone; the others keep their readings.
    const more = letter(letterPlans.E[1], 99, 3000);
    reader.sync([...letters, ...more], []);
    expect(letterReadingOf(letters[0])).toBe(first);
    expect(letterReadingOf(more[0])?.letter).toBe('E');
  });

  it('takes a wholly erased stroke out of its letter and reads the rest again', () => {
    const reader = new InscriptionReader();
    const e = letter('M 0 0 L 0 1 | M 0 0 L .9 0 | M 0 1 L .9 1', 5, 100, {}, 1);
    reader.sync(e, []);
    expect(letterReadingOf(e[0])?.letter).not.toBe('L');
    const erased = { ...e[1], surface: { erasure: { base: 'erase' } } } as StrokeRecord;
    const after = [e[0], erased, e[2]];
    reader.sync(after, []);
    expect(letterReadingOf(erased)).toBeUndefined();
    expect(letterReadingOf(e[0])).toMatchObject({ letter: 'L', index: 0, count: 2 });
  });

  it('reads a small circle as o beside taller letters of its line', () => {
    const reader = new InscriptionReader();
    const line = [...letter(letterPlans.H[0], 1, 100), ...letter(letterPlans.T[0], 2, 260)];
    const circle = (seed: number, x: number, size: number) =>
      strokeOf(
        pathPoints(
          Array.from(
            { length: 41 },
            (_, k) => [x + size * Math.sin((k / 40) * 6.283), 200 + 100 - size - size * Math.cos((k / 40) * 6.283)] as [number, number],
          ),
        ),
        { seed },
      );
    // The letters are about 100 px tall (writer 3); the circle sits on their line.
    const small = circle(3, 420, 30);
    for (let k = 0; k < 3; k++) reader.sync([...line, small], []);
    expect(letterReadingOf(small)?.letter).toBe('o');
    const alone = new InscriptionReader();
    const single = circle(4, 420, 30);
    alone.sync([single], []);
    expect(letterReadingOf(single)?.letter).toBe('O');
  });

  it('forgets every reading when letter prediction is switched off, and reads again when on', () => {
    const reader = new InscriptionReader();
    const a = letter(letterPlans.A[0], 5, 100);
    reader.sync(a, []);
    reader.setEnabled(false);
    expect(letterReadingOf(a[0])).toBeUndefined();
    reader.sync(a, []);
    expect(letterReadingOf(a[0])).toBeUndefined();
    reader.setEnabled(true);
    reader.sync(a, []);
    expect(letterReadingOf(a[0])?.letter).toBe('A');
  });

  it('groups letters by painter as well as seed', () => {
    const reader = new InscriptionReader();
    const mine = letter('M .5 0 L .5 1 | M 0 0 L 1 0', 5, 100, {}, 1);
    const theirs = [{ ...mine[1], id: 900, author: 'friend' }];
    reader.sync([mine[0], ...theirs], []);
    expect(letterReadingOf(mine[0])?.count).toBe(1);
  });
});

describe('writing a word at a natural pace', () => {
  /** Strokes of a letter in a writer's hand, scaled to `height` px tall with its left edge at `left`. */
  function handAt(plan: string, writer: number, left: number, height: number): StrokePoint[][] {
    const strokes = handwrittenStrokes(plan, writer, 0, 0);
    const all = strokes.flat();
    const [x0, y0] = [Math.min(...all.map((p) => p.x)), Math.min(...all.map((p) => p.y))];
    const scale = height / (Math.max(...all.map((p) => p.y)) - y0);
    return strokes.map((points) => points.map((p) => ({ ...p, x: left + (p.x - x0) * scale, y: 200 + (p.y - y0) * scale })));
  }

  /** Writes the letters left to right through the pen, `gap` px apart with `pause` ms between strokes, and reads them. */
  function written(
    plans: readonly string[],
    { gap, pause, height, writer }: { gap: number; pause: number; height: number; writer: number },
  ) {
    const pen = countingPen();
    const strokes: StrokeRecord[] = [];
    let now = 0;
    let left = 100;
    for (const plan of plans) {
      const hand = handAt(plan, writer, left, height);
      for (const points of hand) {
        const seed = pen.seed('text-a', points[0].x, points[0].y, now, strokes);
        strokes.push(strokeOf(points, { seed, startedAt: now }));
        now += points[points.length - 1].time;
        pen.end(now);
        now += pause;
      }
      left = Math.max(...hand.flat().map((p) => p.x)) + gap;
    }
    const reader = new InscriptionReader();
    for (let frame = 0; frame < plans.length; frame++) reader.sync(strokes, []);
    const firsts = strokes.filter((s, i) => strokes.findIndex((t) => t.seed === s.seed) === i);
    return firsts.map((s) => letterReadingOf(s)?.letter ?? '?').join('');
  }

  const word = [letterPlans.H[0], letterPlans.I[0], letterPlans.O[0], letterPlans.L[0], letterPlans.T[1]];

  it.each([60, 80, 100])('reads H I O L T written 100 px tall, %s px apart, with 0.3 s pauses', (gap) => {
    expect(written(word, { gap, pause: 300, height: 100, writer: 12 })).toBe('HIOLT');
  });

  it.each([
    [0.8, true],
    [0.9, false],
  ])("takes a press %s of a lone I's height to its right into the I, as a T's bar reaches its stem: %s", (reach, joins) => {
    const pen = countingPen();
    pen.seed('text-a', 100, 100, 0, []);
    pen.end(400);
    expect(pen.seed('text-a', 100 + reach * 120, 130, 700, [vertical]) === 100).toBe(joins);
  });
});
