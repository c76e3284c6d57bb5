import { finishColour } from '../document/colours';
import { isColourFinish } from '../document/materialIds';
import type { HistoryEntry } from '../document/paintingEngine';
import { BrushCatalogue, choiceLabel, type ChoiceTarget } from '../palette/catalogue';
import { soundLengthLabels } from '../palette/paletteModel';
import { translate } from '../common/i18n';

/** Which field of a palette choice a step's choice names, by the step's kind. */
const choiceField: Partial<Record<HistoryEntry['kind'], keyof ChoiceTarget>> = {
  stroke: 'brush',
  finish: 'finish',
  mood: 'mood',
  'new-world': 'world',
};

/** Steps that name no choice. */
const plainSteps: Partial<Record<HistoryEntry['kind'], () => string>> = {
  erase: () => translate('Erase'),
  clear: () => translate('Clear'),
  'open-world': () => translate('Open a World'),
};

/** The step's label around its choice, by kind; any other kind paints. */
const withChoice: Partial<Record<HistoryEntry['kind'], (choice: string) => string>> = {
  'new-world': (choice) => translate('New world · {{choice}}', { choice }),
  mood: (choice) => translate('Mood · {{choice}}', { choice }),
  finish: (choice) => translate('Repaint · {{choice}}', { choice }),
};

/** The translated label of the palette choice the step used, with its length for a sound. */
function choiceText(step: Pick<HistoryEntry, 'kind' | 'choice'>): string {
  const field = choiceField[step.kind];
  for (const cat of field && step.choice ? BrushCatalogue : []) {
    const choice = cat.choices.find((c) => c[field!] === step.choice);
    if (!choice) continue;
    const label = choiceLabel(cat, choice);
    if (!choice.soundLength) return label;
    return translate('{{choice}} · {{length}}', { choice: label, length: translate(soundLengthLabels[choice.soundLength]) });
  }
  if (isColourFinish(step.choice)) return finishColour(step.choice);
  if (step.choice === 'colour') return translate('Colour');
  return step.choice ?? '';
}

/** How a history step reads in the drop-downs and the History dialog. */
export function historyStepLabel(step: Pick<HistoryEntry, 'kind' | 'choice'>): string {
  const plain = plainSteps[step.kind];
  if (plain) return plain();
  const choice = choiceText(step);
  return withChoice[step.kind]?.(choice) ?? translate('Paint · {{choice}}', { choice });
}
