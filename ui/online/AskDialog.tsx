import { useId } from 'react';
import { ModalFrame } from '../common/ModalFrame';

export interface AskDialogProps {
  title: string;
  text: string;
  no: string;
  yes: string;
  onAnswer: (yes: boolean) => void;
}

/** A small question that must be answered: the yes button takes the focus, Escape means no. */
export function AskDialog({ title, text, no, yes, onAnswer }: AskDialogProps) {
  const id = useId();
  return (
    <ModalFrame labelledBy={id} role="alertdialog" onEscape={() => onAnswer(false)} className="ask-dialog">
      <h2 id={id}>{title}</h2>
      <p>{text}</p>
      <div className="dialog-buttons">
        <button type="button" onClick={() => onAnswer(false)}>
          {no}
        </button>
        <button type="button" data-autofocus onClick={() => onAnswer(true)}>
          {yes}
        </button>
      </div>
    </ModalFrame>
  );
}
