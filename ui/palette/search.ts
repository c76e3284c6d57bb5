import { choiceLabel, type PaletteCategory, type PaletteChoice } from './catalogue';
import { textStyleName } from './textStyles';

/** Every word of the query occurs in the choice's shown label, English label, id or style name. */
export function matchesSearch(cat: PaletteCategory, choice: PaletteChoice, query: string): boolean {
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const style = choice.brush ? textStyleName(choice.brush) : '';
  const text = [choiceLabel(cat, choice), choice.label, choice.id.replaceAll('-', ' '), ...(style ? [style] : [])].join(' ').toLowerCase();
  return words.every((word) => text.includes(word));
}
