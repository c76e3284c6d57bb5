import { loadLanguage } from './common/i18n';

// The page loads a language's table when it is first chosen; tests switch languages at once.
await loadLanguage('zh-CN');
