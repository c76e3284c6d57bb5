import { worldLimits, type WorldLimit, type WorldOverflow } from '../document/worldLimits';
import { currentLanguage, translate } from '../common/i18n';

type Counts = { count: string; limit: string };

const texts: Readonly<Record<WorldLimit, (counts: Counts) => string>> = {
  strokes: (c) => translate("This world has {{count}} brush strokes, more than the {{limit}} a world can hold, so it wasn't opened.", c),
  pointsPerStroke: (c) =>
    translate(
      "A brush stroke in this world has {{count}} points, more than the {{limit}} a stroke can hold, so the world wasn't opened.",
      c,
    ),
  points: (c) =>
    translate("The brush strokes of this world have {{count}} points, more than the {{limit}} a world can hold, so it wasn't opened.", c),
  sceneParts: (c) =>
    translate("This world finishes more than {{limit}} parts of its scene, more than a world can hold, so it wasn't opened.", c),
};

/** Why a world too large to open was turned away, in the user's language. */
export function worldOverflowText({ limit, count }: WorldOverflow): string {
  const number = new Intl.NumberFormat(currentLanguage());
  return texts[limit]({ count: number.format(count), limit: number.format(worldLimits[limit]) });
}

/** The notice when painting stops because the world holds all it can. */
export function worldFullText(): string {
  return translate('This world holds all the brush strokes it can. Start a new world to keep painting.');
}
