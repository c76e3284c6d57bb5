import { describe, expect, it } from 'vitest';
import { readScene } from './sceneRecord';

const square = {
  k: 'poly',
  pts: [
    [0, 0],
    [1, 0],
    [1, 1],
  ],
  c: '#336699',
};
const scatter = (n: number, extra: object = {}) => ({
  t: 'scatter',
  n,
  seed: 3,
  x: [0, 1],
  y: [0.5, 0.9],
  s: [1, 2],
  items: [square],
  ...extra,
});
const behaviour = (extra: object = {}) => ({ t: 'behaviour', name: 'snowfall', ...extra });
const ridge = (ref: string) => ({ t: 'ridge', base: 0.7, amp: 0.1, rise: 0.2, seed: 9, c: '#223344', ref });
const scene = (items: unknown[], extra: object = {}) => ({ seed: 7, sky: { base: '#102030' }, items, ...extra });
const path = (count: number) => ({ k: 'path', pts: Array.from({ length: count }, (_, i) => [i, i]), c: '#ffffff' });
const group = (shapes: unknown[], extra: object = {}) => ({ t: 'group', x: 0.5, y: 0.5, items: shapes, ...extra });

describe('readScene boundaries', () => {
  it.each([
    ['a scatter of 600', scene([scatter(600)]), true],
    ['a scatter of 601', scene([scatter(601)]), false],
    ['a scatter of 2.5', scene([scatter(2.5)]), false],
    ['weight 1800', scene([scatter(600), scatter(600), scatter(600)]), true],
    ['weight 1801', scene([scatter(600), scatter(600)], { front: [scatter(600), behaviour()] }), false],
    ['400 items', scene(Array.from({ length: 400 }, () => behaviour())), true],
    ['401 items', scene(Array.from({ length: 401 }, () => behaviour())), false],
    ['400 shapes', scene([group(Array.from({ length: 400 }, () => square))]), true],
    ['401 shapes', scene([group(Array.from({ length: 401 }, () => square))]), false],
    ['a path of 7 points', scene([group([path(7)])]), true],
    ['a path of 6 points', scene([group([path(6)])]), false],
    ['a path of 127 points', scene([group([path(127)])]), true],
    ['a path of 130 points', scene([group([path(130)])]), false],
    ['light colour 255,0,0', scene([{ t: 'light', x: 0, y: 0, rx: 1, ry: 1, rgb: '255,0,0', a: 1 }]), true],
    ['light colour 256,0,0', scene([{ t: 'light', x: 0, y: 0, rx: 1, ry: 1, rgb: '256,0,0', a: 1 }]), false],
    ['16 gradient stops', scene([], { sky: { base: '#000000', gradient: Array.from({ length: 16 }, () => [0.5, '#ABCDEF']) } }), true],
    ['17 gradient stops', scene([], { sky: { base: '#000000', gradient: Array.from({ length: 17 }, () => [0.5, '#abcdef']) } }), false],
    // A hole in a list handed over as an object would be written as null and refused on reading back.
    ['a list with a hole', scene([behaviour(), , behaviour()]), false],
    [
      '8 glows',
      scene([], {
        sky: { base: '#000000', glows: Array.from({ length: 8 }, () => ({ x: 3, y: -2, color: '1,2,3', alpha: 1, reach: 2 })) },
      }),
      true,
    ],
    [
      '9 glows',
      scene([], {
        sky: { base: '#000000', glows: Array.from({ length: 9 }, () => ({ x: 3, y: -2, color: '1,2,3', alpha: 1, reach: 2 })) },
      }),
      false,
    ],
    ['16 options', scene([behaviour({ options: Object.fromEntries(Array.from({ length: 16 }, (_, i) => [`o${i}`, 1e9])) })]), true],
    ['17 options', scene([behaviour({ options: Object.fromEntries(Array.from({ length: 17 }, (_, i) => [`o${i}`, 1])) })]), false],
    ['option key Speed', scene([behaviour({ options: { Speed: 1 } })]), false],
    ['option value past 1e9', scene([behaviour({ options: { speed: 1e9 + 1 } })]), false],
    ['count 1000', scene([behaviour({ options: { count: 1000 } })]), true],
    ['count 1001', scene([behaviour({ options: { count: 1001 } })]), false],
    ['every 0.05', scene([behaviour({ options: { every: 0.05, lasts: 100000 } })]), true],
    ['every 0', scene([behaviour({ options: { every: 0 } })]), false],
    ['lasts 100001', scene([behaviour({ options: { lasts: 100001 } })]), false],
    ['period 100', scene([behaviour({ options: { period: 100 } })]), true],
    ['period 101', scene([behaviour({ options: { period: 101 } })]), false],
    ['coordinate 1000', scene([group([], { x: 1000 })]), true],
    ['coordinate 1000.5', scene([group([], { x: 1000.5 })]), false],
    [
      'wake of 5 kinds',
      scene([group([], { wake: { kinds: ['fire', 'fire', 'any', 'wind', 'plant'], reach: 1, base: 0, gain: 4 } })]),
      true,
    ],
    [
      'wake of 6 kinds',
      scene([group([], { wake: { kinds: ['fire', 'fire', 'any', 'wind', 'plant', 'water'], reach: 1, base: 0, gain: 4 } })]),
      false,
    ],
    ['wake reach 0.5', scene([group([], { wake: { kinds: ['fire'], reach: 0.5, base: 0, gain: 1 } })]), false],
    ['drift span 1', scene([group([], { life: { drift: { speed: 1, span: 1 } } })]), true],
    ['drift span 0', scene([group([], { life: { drift: { speed: 1, span: 0 } } })]), false],
    ['500,000 drawn points', scene([scatter(500, { items: Array.from({ length: 250 }, () => path(4)) })]), true],
    ['past 500,000 drawn points', scene([scatter(501, { items: Array.from({ length: 250 }, () => path(4)) })]), false],
  ])('%s: accepted %s', (_name, value, accepted) => {
    expect(readScene(value) !== null).toBe(accepted);
  });
});

