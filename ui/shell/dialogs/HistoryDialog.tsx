import { useState } from 'react';
import { useTranslation } from '../../common/i18nReact';
import type { HistoryEntry } from '../../document/paintingEngine';
import { historyStepLabel } from '../historyStepLabel';
import type { HistoryEdit } from '../surfaceState';
import { ModalFrame } from '../../common/ModalFrame';

export interface HistoryDialogProps {
  history: readonly HistoryEntry[];
  /** Painting together: the steps cannot be edited here. */
  locked: boolean;
  onEdit: (kind: HistoryEdit, ids?: readonly number[]) => void;
  onClose: () => void;
}

/** Ctrl/Cmd+Z and Ctrl/Cmd+Y do nothing inside the dialog. */
const historyKey = (event: React.KeyboardEvent) => (event.ctrlKey || event.metaKey) && /^[zy]$/i.test(event.key);

/** Edit > History…: the session's steps, newest first, to undo or restore a selection. */
export function HistoryDialog({ history, locked, onEdit, onClose }: HistoryDialogProps) {
  const { t } = useTranslation();
  // Kept by step id across changes; what counts as applied is read from the current list.
  const [selected, setSelected] = useState<ReadonlySet<number>>(new Set());
  const steps = [...history].sort((a, b) => b.id - a.id);
  const chosen = steps.filter((step) => selected.has(step.id));
  const toUndo = chosen.filter((step) => step.applied).map((step) => step.id);
  const toRedo = chosen.filter((step) => !step.applied).map((step) => step.id);
  const flip = (id: number) =>
    setSelected((set) => {
      const next = new Set(set);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  return (
    <ModalFrame labelledBy="history-title" onEscape={onClose} onBackdrop={onClose} swallow={historyKey} className="history-dialog">
      <h2 id="history-title">{t('History')}</h2>
      <p className="dialog-detail">{t('Edits from this session. Select steps to undo or restore. History is not saved with the world.')}</p>
      {locked && <p className="dialog-detail">{t('While painting together, use Undo and Redo to change your own last step.')}</p>}
      {steps.length === 0 ? (
        <p className="dialog-detail">{t('No edits in this session yet.')}</p>
      ) : (
        <ul className="history-steps" aria-label={t('Editing steps')}>
          {steps.map((step) => (
            <li key={step.id} data-applied={step.applied}>
              <input
                type="checkbox"
                aria-label={t('Select step {{number}}', { number: step.id })}
                checked={selected.has(step.id)}
                disabled={locked}
                onChange={() => flip(step.id)}
              />
              <span className="history-step-id">{step.id}</span>
              <span className="history-step-label">{historyStepLabel(step)}</span>
              <span className="dialog-detail">{step.applied ? t('Applied') : t('Undone')}</span>
            </li>
          ))}
        </ul>
      )}
      <div className="dialog-buttons">
        <button type="button" disabled={locked || toUndo.length === 0} onClick={() => onEdit('undo', toUndo)}>
          {t('Undo selected')}
        </button>
        <button type="button" disabled={locked || toRedo.length === 0} onClick={() => onEdit('redo', toRedo)}>
          {t('Restore selected')}
        </button>
        <button type="button" disabled={locked || !steps.some((s) => s.applied)} onClick={() => onEdit('undo-all')}>
          {t('Undo all')}
        </button>
        <button type="button" disabled={locked || !steps.some((s) => !s.applied)} onClick={() => onEdit('redo-all')}>
          {t('Redo all')}
        </button>
        <button type="button" data-autofocus onClick={onClose}>
          {t('Close')}
        </button>
      </div>
    </ModalFrame>
  );
}
