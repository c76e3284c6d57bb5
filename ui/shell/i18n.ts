import i18next from 'i18next';
import { translationsZhCN } from './locales/zhCN';
import { readSetting, settingKeys, writeSetting } from './settings';

/** The supported languages, in the order of the Settings list. */
export const languages = [
  { code: 'en', name: 'English' },
  { code: 'zh-CN', name: '简体中文' },
] as const;

export type LanguageCode = (typeof languages)[number]['code'];

const isSupported = (code: string): code is LanguageCode => languages.some((l) => l.code === code);

function setDocumentLanguage(code: string): void {
  if (typeof document !== 'undefined') document.documentElement.lang = code;
}

/**
 * The one translation instance: English texts are their own keys; only Chinese has a table.
 * Components reach it through `./i18nReact`; the rest of the page needs no React to translate.
 */
export const i18n = i18next.createInstance();

const startLanguage = readSetting(settingKeys.language, 'en');
void i18n.init({
  resources: { 'zh-CN': { translation: translationsZhCN } },
  lng: isSupported(startLanguage) ? startLanguage : 'en',
  fallbackLng: 'en',
  keySeparator: false,
  nsSeparator: false,
  interpolation: { escapeValue: false },
  react: { useSuspense: false },
  initAsync: false,
});
setDocumentLanguage(currentLanguage());

type Params = Record<string, string | number>;

/** The text in the active language with its `{{placeholders}}` filled; English when missing. */
export function translate(text: string, params?: Params): string {
  return i18n.t(text, { ...params, defaultValue: text });
}

/** `translate` looking first for the text's entry in this context (`Text_context`). */
export function translateInContext(context: string, text: string, params?: Params): string {
  return i18n.t(text, { ...params, context, defaultValue: text });
}

/** The active language when supported, else English. */
export function currentLanguage(): LanguageCode {
  const code = i18n.language;
  return code && isSupported(code) ? code : 'en';
}

/** Switches every text at once, stores the choice and sets the document's language. */
export function setLanguage(code: LanguageCode): void {
  writeSetting(settingKeys.language, code);
  setDocumentLanguage(code);
  void i18n.changeLanguage(code);
}
