import { useEffect, useRef, useState, type RefObject } from 'react';
import { useTranslation } from '../common/i18nReact';
import type { HistoryEntry } from '../document/paintingEngine';
import { historyStepLabel } from './historyStepLabel';
import { translate } from '../common/i18n';

export interface HistoryStepMenuProps {
  direction: 'undo' | 'redo';
  history: readonly HistoryEntry[];
  /** The panel is not ready, or painting together locks the steps. */
  disabled: boolean;
  /** The Undo or Redo button, which Escape gives the focus back to. */
  owner: RefObject<HTMLButtonElement | null>;
  /** Undoes or redoes down to the step. */
  onChoose: (direction: 'undo' | 'redo', id: number) => void;
}

const texts = {
  undo: { arrow: () => translate('Undo a historical step'), list: () => translate('Undo history') },
  redo: { arrow: () => translate('Redo a historical step'), list: () => translate('Redo history') },
} as const;

/** The drop-down beside Undo or Redo: the steps it can reach, newest first. */
export function HistoryStepMenu({ direction, history, disabled, owner, onChoose }: HistoryStepMenuProps) {
  useTranslation();
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const steps = history.filter((step) => step.applied === (direction === 'undo')).sort((a, b) => b.id - a.id);
  const off = disabled || steps.length === 0;

  useEffect(() => {
    if (!open) return undefined;
    const away = (event: PointerEvent) => !box.current?.contains(event.target as Node) && setOpen(false);
    window.addEventListener('pointerdown', away);
    return () => window.removeEventListener('pointerdown', away);
  }, [open]);
  useEffect(() => {
    if (off) setOpen(false);
  }, [off]);

  return (
    <div
      className="history-step-menu"
      ref={box}
      onKeyDown={(event) => {
        if (event.key !== 'Escape' || !open) return;
        event.stopPropagation();
        setOpen(false);
        owner.current?.focus();
      }}
    >
      <button
        type="button"
        className="history-arrow"
        aria-label={texts[direction].arrow()}
        title={texts[direction].arrow()}
        aria-haspopup="listbox"
        aria-expanded={open}
        disabled={off}
        onClick={() => setOpen(!open)}
      >
        ▾
      </button>
      {open && (
        <ul className="history-step-list" role="listbox" aria-label={texts[direction].list()}>
          {steps.map((step) => (
            <li key={step.id} role="option" aria-selected={false}>
              <button
                type="button"
                onClick={() => {
                  setOpen(false);
                  onChoose(direction, step.id);
                }}
              >
                <span className="history-step-id">{step.id}</span> {historyStepLabel(step)}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
