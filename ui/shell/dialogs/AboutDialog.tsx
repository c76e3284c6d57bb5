import { useTranslation } from '../../common/i18nReact';
import { appVersion } from '../version';
import { ModalFrame } from '../../common/ModalFrame';

/** Help > About Ovla. */
export function AboutDialog({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <ModalFrame labelledBy="about-title" onEscape={onClose} onBackdrop={onClose} className="about-dialog">
      <img src="/ovla.svg" alt="" width={56} height={56} />
      <h2 id="about-title">Ovla</h2>
      <p>{t('Version {{version}}', { version: appVersion })}</p>
      <p>{`${t('A magical painting playground.')} ${t('Your brush strokes become living creations in worlds that are alive.')}`}</p>
      <p className="dialog-detail">{t('© The Ovla makers. All rights reserved.')}</p>
      <button type="button" data-autofocus className="dialog-close" onClick={onClose}>
        {t('Close')}
      </button>
    </ModalFrame>
  );
}
