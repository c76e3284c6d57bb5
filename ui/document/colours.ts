import { isColourFinish, isPaintStyle } from './materialIds';
import type { PaintStyle } from './types';

/** The colour of a `colour` stroke without a valid colour, and the starting colour of the canvas. */
export const defaultColour = '#5d8fce';

export const paletteColours: readonly (readonly [name: string, value: string])[] = [
  ['Red', '#d95763'],
  ['Orange', '#ee9858'],
  ['Yellow', '#edcb67'],
  ['Lime', '#afc56b'],
  ['Green', '#6baa82'],
  ['Teal', '#4eaaa4'],
  ['Cyan', '#75bfd2'],
  ['Blue', '#5d8fce'],
  ['Indigo', '#696fc1'],
  ['Violet', '#9d7bc7'],
  ['Purple', '#b476b9'],
  ['Magenta', '#ce74a0'],
  ['Pink', '#eca4bb'],
  ['Rose', '#c65c79'],
  ['Brown', '#996d55'],
  ['Tan', '#c5a27d'],
  ['Cream', '#eee5c9'],
  ['White', '#f4f3ee'],
  ['Grey', '#8b9299'],
  ['Black', '#151a22'],
];

export function isHexColour(value: unknown): value is string {
  return typeof value === 'string' && /^#[0-9a-f]{6}$/i.test(value);
}

/** The 24-bit number of a `#rrggbb` colour. */
export function colourNumber(hex: string): number {
  return parseInt(hex.slice(1), 16);
}

/** The colour finish of a hex colour in a paint style; matte carries no suffix. */
export function colourFinishId(hex: string, style: PaintStyle = 'matte'): string {
  const digits = hex.slice(1).toLowerCase();
  return style === 'matte' || !isPaintStyle(style) ? `colour-${digits}` : `colour-${digits}-${style}`;
}

export function finishColour(id: string): string {
  return `#${id.slice('colour-'.length, 'colour-'.length + 6)}`;
}

export function finishPaintStyle(id: string): PaintStyle {
  const suffix = isColourFinish(id) ? id.slice('colour-'.length + 7) : '';
  return isPaintStyle(suffix) ? suffix : 'matte';
}
