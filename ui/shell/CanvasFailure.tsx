import { useTranslation } from '../common/i18nReact';

/** Shown when the painting canvas could not start; "Try again" reloads the page. */
export function CanvasFailure({ reload = () => window.location.reload() }: { reload?: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="canvas-failure" role="alert">
      <p>{t("Couldn't open the canvas.")}</p>
      <button type="button" onClick={reload}>
        {t('Try again')}
      </button>
    </div>
  );
}
