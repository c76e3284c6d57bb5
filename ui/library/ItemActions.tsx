import { translateInContext } from '../common/i18n';
import { useTranslation } from '../common/i18nReact';

export type ItemAction = 'open' | 'download' | 'rename' | 'delete';

/** Line drawings on a 24-unit grid: an arrow leaving a box, an arrow into a tray, a pencil, a bin. */
const iconPaths: Record<ItemAction, readonly string[]> = {
  open: ['M14 4h6v6', 'M20 4l-9 9', 'M18 14v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5'],
  download: ['M12 4v11', 'M7.5 10.5L12 15l4.5-4.5', 'M4 15v4a1 1 0 0 0 1 1h14a1 1 0 0 0 1-1v-4'],
  rename: ['M4 20h4L19 9l-4-4L4 16z', 'M13.5 6.5l4 4'],
  delete: ['M4 7h16', 'M9 7V4.5h6V7', 'M6.5 7l1 12.5a1 1 0 0 0 1 .9h7a1 1 0 0 0 1-.9l1-12.5', 'M10 11v6', 'M14 11v6'],
};

export function ActionIcon({ action }: { action: ItemAction }) {
  return (
    <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.6">
      {iconPaths[action].map((d) => (
        <path key={d} d={d} strokeLinecap="round" strokeLinejoin="round" />
      ))}
    </svg>
  );
}

/** The four icon buttons under a Library card. */
export function ItemActions({ onAction }: { onAction: (action: ItemAction) => void }) {
  const { t } = useTranslation();
  const labels: Record<ItemAction, string> = {
    open: translateInContext('library', 'Open'),
    download: t('Download'),
    rename: t('Rename'),
    delete: t('Delete'),
  };
  return (
    <div className="item-actions" role="group" aria-label={t('Item actions')}>
      {(Object.keys(labels) as ItemAction[]).map((action) => (
        <button
          key={action}
          type="button"
          className="item-action"
          aria-label={labels[action]}
          title={labels[action]}
          onClick={() => onAction(action)}
        >
          <ActionIcon action={action} />
        </button>
      ))}
    </div>
  );
}
