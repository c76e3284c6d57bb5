// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { mothFlight, mothGathering } from './mothView';
import { lineStroke } from './testing';

describe('moth', () => {
  test.each([
    [30, 1],
    [199, 1],
    [201, 2],
    [2000, 4],
  ])('a stroke of %i px lights %i lamps, with two moths each', (length, lamps) => {
    const gathering = mothGathering(lineStroke('moth', length))!;
    expect(gathering.lamps).toHaveLength(lamps);
    expect(gathering.moths).toHaveLength(2 * lamps);
    expect(gathering.lamps.map((lamp) => lamp.d)).toEqual(gathering.lamps.map((_, j) => Math.min(length, 60 + 140 * j)));
  });

  test('a moth circles its lamp and, once every dart time, dashes in close', () => {
    const [moth] = mothGathering(lineStroke('moth', 100))!.moths;
    // The dash peaks half way through each dart time.
    const peak = moth.dart * (0.5 + Math.ceil((2 * moth.phase) / moth.dart)) - 2 * moth.phase;
    expect(mothFlight(moth, peak).dash).toBeCloseTo(1, 6);
    expect(mothFlight(moth, peak + moth.dart / 4).dash).toBeLessThan(1e-6);
    const reach = (t: number) => Math.hypot(mothFlight(moth, t).x, mothFlight(moth, t).y);
    expect(reach(peak)).toBeLessThan(0.2 * moth.orbit + 2.2 * 2 * moth.flutter + 1e-6);
  });
});
