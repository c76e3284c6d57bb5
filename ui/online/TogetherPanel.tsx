import { useTranslation } from '../common/i18nReact';

export interface TogetherPanelProps {
  user: string | null;
  host: string | null;
  participants: readonly string[];
  joining: boolean;
  onRemove: (user: string) => void;
  onLeave: () => void;
}

/** The painters of the shared world, over the canvas at the top right. */
export function TogetherPanel({ user, host, participants, joining, onRemove, onLeave }: TogetherPanelProps) {
  const { t } = useTranslation();
  const hosting = user !== null && host === user;
  return (
    <aside className="together-panel" aria-label={t('Painting together')}>
      <h2>{joining ? t('Painting together (arriving…)') : t('Painting together')}</h2>
      <ul>
        {participants.map((person) => (
          <li key={person}>
            <span>
              {person === user ? t('{{name}} (you)', { name: person }) : person}
              {person === host && t(' · host')}
            </span>
            {hosting && person !== user && (
              <button type="button" aria-label={t('Remove {{name}}', { name: person })} onClick={() => onRemove(person)}>
                {t('Remove')}
              </button>
            )}
          </li>
        ))}
      </ul>
      <button type="button" onClick={onLeave}>
        {t('Leave world')}
      </button>
    </aside>
  );
}
