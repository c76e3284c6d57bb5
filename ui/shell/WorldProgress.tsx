import { useTranslation } from '../common/i18nReact';

/** While the views of a large world are being made: how far along, as a bar with its percentage. */
export function WorldProgress({ share }: { share: number | null }) {
  const { t } = useTranslation();
  if (share === null) return null;
  const percent = Math.round(share * 100);
  return (
    <div
      className="world-progress"
      role="progressbar"
      aria-label={t('Drawing the world')}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
    >
      <span>{t('Drawing the world… {{percent}}%', { percent })}</span>
      <span className="world-progress-track" aria-hidden="true">
        <span className="world-progress-done" style={{ width: `${percent}%` }} />
      </span>
    </div>
  );
}