describe('readScene cross checks and copying', () => {
  it.each([
    ['a scatter naming a later ridge', scene([scatter(1, { ridge: 'hills' }), ridge('hills')])],
    ['a scatter naming an unknown ridge', scene([ridge('hills'), scatter(1, { ridge: 'dunes' })])],
    ['one id in items and front', scene([behaviour({ id: 'a' })], { front: [group([], { id: 'a' })] })],
    ['an unknown item kind', scene([{ t: 'tree' }])],
    ['an unknown shape', scene([group([{ k: 'star', c: '#000000' }])])],
    ['an inherited key as kind', scene([{ t: 'toString' }])],
    ['an invalid wake on a band', scene([{ t: 'band', y0: 0, y1: 1, stops: [[0, '#000000']], wake: { kinds: [] } }])],
    ['a seed past 32 bits', scene([], { seed: 2 ** 32 })],
    ['a list as scene', [1, 2]],
  ])('rejects %s', (_name, value) => {
    expect(readScene(value)).toBeNull();
  });

  it('accepts a scatter on an earlier ridge, drops an empty front and copies only known fields', () => {
    const read = readScene(
      scene(
        [
          ridge('hills'),
          scatter(2, {
            ridge: 'hills',
            depth: true,
            flip: false,
            extra: 1,
            life: { drift: { speed: 1, air: true }, sway: { amp: 0.1, rate: 1 } },
          }),
          {
            t: 'band',
            y0: 0,
            y1: 1,
            stops: [
              [0, '#000000', 0.5],
              [1, '#ffffff'],
            ],
            wake: { kinds: ['any'], reach: 1, base: 0, gain: 0 },
          },
          group(
            [
              {
                k: 'line',
                pts: [
                  [0, 0],
                  [1, 1],
                ],
                c: '#000000',
                w: 1,
                curve: false,
              },
            ],
            {
              wake: { kinds: ['fire', 'water', 'fire'], reach: 10, base: 0.2, gain: 0.5, quiet: false },
              life: { drift: { speed: 2, air: false } },
            },
          ),
        ],
        { front: [], foreign: true, sky: { base: '#000000', gradient: [[0, '#111111', 'x']] } },
      ),
    );
    expect(read).toEqual({
      seed: 7,
      sky: { base: '#000000', gradient: [[0, '#111111']] },
      items: [
        { t: 'ridge', base: 0.7, amp: 0.1, rise: 0.2, seed: 9, c: '#223344', ref: 'hills' },
        {
          t: 'scatter',
          n: 2,
          seed: 3,
          x: [0, 1],
          y: [0.5, 0.9],
          s: [1, 2],
          items: [square],
          ridge: 'hills',
          depth: true,
          life: { sway: { amp: 0.1, rate: 1 }, drift: { speed: 1 } },
        },
        {
          t: 'band',
          y0: 0,
          y1: 1,
          stops: [
            [0, '#000000', 0.5],
            [1, '#ffffff'],
          ],
        },
        {
          t: 'group',
          x: 0.5,
          y: 0.5,
          items: [
            {
              k: 'line',
              pts: [
                [0, 0],
                [1, 1],
              ],
              c: '#000000',
              w: 1,
            },
          ],
          wake: { kinds: ['fire', 'water'], reach: 10, base: 0.2, gain: 0.5 },
          life: { drift: { speed: 2, air: false } },
        },
      ],
    });
  });
});
