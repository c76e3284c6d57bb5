import { useEffect, useRef } from 'react';
import { useTranslation } from '../common/i18nReact';
import { progressPercent } from './progress';
import { stageTexts, type UpdateAction } from './stages';
import type { UpdateView } from './updateController';
import './updates.css';

export interface UpdateDialogProps {
  view: UpdateView;
  actions: Record<UpdateAction, () => void>;
}

/** The modal update dialog; Escape and the backdrop dismiss it except while installing. */
export function UpdateDialog({ view, actions }: UpdateDialogProps) {
  const { t } = useTranslation();
  const last = useRef<HTMLButtonElement>(null);
  const text = stageTexts[view.stage];
  const closable = view.stage !== 'installing';
  const dismiss = actions.dismiss;

  useEffect(() => {
    last.current?.focus();
  }, [view.stage]);

  useEffect(() => {
    if (!closable) return undefined;
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && dismiss();
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [closable, dismiss]);

  const body = text.body(t, view.version);
  const percent = progressPercent(view.progress);
  return (
    <div className="dialog-backdrop" onPointerDown={(e) => closable && e.target === e.currentTarget && dismiss()}>
      <section className="dialog update-dialog" role="dialog" aria-modal="true" aria-labelledby="update-title" data-stage={view.stage}>
        <h2 id="update-title">{text.title(t)}</h2>
        {body && <p>{body}</p>}
        {view.stage === 'offer' && view.notes && <div className="update-notes">{view.notes}</div>}
        {view.stage === 'downloading' && (
          <div
            className="update-progress"
            role="progressbar"
            aria-label={t('Download progress')}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={percent ?? undefined}
            data-indeterminate={percent === null}
          >
            <span style={{ width: percent === null ? undefined : `${percent}%` }} />
          </div>
        )}
        {text.buttons.length > 0 && (
          <div className="dialog-buttons">
            {text.buttons.map((button, index) => (
              <button
                key={button.action}
                type="button"
                ref={index === text.buttons.length - 1 ? last : undefined}
                className="dialog-close"
                onClick={actions[button.action]}
              >
                {button.label(t)}
              </button>
            ))}
          </div>
        )}
      </section>
    </div>
  );
}
