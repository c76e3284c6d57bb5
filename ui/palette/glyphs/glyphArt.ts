import { colourFinishId, paletteColours } from '../../document/colours';
import { letterBrushes } from '../../document/letterBrushes';
import { categoryArt } from './artCategories';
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

/** Glyph id -> its drawing parts: every category, subcategory and choice of the catalogue. */
export const GlyphArt: Readonly<Record<string, GlyphParts>> = {
  ...categoryArt,
  ...sceneryArt,
  ...materialArt,
  ...livingArt,
  ...animalArt,
  ...surfaceArt,
  ...moodArt,
  ...Object.fromEntries(letterBrushes.map((letter) => [letter.id, letterGlyph(letter.id, letter.label)])),
  ...Object.fromEntries(paletteColours.map(([, hex]) => [colourFinishId(hex), colourSwatch(hex)])),
};
