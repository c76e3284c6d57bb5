import { colourFinishId, paletteColours } from '../../document/colours';
import { letterBrushes } from '../../document/letterBrushes';
import { animalArt, livingArt } from './artLiving';
import { materialArt } from './artMaterials';
import { moodArt } from './artMoods';
import { sceneryArt } from './artScenery';
import { surfaceArt } from './artSurfaces';
import type { GlyphParts } from './glyphParts';
import { letterGlyph } from './letterGlyph';

/** A paint colour: a filled disc with a faint white rim and highlight. */
function colourSwatch(hex: string): GlyphParts {
  return [
    ['circle', { cx: 16, cy: 16, r: 11, fill: hex, stroke: '#ffffff', 'stroke-opacity': 0.4 }],
    ['path', { d: 'M10 12a7 7 0 0 1 5-4.5', stroke: '#ffffff', 'stroke-opacity': 0.4 }],
  ];
}

const paletteOutline: GlyphParts = [
  'M16 4C9 4 4 9 4 16s5 12 11 12c2 0 3-1 3-3s-2-3 0-5 4 0 6-1 4-3 4-7C28 8 23 4 16 4z',
  ['circle', { cx: 10, cy: 14, r: 2, fill: '#d95763', stroke: 'none' }],
  ['circle', { cx: 15, cy: 9, r: 2, fill: '#edcb67', stroke: 'none' }],
  ['circle', { cx: 21, cy: 10, r: 2, fill: '#5d8fce', stroke: 'none' }],
];

/** Glyph id -> its drawing parts: every category, subcategory and choice of the catalogue. */
export const GlyphArt: Readonly<Record<string, GlyphParts>> = {
  ...sceneryArt,
  'cat-colour': paletteOutline,
  ...materialArt,
  ...livingArt,
  ...animalArt,
  ...surfaceArt,
  ...moodArt,
  ...Object.fromEntries(letterBrushes.map((letter) => [letter.id, letterGlyph(letter.id, letter.label)])),
  ...Object.fromEntries(paletteColours.map(([, hex]) => [colourFinishId(hex), colourSwatch(hex)])),
};
