import { initReactI18next, useTranslation } from 'react-i18next';
import { i18n } from './i18n';

// The components' hook reads the one instance, with the React options of its set-up.
initReactI18next.init(i18n);

export { useTranslation };
