import { describe, expect, it } from 'vitest';
import { worldIds } from '../document/materialIds';
import type { SceneSky } from '../document/types';
import { type Backdrop, type BackdropContext, isDarkSky, paintBackdrop, worldBackdrops } from './backdrops';

/** A context that writes down what is painted. */
function recordingContext() {
  const calls: unknown[][] = [];
  const gradient =
    (kind: string) =>
    (...args: number[]) => {
      calls.push([kind, ...args]);
      return { addColorStop: (stop: number, colour: string) => calls.push(['stop', stop, colour]) } as CanvasGradient;
    };
  const context = {
    set fillStyle(value: unknown) {
      calls.push(['fillStyle', typeof value === 'string' ? value : 'gradient']);
    },
    fillRect: (...args: number[]) => calls.push(['fillRect', ...args]),
    createLinearGradient: gradient('linear'),
    createRadialGradient: gradient('radial'),
    save: () => calls.push(['save']),
    restore: () => calls.push(['restore']),
    translate: (...args: number[]) => calls.push(['translate', ...args]),
    scale: (...args: number[]) => calls.push(['scale', ...args]),
  };
  return { context: context as unknown as BackdropContext, calls };
}

describe('worldBackdrops', () => {
  it('gives each of the fourteen worlds a sky', () => {
    expect(Object.keys(worldBackdrops).sort()).toEqual([...worldIds].sort());
  });
});

describe('paintBackdrop', () => {
  it('paints the base, the gradient top to bottom, then each glow reaching past the far corner', () => {
    const { context, calls } = recordingContext();
    paintBackdrop(context, worldBackdrops.island, 200, 100);
    expect(calls).toEqual([
      ['fillStyle', '#d6e8f2'],
      ['fillRect', 0, 0, 200, 100],
      ['linear', 0, 0, 0, 100],
      ['stop', 0, '#bcd9ee'],
      ['stop', 0.48, '#d6e8f2'],
      ['stop', 0.82, '#eef1e4'],
      ['stop', 1, '#f6efdc'],
      ['fillStyle', 'gradient'],
      ['fillRect', 0, 0, 200, 100],
      ['radial', 0, 0, 0, 0, 0, 1],
      ['stop', 0, 'rgba(255,243,209,0.6)'],
      ['stop', 0.45, 'rgba(255,243,209,0)'],
      ['stop', 1, 'rgba(255,243,209,0)'],
      ['save'],
      ['translate', 164, 15],
      ['scale', 164 * Math.SQRT2, 85 * Math.SQRT2],
      ['fillStyle', 'gradient'],
      ['fillRect', -1, -1, 2, 2],
      ['restore'],
    ]);
  });

  it("paints a custom scene's sky, clamping a glow reach beyond the radius instead of failing", () => {
    const { context, calls } = recordingContext();
    const sky: SceneSky = { base: '#000000', glows: [{ x: 0.5, y: 0.5, color: '1,2,3', alpha: 1, reach: 1.8 }] };
    expect(() => paintBackdrop(context, sky, 10, 10)).not.toThrow();
    expect(calls.filter((call) => call[0] === 'stop').map((call) => call[1])).toEqual([0, 1, 1]);
  });
});

describe('isDarkSky', () => {
  const cases: [string, Backdrop, boolean][] = [
    ['the night sky', worldBackdrops.night, true],
    ['the blank sky', worldBackdrops.blank, false],
    ['a dark base without gradient', { base: '#101010' }, true],
    ['a light base with an empty gradient', { base: '#f0f0f0', gradient: [] }, false],
    ['a single stop at .7 reads that stop', { base: '#ffffff', gradient: [[0.7, '#000000']] }, true],
    [
      'stops all below .5 read the last stop',
      {
        base: '#000000',
        gradient: [
          [0, '#000000'],
          [0.3, '#ffffff'],
        ],
      },
      false,
    ],
    [
      'stops are sorted first',
      {
        base: '#000000',
        gradient: [
          [1, '#000000'],
          [0, '#000000'],
          [0.5, '#ffffff'],
        ],
      },
      false,
    ],
    [
      'halfway between dark and light',
      {
        base: '#000000',
        gradient: [
          [0, '#000000'],
          [1, '#ffffff'],
        ],
      },
      false,
    ],
    [
      'a quarter of the way from dark to light',
      {
        base: '#000000',
        gradient: [
          [0, '#000000'],
          [1, '#000000'],
          [0.25, '#000000'],
          [0.75, '#808080'],
        ],
      },
      true,
    ],
  ];
  it.each(cases)('%s', (_name, sky, dark) => {
    expect(isDarkSky(sky)).toBe(dark);
  });
});
