import { AppClock } from '../document/appClock';
import type { GiftRecord } from '../document/types';
import { currentLanguage } from '../common/i18n';
import { useTranslation } from '../common/i18nReact';

/** The date a gift was sent in the long style of the language, or '' when it does not parse. */
export function giftDate(sentAt: string, language: string, zone = AppClock.zone()): string {
  const time = Date.parse(sentAt);
  if (!Number.isFinite(time)) return '';
  try {
    return new Intl.DateTimeFormat(language, { dateStyle: 'long', timeZone: zone }).format(time);
  } catch {
    return new Intl.DateTimeFormat(language, { dateStyle: 'long' }).format(time);
  }
}

/** The quiet note over the canvas while the open world is a gift. */
export function GiftNote({ gift }: { gift: GiftRecord }) {
  const { t } = useTranslation();
  const date = giftDate(gift.sentAt, currentLanguage());
  return (
    <aside className="gift-note">
      <span className="gift-note-from">
        {t('A gift from {{name}}', { name: gift.from })}
        {date && ` · ${date}`}
      </span>
      <span className="gift-note-message">{gift.message}</span>
    </aside>
  );
}
