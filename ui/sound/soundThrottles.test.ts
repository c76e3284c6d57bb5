import { describe, expect, it } from 'vitest';
import { seededRandom } from '../document/brushHelpers';
import { creationCall, nextVariant, spaced, Spacing } from './soundThrottles';

/** Creation calls of strokes finished at the given times with their lengths; answers at the given times. */
function levels(strokes: readonly (readonly [time: number, length: number])[], answers: readonly number[] = []): (number | null)[] {
  let recent: number[] = [];
  return strokes.map(([time, length]) => {
    const lastAnswer = Math.max(Number.NEGATIVE_INFINITY, ...answers.filter((t) => t <= time));
    const call = creationCall(recent, lastAnswer, length, time);
    if (call) recent = call.recent;
    return call && call.level;
  });
}

describe('sound throttles', () => {
  it('space and damp creation calls', () => {
    // prettier-ignore
    const cases: [name: string, strokes: [number, number][], answers: number[], expected: (number | null)[]][] = [
      ['too short to sound', [[0, 105], [5000, 110]], [], [null, 110 / 700]],
      ['full level from 700 px', [[0, 700], [5000, 2000]], [], [1, 1 / 1.3]],
      ['500 ms apart: one call', [[0, 700], [500, 700]], [], [1, null]],
      ['a third 1 s after the second: damped once', [[0, 700], [500, 700], [1500, 700]], [], [1, null, 1 / 1.3]],
      ['calls of the last 9 s damp', [[0, 700], [1000, 700], [2000, 700], [11_500, 700]], [], [1, 1 / 1.3, 1 / 1.6, 1]],
      ['hushed by an answer within 500 ms', [[1000, 700], [2000, 700], [2950, 700]], [600, 1400, 2500], [null, 1, null]],
      ['a held-back call does not count', [[0, 700], [800, 700], [1700, 700]], [], [1, null, 1 / 1.3]],
      ['not a number', [[0, Number.NaN]], [], [null]],
    ];
    for (const [name, strokes, answers, expected] of cases) {
      const got = levels(strokes, answers);
      expect(got.length, name).toBe(expected.length);
      got.forEach((level, i) =>
        expected[i] === null ? expect(level, name).toBeNull() : expect(level, name).toBeCloseTo(expected[i]!, 12),
      );
    }
  });

  it('let spaced calls through only after their spacing', () => {
    for (const [kind, spacing] of Object.entries(Spacing) as [keyof typeof Spacing, number][]) {
      expect(spaced(kind, Number.NEGATIVE_INFINITY, 0)).toBe(true);
      expect(spaced(kind, 1000, 1000 + spacing - 1)).toBe(false);
      expect(spaced(kind, 1000, 1000 + spacing)).toBe(true);
    }
  });

  it('never repeat a variant and skip at most three', () => {
    const random = seededRandom(3);
    let last = -1;
    const seen = new Set<number>();
    for (let i = 0; i < 2000; i += 1) {
      const next = nextVariant(last, random);
      const step = (next - last + 60) % 60;
      expect(step).toBeGreaterThanOrEqual(1);
      expect(step).toBeLessThanOrEqual(4);
      seen.add(next);
      last = next;
    }
    expect(seen.size).toBe(60);
  });
});
