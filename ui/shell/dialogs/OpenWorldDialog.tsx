import { useTranslation } from '../../common/i18nReact';
import type { SavedWorldEntry } from '../../library/worldFiles';
import { ModalFrame } from '../../common/ModalFrame';

export interface OpenWorldDialogProps {
  worlds: readonly SavedWorldEntry[];
  onOpen: (entry: SavedWorldEntry) => void;
  onClose: () => void;
}

/** The saved worlds of the desktop, to open one. */
export function OpenWorldDialog({ worlds, onOpen, onClose }: OpenWorldDialogProps) {
  const { t } = useTranslation();
  // The system's own locale and time zone.
  const date = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });
  return (
    <ModalFrame labelledBy="open-world-title" onEscape={onClose} onBackdrop={onClose} className="open-world-dialog">
      <h2 id="open-world-title">{t('Open a World')}</h2>
      {worlds.length === 0 ? (
        <p className="dialog-detail">{t('No worlds yet. Save a world and it appears here.')}</p>
      ) : (
        <ul className="world-rows">
          {worlds.map((entry) => (
            <li key={entry.native}>
              <button type="button" className="world-row" onClick={() => onOpen(entry)}>
                <span className="world-row-name">{entry.name}</span>
                {entry.modified > 0 && <span className="dialog-detail">{date.format(entry.modified)}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="dialog-buttons">
        <button type="button" onClick={onClose}>
          {t('Cancel')}
        </button>
      </div>
    </ModalFrame>
  );
}
