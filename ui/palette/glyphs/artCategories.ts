import { circle, dot, ellipse, faintPath, filledCircle, filledPath, placedShape, rectangle, sparkle, type GlyphParts } from './glyphParts';

/**
 * The category glyphs, all the palette's strip shows before a tray opens; the rest of the art
 * (`glyphArt`) loads after.
 */
export const categoryArt: Readonly<Record<string, GlyphParts>> = {
  'cat-world': [circle(16, 16, 11), 'M5 16h22M16 5c-5 6-5 16 0 22M16 5c5 6 5 16 0 22'],
  'cat-ground': [filledPath('M3 24c6-5 10-7 14-4s8 1 12-3v11H3z'), dot(10, 26), dot(19, 25), dot(24, 27)],
  'cat-water': [filledPath('M16 4c5 7 8 11 8 15a8 8 0 0 1-16 0c0-4 3-8 8-15z'), faintPath('M12 19a4 4 0 0 0 4 4')],
  'cat-wind': ['M4 12h15a4 4 0 1 0-4-4', 'M4 18h20a4 4 0 1 1-4 4', faintPath('M4 24h8')],
  'cat-fire': [filledPath('M16 4c1 6 8 8 8 16a8 8 0 0 1-16 0c0-5 3-6 4-10 1 3 2 4 3 4-1-4 0-7 1-10z')],
  'cat-lights': [
    filledPath('M11 14a5 5 0 1 1 10 0c0 3-2 4-2 7h-6c0-3-2-4-2-7z'),
    'M13 24h6M14 27h4',
    faintPath('M16 3v2M6 13h2M24 13h2M9 6l1.5 1.5M23 6l-1.5 1.5'),
  ],
  'cat-wood': [ellipse(8, 16, 4, 7, true), 'M8 9h17a4 7 0 0 1 0 14H8', faintPath('M8 13a2 3 0 1 1 0 6')],
  'cat-metal': [filledPath('M5 22l4-10h14l4 10z'), 'M9 12l2-5h10l2 5', faintPath('M12 15l-2 5M18 15l-1 5')],
  'cat-stone': [filledPath('M5 24c-1-6 3-12 9-13 6-2 12 2 13 8 1 4-2 6-6 6H9c-2 0-4 0-4-1z'), faintPath('M12 15c2 2 5 2 7 1')],
  'cat-minerals': [filledPath('M9 6h14l5 7-12 14L4 13z'), 'M4 13h24M12 6l-3 7 7 14 7-14-3-7'],
  'cat-plants': [
    'M16 28V12',
    placedShape('M0 0c4-4 10-4 12 0-4 4-10 4-12 0z', 16, 18, -150),
    placedShape('M0 0c4-4 10-4 12 0-4 4-10 4-12 0z', 16, 13, -30),
  ],
  'cat-tree': [filledCircle(16, 12, 8), 'M16 20v8M12 28h8M16 22l-3-3M16 21l3-3'],
  'cat-animals': [
    filledPath('M16 28c-5 0-8-3-7-6s4-4 7-4 6 1 7 4-2 6-7 6z'),
    ellipse(9, 12, 2.5, 3.5),
    ellipse(23, 12, 2.5, 3.5),
    ellipse(13, 6.5, 2.2, 3),
    ellipse(19, 6.5, 2.2, 3),
  ],
  'cat-text': ['M9 26L16 6l7 20M11.5 19h9', faintPath('M5 29h22')],
  'cat-sounds': ['M12 23V7l13-3v16', filledCircle(9, 23, 3), filledCircle(22, 20, 3)],
  'cat-tones': ['M4 16c3-8 5-8 8 0s5 8 8 0 5-8 8 0'],
  'cat-melodies': ['M12 22V8l10-2v13', filledCircle(9, 22, 3), filledCircle(19, 19, 3), faintPath('M12 12l10-2')],
  'cat-rhythms': [ellipse(16, 12, 10, 4, true), 'M6 12v8c0 2 4 4 10 4s10-2 10-4v-8', 'M20 3l-5 8M27 4l-7 7'],
  'cat-texture': [rectangle(5, 5, 22, 22, 3), faintPath('M5 12l7-7M5 19l14-14M5 26l21-21M12 27l15-15M19 27l8-8')],
  'cat-material': [filledPath('M16 4l11 6v12l-11 6-11-6V10z'), 'M5 10l11 6 11-6M16 16v12'],
  'cat-mood': [circle(16, 16, 10), filledPath('M16 6a10 10 0 0 1 0 20z'), faintPath('M16 2v2M16 28v2')],
  'cat-effect': [sparkle(14, 15, 8), sparkle(24, 7, 3.5), dot(25, 24, 1.3)],
  // A palette with fixed colours.
  'cat-colour': [
    'M16 4C9 4 4 9 4 16s5 12 11 12c2 0 3-1 3-3s-2-3 0-5 4 0 6-1 4-3 4-7C28 8 23 4 16 4z',
    ['circle', { cx: 10, cy: 14, r: 2, fill: '#d95763', stroke: 'none' }],
    ['circle', { cx: 15, cy: 9, r: 2, fill: '#edcb67', stroke: 'none' }],
    ['circle', { cx: 21, cy: 10, r: 2, fill: '#5d8fce', stroke: 'none' }],
  ],
};
