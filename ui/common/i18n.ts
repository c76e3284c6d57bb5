import i18next from 'i18next';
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

/** The languages with a table, each loaded only when first wanted. */
const tables: Partial<Record<LanguageCode, () => Promise<Record<string, string>>>> = {
  'zh-CN': () => import('./locales/zhCN').then((m) => m.translationsZhCN),
};
const loading = new Map<LanguageCode, Promise<void>>();

/** Loads the language's table once; texts already present are kept. A failed load may be retried. */
export function loadLanguage(code: LanguageCode): Promise<void> {
  const table = tables[code];
  if (!table || i18n.hasResourceBundle(code, 'translation')) return Promise.resolve();
  let load = loading.get(code);
  if (!load) {
    load = table().then(
      // Merged into the bundle as they are: the table is the page's own and never changes, so no copy is made first.
      (entries) => void i18n.addResourceBundle(code, 'translation', entries, true, false, { silent: false, skipCopy: true }),
      (error: unknown) => {
        loading.delete(code);
        throw error;
      },
    );
    loading.set(code, load);
  }
  return load;
}

const storedLanguage = readSetting(settingKeys.language, 'en');
const startLanguage: LanguageCode = isSupported(storedLanguage) ? storedLanguage : 'en';
/** The last language chosen: a table that loads after a later choice switches nothing. */
let latestChoice: LanguageCode = startLanguage;
void i18n.init({
  resources: {},
  lng: startLanguage,
  fallbackLng: 'en',
  keySeparator: false,
  nsSeparator: false,
  interpolation: { escapeValue: false },
  react: { useSuspense: false },
  initAsync: false,
});
setDocumentLanguage(currentLanguage());

/** Settles once the start language's table is in (at once for English); the page renders after it. */
export const startLanguageReady: Promise<void> = loadLanguage(startLanguage).catch((error: unknown) => {
  console.error('Ovla could not load its texts:', error);
});

type Params = Record<string, unknown>;

/** Texts without placeholders as last looked up, by context ('' for none): menus and labels ask for them on every render. */
const plainTexts = new Map<string, Map<string, string>>();
const forgetPlainTexts = () => plainTexts.clear();
i18n.on('languageChanged', forgetPlainTexts);
i18n.store.on('added', forgetPlainTexts);
i18n.store.on('removed', forgetPlainTexts);

/** A text without placeholders in `context`, looked up once a language and its tables. */
function plainText(context: string, text: string): string {
  let texts = plainTexts.get(context);
  if (!texts) plainTexts.set(context, (texts = new Map()));
  let found = texts.get(text);
  if (found === undefined) texts.set(text, (found = i18n.t(text, context ? { context, defaultValue: text } : { defaultValue: text })));
  return found;
}

/** The text in the active language with its `{{placeholders}}` filled; English when missing. */
export function translate(text: string, params?: Params): string {
  return params ? i18n.t(text, { ...params, defaultValue: text }) : plainText('', text);
}

/** `translate` looking first for the text's entry in this context (`Text_context`). */
export function translateInContext(context: string, text: string, params?: Params): string {
  return params ? i18n.t(text, { ...params, context, defaultValue: text }) : plainText(context, text);
}

/** Calls `listener` after every change of language; answers the call that stops it. */
export function onLanguageChange(listener: () => void): () => void {
  i18n.on('languageChanged', listener);
  return () => i18n.off('languageChanged', listener);
}

/** The active language when supported, else English. */
export function currentLanguage(): LanguageCode {
  const code = i18n.language;
  return code && isSupported(code) ? code : 'en';
}

/**
 * Switches every text at once, stores the choice and sets the document's language: at once when
 * the language's table is in, else as soon as it has loaded (`loadLanguage` first to wait for it).
 */
export function setLanguage(code: LanguageCode): void {
  writeSetting(settingKeys.language, code);
  latestChoice = code;
  const apply = () => {
    if (latestChoice !== code) return;
    setDocumentLanguage(code);
    void i18n.changeLanguage(code);
  };
  if (!tables[code] || i18n.hasResourceBundle(code, 'translation')) apply();
  else loadLanguage(code).then(apply, (error: unknown) => console.error('Ovla could not load its texts:', error));
}
