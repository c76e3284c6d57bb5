import { translate } from '../common/i18n';

/** The style name and hint of every text brush, `text-a` to `text-z`. */
export const textStyles: ReadonlyMap<string, { readonly name: string; readonly hint: string }> = new Map(
  (
    [
      ['Aurora', 'Slanted flowing script in ribbons of northern light'],
      ['Bubble', 'Fat hollow balloon letters that shed floating bubbles'],
      ['Circuit', 'Square traces and pads with pulses of power running through'],
      ['Digital', 'Blocky pixel letters that switch on cell by cell'],
      ['Ember', 'Flame-shaped strokes of glowing coal that throw embers'],
      ['Frost', 'Sharp crystalline letters with ice that grows and glints'],
      ['Gothic', 'Broad-nib blackletter with diamond serifs and candle glow'],
      ['Hologram', 'Wide cut-corner letters with ghosted light, scans and glitches'],
      ['Ivy', 'Living vine letters that curl and sprout swaying leaves'],
      ['Jelly', 'Plump translucent letters with glowing pulses inside'],
      ['Kintsugi', 'Broken porcelain pieces mended with seams of gold'],
      ['Lightning', 'Jagged bolt letters that crackle and flash'],
      ['Mist', 'Soft vapour letters that breathe, drift and fade back in'],
      ['Neon', 'Glass sign tubes with electrodes that hum and flicker'],
      ['Orbit', 'Fine ring letters circled by tiny moons'],
      ['Petals', 'Letters built from blossom petals that fall in the breeze'],
      ['Quicksilver', 'Heavy liquid chrome with beads of mercury rolling along'],
      ['Rune', 'Carved angular runes that glow as if woken'],
      ['Starlight', 'A constellation of stars joined by thin lines of light'],
      ['Tide', 'Wavy water letters with ripples and foam'],
      ['Ultraviolet', 'Stencil letters under blacklight, splattered with glowing paint'],
      ['Vortex', 'Swirling letters that end in spirals, with light whirling in'],
      ['Wisp', 'Letters of dotted light that fade away, with lights drifting near'],
      ['X-ray', 'See-through letters with a bright bone and a sweeping scan'],
      ['Yarn', 'Thick twisted wool with fuzzy fibres and loose ends'],
      ['Zen', 'Brush-painted strokes that swell, taper and bleed ink'],
    ] as const
  ).map(([name, hint], i) => [`text-${String.fromCharCode(97 + i)}`, { name, hint }]),
);

/** The translated style name of a text brush; empty for any other id. */
export function textStyleName(brush: string): string {
  const style = textStyles.get(brush);
  return style ? translate(style.name) : '';
}

/** The translated one-line hint of a text brush; empty for any other id. */
export function textStyleHint(brush: string): string {
  const style = textStyles.get(brush);
  return style ? translate(style.hint) : '';
}
