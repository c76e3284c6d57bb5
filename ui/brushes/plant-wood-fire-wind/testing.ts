import { pathPoints, straightPath } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';

/** The family's brushes by Part: plants, wood, fire, wind. */
export const plants = [
  'seaweed',
  'ivy',
  'moss',
  'grass',
  'reeds',
  'bamboo',
  'ferns',
  'roses',
  'lilies',
  'sunflowers',
  'sprouts',
  'bushes',
  'brambles',
  'cacti',
];
export const woods = ['log', 'stump', 'driftwood', 'twigs', 'planks'];
export const fires = ['campfire', 'roaring', 'floating', 'sparks'];
export const winds = ['gust', 'gale', 'whirlwind', 'twister'];
export const family = [...plants, ...woods, ...fires, ...winds];
/** Plants that take no wind (seaweed, ivy, moss) or no environment at all (cacti). */
export const windless = ['seaweed', 'ivy', 'moss', 'cacti'];

/** A straight stroke of `length` px along y = 200, with one speed and pressure throughout. */
export function line(length: number, speed: number, pressure: number): StrokePoint[] {
  return pathPoints(straightPath(100, 100 + length, 200)).map((p) => ({ ...p, speed, pressure }));
}
