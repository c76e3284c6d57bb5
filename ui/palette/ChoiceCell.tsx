import { useTranslation } from '../common/i18nReact';
import { choiceLabel, type PaletteCategory, type PaletteChoice } from './catalogue';
import { Glyph } from './glyphs/Glyph';
import { choiceColour } from './paletteModel';
import { textStyleHint, textStyleName } from './textStyles';

export interface ChoiceCellProps {
  category: PaletteCategory;
  choice: PaletteChoice;
  pressed: boolean;
  disabled: boolean;
  onPick: () => void;
}

/** One choice of a tray: its glyph in its category's colour, and its label or style name under it. */
export function ChoiceCell({ category, choice, pressed, disabled, onPick }: ChoiceCellProps) {
  useTranslation();
  const label = choiceLabel(category, choice);
  const style = choice.brush ? textStyleName(choice.brush) : '';
  return (
    <button
      type="button"
      className="palette-choice"
      data-choice={choice.id}
      aria-label={style ? `${label} ${style}` : label}
      aria-pressed={pressed}
      title={style ? `${label} · ${style}. ${textStyleHint(choice.brush!)}` : label}
      disabled={disabled}
      onClick={onPick}
    >
      <span className="palette-choice-glyph" style={{ color: choiceColour(category, choice) }}>
        <Glyph id={choice.glyph} size={style ? 24 : 18} />
      </span>
      <span className="palette-choice-label">{style || label}</span>
    </button>
  );
}
