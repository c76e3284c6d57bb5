import { useCallback, useEffect, useState } from 'react';
import { readSetting, settingKeys, writeSetting } from '../common/settings';
import { paletteCategoryIds } from './catalogue';

const soundSubcategoryIds = ['tones', 'melodies', 'rhythms'];

/** The stored hidden categories: catalogue ids only, in first-seen order, without duplicates. */
export function readHiddenCategories(): string[] {
  let stored: unknown;
  try {
    stored = JSON.parse(readSetting(settingKeys.paletteHidden, '[]'));
  } catch {
    return [];
  }
  if (!Array.isArray(stored)) return [];
  // A list from when the sound subcategories were hidden one by one becomes the one `sounds`.
  const listed = soundSubcategoryIds.every((id) => stored.includes(id)) ? [...stored, 'sounds'] : stored;
  return [...new Set(listed.filter((id): id is string => typeof id === 'string' && paletteCategoryIds.includes(id)))];
}

/** Shows or hides categories; the hidden list is stored after every change and once at start. */
export function usePaletteVisibility() {
  const [hidden, setHidden] = useState<readonly string[]>(readHiddenCategories);
  useEffect(() => writeSetting(settingKeys.paletteHidden, JSON.stringify(hidden)), [hidden]);
  const setShown = useCallback((ids: readonly string[], shown: boolean) => {
    setHidden((list) => (shown ? list.filter((id) => !ids.includes(id)) : [...list, ...ids.filter((id) => !list.includes(id))]));
  }, []);
  return { hidden, setShown };
}
