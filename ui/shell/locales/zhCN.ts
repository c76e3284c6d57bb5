/**
 * The Simplified Chinese table: English text (optionally `_context`) to Chinese, in code-point
 * order of the keys. Every key is in use and keeps exactly its placeholders (checked by a test).
 */
export const translationsZhCN: Record<string, string> = {
  English: 'English',
  简体中文: '简体中文',
};
