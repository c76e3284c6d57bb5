import { useState } from 'react';
import { useTranslation } from '../../common/i18nReact';
import type { UnsavedAnswer } from '../worldFlows';
import { ModalFrame } from '../../common/ModalFrame';

export interface UnsavedChangesDialogProps {
  /** Why the world would be replaced or closed, as one sentence. */
  what: string;
  /** Save and Don't Save close the dialog only once they succeed. */
  onAnswer: (answer: UnsavedAnswer) => Promise<void>;
}

/** "Save this world first?" before an action that replaces or closes the world. */
export function UnsavedChangesDialog({ what, onAnswer }: UnsavedChangesDialogProps) {
  const { t } = useTranslation();
  const [working, setWorking] = useState(false);
  const answer = (choice: UnsavedAnswer) => {
    if (working) return;
    setWorking(true);
    void onAnswer(choice).finally(() => setWorking(false));
  };
  const cancel = () => answer('cancel');
  return (
    <ModalFrame labelledBy="unsaved-title" role="alertdialog" onEscape={cancel} onBackdrop={cancel} className="unsaved-dialog">
      <h2 id="unsaved-title">{t('Save this world first?')}</h2>
      <p>{t('{{what}}, and it has changes that have not been saved.', { what })}</p>
      <div className="dialog-buttons">
        <button type="button" data-autofocus disabled={working} onClick={() => answer('save')}>
          {t('Save')}
        </button>
        <button type="button" disabled={working} onClick={() => answer('dont-save')}>
          {t("Don't Save")}
        </button>
        <button type="button" onClick={cancel}>
          {t('Cancel')}
        </button>
      </div>
    </ModalFrame>
  );
}
