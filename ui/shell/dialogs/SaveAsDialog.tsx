import { useEffect, useRef, useState } from 'react';
import { useTranslation } from '../../common/i18nReact';
import { worldNameFrom } from '../../library/worldNames';
import { ModalFrame } from '../../common/ModalFrame';
import { DialogProblem } from '../../common/DialogProblem';

export interface SaveAsDialogProps {
  /** The proposed name. */
  current: string;
  /** The last problem, as text. */
  problem: string | null;
  onSave: (name: string) => void;
  onClose: () => void;
}

/** Names the world's file on the desktop. */
export function SaveAsDialog({ current, problem, onSave, onClose }: SaveAsDialogProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(current);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.select(), []);
  const name = worldNameFrom(text);
  return (
    <ModalFrame labelledBy="save-as-title" onEscape={onClose} onBackdrop={onClose} className="save-as-dialog">
      <form
        className="dialog-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (name) onSave(name);
        }}
      >
        <h2 id="save-as-title">{t('Save As')}</h2>
        <label className="dialog-field">
          <span>{t('Name of the world')}</span>
          <input ref={field} data-autofocus value={text} maxLength={80} onChange={(event) => setText(event.target.value)} />
        </label>
        <DialogProblem text={problem} />
        <div className="dialog-buttons">
          <button type="button" onClick={onClose}>
            {t('Cancel')}
          </button>
          <button type="submit" disabled={!name}>
            {t('Save')}
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
