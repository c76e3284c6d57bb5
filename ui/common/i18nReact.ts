import { useCallback } from 'react';
import { initReactI18next, useTranslation as useBindingTranslation } from 'react-i18next';
import { i18n, translate } from './i18n';

// The components' hook reads the one instance, with the React options of its set-up.
initReactI18next.init(i18n);

/**
 * The binding's hook, so that a component draws again when the language changes, with `t` as
 * `translate`: a text without placeholders is looked up once a language, however often it is
 * drawn. `t` is a new function whenever the binding's is (a language change).
 */
export function useTranslation() {
  const translation = useBindingTranslation();
  const t = useCallback((text: string, params?: Parameters<typeof translate>[1]) => translate(text, params), [translation.t]);
  return { ...translation, t };
}
