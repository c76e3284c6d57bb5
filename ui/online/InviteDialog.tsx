import { useId, useState } from 'react';
import { userIdPattern } from '../document/patterns';
import { DialogProblem } from '../common/DialogProblem';
import { ModalFrame } from '../common/ModalFrame';
import { translate } from '../common/i18n';
import { useTranslation } from '../common/i18nReact';

/** The most people one invitation may name. */
export const mostInvited = 8;
const maxInviteText = 400;
const shownIdLength = 40;

/** The ids typed, split on blanks, commas and semicolons, each once; or the problem with them. */
export function readInvitees(text: string): { ids: string[] } | { problem: string } {
  const ids = [...new Set(text.split(/[\s,;]+/).filter(Boolean))];
  if (ids.length === 0) return { problem: translate('Enter the user ID of someone to invite.') };
  if (ids.length > mostInvited) return { problem: translate('You can invite up to {{most}} people at a time.', { most: mostInvited }) };
  const bad = ids.find((id) => !userIdPattern.test(id));
  if (bad !== undefined) return { problem: translate(`"{{id}}" isn't a user ID.`, { id: bad.slice(0, shownIdLength) }) };
  return { ids };
}

const statusTexts: Record<string, () => string> = {
  sent: () => translate('Invited'),
  'not-found': () => translate('No one has that ID'),
  offline: () => translate("Isn't in Ovla right now"),
  'already-in': () => translate('Is already in the world'),
  busy: () => translate('Is painting with someone else'),
  full: () => translate('The world is full'),
  declined: () => translate('Said not now'),
  failed: () => translate("Couldn't be invited. Please try again later."),
};

/** An invitation status as the results list shows it; one it does not know, unchanged. */
export const inviteStatusText = (status: string) => (Object.hasOwn(statusTexts, status) ? statusTexts[status]() : status);

export interface InviteDialogProps {
  /** The phase is `starting`: the world is being shared. */
  sharing: boolean;
  results: ReadonlyMap<string, string>;
  /** The session's error text, shown when the form has no problem of its own. */
  error: string | null;
  onInvite: (ids: string[]) => void;
  onClose: () => void;
}

/** Invite Others: user ids typed, invited into the user's world, and each one's answer. */
export function InviteDialog({ sharing, results, error, onInvite, onClose }: InviteDialogProps) {
  const { t } = useTranslation();
  const title = useId();
  const [text, setText] = useState('');
  const [problem, setProblem] = useState<string | null>(null);
  const invite = () => {
    const read = readInvitees(text);
    if ('problem' in read) return setProblem(read.problem);
    setProblem(null);
    onInvite(read.ids);
  };
  return (
    <ModalFrame labelledBy={title} onEscape={onClose} onBackdrop={onClose} className="invite-dialog">
      <h2 id={title}>{t('Invite Others')}</h2>
      <p>
        {t(
          'Enter the user ID of each person, and they are invited into your world to paint with you. They need to be in Ovla to get the invitation.',
        )}
      </p>
      <form
        className="dialog-form"
        onSubmit={(event) => {
          event.preventDefault();
          invite();
        }}
      >
        <label className="dialog-field">
          <span>{t('User IDs')}</span>
          <textarea
            data-autofocus
            rows={2}
            maxLength={maxInviteText}
            placeholder="river_fox, mei.lin"
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
        </label>
        <DialogProblem text={problem ?? error} />
        {results.size > 0 && (
          <ul className="invite-results" aria-label={t('Invitations')}>
            {[...results].map(([id, status]) => (
              <li key={id} data-status={status}>
                <span>{id}</span> <span className="invite-status">{inviteStatusText(status)}</span>
              </li>
            ))}
          </ul>
        )}
        <div className="dialog-buttons">
          <button type="button" onClick={onClose}>
            {t('Close')}
          </button>
          <button type="submit" disabled={sharing}>
            {sharing ? t('Sharing…') : t('Invite')}
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
