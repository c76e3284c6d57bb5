import { useEffect, useRef, useState } from 'react';
import { ModalFrame } from '../common/ModalFrame';
import { useTranslation } from '../common/i18nReact';
import { reportLimits, sendReport, systemDescription, type ReportForm, type ReportKind } from './reports';
import { DialogProblem } from '../common/DialogProblem';

type ReportState = 'editing' | 'sending' | 'sent';

export interface ReportDialogProps {
  kind: ReportKind;
  version: string;
  onClose: () => void;
  /** The request function (tests give their own). */
  send?: typeof sendReport;
}

/** Report an Issue or Request a Feature: the form, then the thanks. */
export function ReportDialog({ kind, version, onClose, send = sendReport }: ReportDialogProps) {
  const { t } = useTranslation();
  const [form, setForm] = useState<ReportForm>({ title: '', description: '', email: '' });
  const [website, setWebsite] = useState('');
  const [state, setState] = useState<ReportState>('editing');
  const [problem, setProblem] = useState<string | null>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (state === 'sent') closeButton.current?.focus();
  }, [state]);
  const field = (key: keyof ReportForm) => (event: { target: { value: string } }) => setForm((f) => ({ ...f, [key]: event.target.value }));

  const submit = async () => {
    if (state !== 'editing') return;
    setState('sending');
    const answer = await send(kind, form, version, website);
    if (answer.ok) {
      setState('sent');
      return;
    }
    setProblem(answer.error);
    setState('editing');
  };

  const heading = kind === 'bug' ? t('Report an Issue') : t('Request a Feature');
  return (
    <ModalFrame labelledBy="report-title" onEscape={onClose} onBackdrop={onClose} className="report-dialog">
      <h2 id="report-title">{heading}</h2>
      {state === 'sent' ? (
        <>
          <p role="status">{kind === 'bug' ? t('Thank you. Your report was sent.') : t('Thank you. Your request was sent.')}</p>
          <div className="dialog-buttons">
            <button type="button" ref={closeButton} onClick={onClose}>
              {t('Close')}
            </button>
          </div>
        </>
      ) : (
        <form
          className="dialog-form"
          onSubmit={(event) => {
            event.preventDefault();
            void submit();
          }}
        >
          <label className="dialog-field">
            <span>{t('Title')}</span>
            <input
              data-autofocus
              value={form.title}
              maxLength={reportLimits.title}
              placeholder={kind === 'bug' ? t('A short summary') : t('A short name for your idea')}
              onChange={field('title')}
            />
          </label>
          <label className="dialog-field">
            <span>{kind === 'bug' ? t('What happened?') : t('What would you like Ovla to do?')}</span>
            <textarea
              rows={5}
              value={form.description}
              maxLength={reportLimits.description}
              placeholder={
                kind === 'bug'
                  ? t('What you were doing, what you expected, and what happened instead')
                  : t('Describe the idea and what it would let you make')
              }
              onChange={field('description')}
            />
          </label>
          <label className="dialog-field">
            <span>{t('Email (optional)')}</span>
            <input
              type="email"
              value={form.email}
              maxLength={reportLimits.email}
              placeholder={t('So we can reply if we need to know more')}
              onChange={field('email')}
            />
          </label>
          {/* Left empty by people: a form that fills it is not one. */}
          <label className="report-website" aria-hidden="true">
            <span>{t('Website')}</span>
            <input tabIndex={-1} autoComplete="off" value={website} onChange={(event) => setWebsite(event.target.value)} />
          </label>
          <p className="dialog-note">
            {t('Sent with it: Ovla {{version}} and your system ({{system}}). Only the Ovla team sees it.', {
              version,
              system: systemDescription(),
            })}
          </p>
          <DialogProblem text={problem} />
          <div className="dialog-buttons">
            <button type="button" onClick={onClose}>
              {t('Cancel')}
            </button>
            <button type="submit" disabled={state === 'sending'}>
              {state === 'sending' ? t('Sending…') : t('Send')}
            </button>
          </div>
        </form>
      )}
    </ModalFrame>
  );
}
