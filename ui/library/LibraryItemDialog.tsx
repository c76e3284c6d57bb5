import { useEffect, useRef, useState } from 'react';
import { useTranslation } from '../common/i18nReact';
import { ModalFrame } from '../common/ModalFrame';
import { isWorldItem, type ItemChangeMode, type LibraryItem } from './libraryOperations';
import { worldNameFrom } from './worldNames';
import { DialogProblem } from '../common/DialogProblem';

export interface LibraryItemDialogProps {
  mode: ItemChangeMode;
  item: LibraryItem;
  name: string;
  /** Applies the change with the cleaned name: a problem text keeps the dialog open; a throw shows the retry text. */
  onConfirm: (name: string) => Promise<string | null>;
  onClose: () => void;
}

/** Renames or deletes one Library item. */
export function LibraryItemDialog({ mode, item, name, onConfirm, onClose }: LibraryItemDialogProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(name);
  const [working, setWorking] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.select(), []);
  const cleaned = worldNameFrom(text);
  const renaming = mode === 'rename';
  const close = () => !working && onClose();

  const confirm = async () => {
    if (working || (renaming && !cleaned)) return;
    setWorking(true);
    setProblem(null);
    try {
      const answer = await onConfirm(cleaned);
      if (answer === null) {
        onClose();
        return;
      }
      setProblem(answer);
    } catch {
      setProblem(t("Couldn't update that Library item. Please try again."));
    }
    setWorking(false);
  };

  return (
    <ModalFrame labelledBy="library-item-title" onEscape={close} onBackdrop={close} className="library-item-dialog">
      <form
        className="dialog-form"
        onSubmit={(event) => {
          event.preventDefault();
          void confirm();
        }}
      >
        <h2 id="library-item-title">{renaming ? t('Rename') : t('Delete {{name}}?', { name })}</h2>
        {renaming ? (
          <label className="dialog-field">
            <span>{t('Name')}</span>
            <input ref={field} data-autofocus value={text} maxLength={80} onChange={(event) => setText(event.target.value)} />
          </label>
        ) : (
          <p>
            {isWorldItem(item)
              ? t('This permanently deletes the saved item. An open world stays on the canvas and can be saved again.')
              : t('This permanently deletes the saved item.')}
          </p>
        )}
        <DialogProblem text={problem} />
        <div className="dialog-buttons">
          <button type="button" onClick={close} data-autofocus={renaming ? undefined : true}>
            {t('Cancel')}
          </button>
          <button type="submit" disabled={working || (renaming && !cleaned)}>
            {renaming ? t('Rename') : t('Delete')}
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
