import { useState } from 'react';
import { useTranslation } from '../../common/i18nReact';
import { currentLanguage } from '../../common/i18n';
import type { RecoveryCheckpoint } from '../../surface/surfaceTypes';
import { ModalFrame } from '../../common/ModalFrame';

export interface RecoveryDialogProps {
  checkpoint: RecoveryCheckpoint;
  onRecover: () => Promise<void>;
  onDiscard: () => Promise<void>;
}

/** Offers the autosaved world found at start; above every other dialog, closed only by its buttons. */
export function RecoveryDialog({ checkpoint, onRecover, onDiscard }: RecoveryDialogProps) {
  const { t } = useTranslation();
  const [working, setWorking] = useState(false);
  const run = (act: () => Promise<void>) => {
    if (working) return;
    setWorking(true);
    void act().finally(() => setWorking(false));
  };
  const when = new Intl.DateTimeFormat(currentLanguage(), { dateStyle: 'medium', timeStyle: 'short' }).format(checkpoint.savedAt);
  return (
    <ModalFrame labelledBy="recovery-title" role="alertdialog" above className="recovery-dialog">
      <h2 id="recovery-title">{t('Recover your world?')}</h2>
      <p>{t('Ovla found an autosaved world with unsaved changes. Recover it to continue painting.')}</p>
      <p className="dialog-detail">{`${checkpoint.file?.name ?? t('Unsaved world')} · ${when}`}</p>
      <div className="dialog-buttons">
        <button type="button" disabled={working} onClick={() => run(onDiscard)}>
          {t('Discard world')}
        </button>
        <button type="button" data-autofocus disabled={working} onClick={() => run(onRecover)}>
          {t('Recover world')}
        </button>
      </div>
    </ModalFrame>
  );
}
