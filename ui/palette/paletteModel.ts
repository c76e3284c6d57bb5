import { colourFinishId, isHexColour } from '../document/colours';
import type { PaintStyle, SoundLength } from '../document/types';
import { translate } from '../common/i18n';
import { BrushCatalogue, choiceLabel, isPickable, shownInTray, subcategoryOf, type PaletteCategory, type PaletteChoice } from './catalogue';
import { matchesSearch } from './search';

/** What the canvas reports as active. */
export interface ActiveState {
  readonly activeBrush: string | null;
  readonly activeFinish: string | null;
  readonly activeMood: string | null;
  readonly activeColour: string | null;
}

/** Remembered choice id per category id. */
export type Remembered = Readonly<Record<string, string>>;

export const paintStyleLabels: readonly (readonly [style: PaintStyle, label: string])[] = [
  ['matte', 'Matte'],
  ['metallic', 'Metallic'],
  ['pastel', 'Pastel'],
  ['glossy', 'Glossy'],
];

export const soundLengthLabels: Readonly<Record<SoundLength, string>> = { short: 'Short', mid: 'Mid', long: 'Long' };

export function rememberedChoice(cat: PaletteCategory, remembered: Remembered): PaletteChoice | undefined {
  const id = remembered[cat.id];
  return id === undefined ? undefined : cat.choices.find((c) => c.id === id);
}

/** The choice label, with its length after " · " for a sound choice. */
export function choiceLabelWithLength(cat: PaletteCategory, choice: PaletteChoice): string {
  const label = choiceLabel(cat, choice);
  if (!choice.soundLength) return label;
  return translate('{{choice}} · {{length}}', { choice: label, length: translate(soundLengthLabels[choice.soundLength]) });
}

/** The strip button's label: the category, and its remembered pickable choice where there is one. */
export function stripLabel(cat: PaletteCategory, choice: PaletteChoice | undefined): string {
  const label = translate(cat.label);
  if (cat.id === 'colour' || !choice || !isPickable(choice)) return label;
  return `${label}: ${choiceLabelWithLength(cat, choice)}`;
}

/** Before the canvas is ready, Colours and categories that would take up a brush or finish wait. */
export function stripDisabled(cat: PaletteCategory, choice: PaletteChoice | undefined, ready: boolean): boolean {
  return !ready && (cat.id === 'colour' || Boolean(choice?.brush ?? choice?.finish));
}

export function stripPressed(cat: PaletteCategory, choice: PaletteChoice | undefined, active: ActiveState): boolean {
  if (cat.id === 'colour') return active.activeColour !== null;
  if (choice?.mood) return choice.mood === active.activeMood;
  if (active.activeFinish !== null) return choice?.finish === active.activeFinish;
  return choice?.brush !== undefined && choice.brush === active.activeBrush;
}

/** The tray's choices: of the subcategory (or category), never `island`, sounds of the shown length only. */
export function trayChoices(cat: PaletteCategory, subcategoryId: string | undefined, length: SoundLength, query: string): PaletteChoice[] {
  const holder = cat.subcategories?.find((sub) => sub.id === subcategoryId) ?? cat.subcategories?.[0] ?? cat;
  return holder.choices.filter(
    (choice) => shownInTray(choice) && (!choice.soundLength || choice.soundLength === length) && matchesSearch(cat, choice, query),
  );
}

/** A tray cell is pressed for the current colour in Colours, else for the remembered pickable choice. */
export function choicePressed(
  cat: PaletteCategory,
  choice: PaletteChoice,
  remembered: Remembered,
  colour: { readonly value: string; readonly chosen: boolean },
): boolean {
  if (cat.id === 'colour') return colour.chosen && choice.finish === colourFinishId(colour.value);
  return remembered[cat.id] === choice.id && isPickable(choice);
}

/** The colour of a choice's glyph: its subcategory's or its category's. */
export function choiceColour(cat: PaletteCategory, choice: PaletteChoice): string {
  return subcategoryOf(cat, choice).color;
}

/** What the canvas's active brush, world and mood make the palette remember. */
export interface Following {
  readonly remembered: Record<string, string>;
  readonly soundLength?: SoundLength;
  readonly subcategory?: readonly [categoryId: string, subcategoryId: string];
}

export function followBrush(brush: string | null): Following | undefined {
  if (brush === null) return undefined;
  for (const cat of BrushCatalogue) {
    const choice = cat.choices.find((c) => c.brush === brush);
    if (!choice) continue;
    const sub = subcategoryOf(cat, choice);
    return {
      remembered: { [cat.id]: choice.id },
      ...(choice.soundLength && { soundLength: choice.soundLength }),
      ...(sub !== cat && { subcategory: [cat.id, sub.id] as const }),
    };
  }
  return undefined;
}

/** The choice id of a world or mood in its category, if any. */
export function choiceIdOf(categoryId: 'world' | 'mood', value: string | null): string | undefined {
  if (value === null) return undefined;
  const cat = BrushCatalogue.find((c) => c.id === categoryId);
  return cat?.choices.find((c) => (categoryId === 'world' ? c.world : c.mood) === value)?.id;
}

/** The active colour when it is a valid one. */
export function validColour(colour: string | null): string | null {
  return isHexColour(colour) ? colour.toLowerCase() : null;
}
