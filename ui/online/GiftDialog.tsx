import { useState } from 'react';
import { userIdPattern } from '../document/patterns';
import type { LibraryWorld } from '../library/catalogFile';
import { WorldPreview } from '../library/WorldPreview';
import { DialogProblem } from '../common/DialogProblem';
import { ModalFrame } from '../common/ModalFrame';
import { translate } from '../common/i18n';
import { useTranslation } from '../common/i18nReact';
import type { GiftProblem } from './giftClient';
import { maxGiftMessage } from './gifts';

export const maxRecipientLength = 40;

export const giftProblemTexts: Record<GiftProblem, () => string> = {
  unknown: () => translate('No one has that ID.'),
  self: () => translate("You can't give a world to yourself."),
  waiting: () => translate('They have too many gifts waiting. Please try again later.'),
  limit: () => translate("You've given a lot of gifts lately. Please try again later."),
  big: () => translate('That world is too large to give.'),
  empty: () => translate('There is nothing painted in that world yet.'),
  signin: () => translate('Your sign-in has run out. Sign in again in Settings.'),
  offline: () => translate("Couldn't reach Ovla's server. Check your connection and try again."),
  failed: () => translate("The gift couldn't be sent. Please try again later."),
};

/** The problem with a typed recipient, or null when it is a user id. */
export function recipientProblem(text: string): string | null {
  const id = text.trim();
  if (!id) return translate("Enter the ID of the person you're giving it to.");
  return userIdPattern.test(id) ? null : translate(`"{{id}}" isn't a user ID.`, { id: id.slice(0, maxRecipientLength) });
}

export interface GiftDialogProps {
  /** The Library's worlds; null while they are read. */
  worlds: readonly LibraryWorld[] | null;
  /** A world chosen already (from the Library): the dialog starts at the person. */
  chosen?: LibraryWorld;
  /** Sends the gift: nothing on success (the flow closes the dialog), else the problem. */
  onSend: (world: LibraryWorld, to: string, message: string) => Promise<GiftProblem | null>;
  onClose: () => void;
}

type Step = 'world' | 'person' | 'confirm';

/** Gift a World: choose a world, say who it is for, and send it. */
export function GiftDialog({ worlds, chosen, onSend, onClose }: GiftDialogProps) {
  const { t } = useTranslation();
  const [step, setStep] = useState<Step>(chosen ? 'person' : 'world');
  const [world, setWorld] = useState<LibraryWorld | null>(chosen ?? null);
  const [to, setTo] = useState('');
  const [message, setMessage] = useState(() => t('A world for you.'));
  const [problem, setProblem] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const close = () => !sending && onClose();
  const newest = [...(worlds ?? [])].sort((a, b) => b.modified - a.modified);
  /** A step the user moves to starts without the last problem. */
  const go = (next: Step) => {
    setProblem(null);
    setStep(next);
  };

  const send = async () => {
    if (!world || sending) return;
    setSending(true);
    const answer = await onSend(world, to.trim(), message);
    setSending(false);
    if (!answer) return;
    setStep(answer === 'empty' || answer === 'big' ? 'world' : 'person');
    setProblem(giftProblemTexts[answer]());
  };

  const problemLine = <DialogProblem text={problem} />;

  return (
    <ModalFrame labelledBy="gift-title" onEscape={close} onBackdrop={close} className="gift-dialog">
      <h2 id="gift-title">{t('Gift a World')}</h2>
      {step === 'world' && (
        <>
          <p>{t('Choose one of your saved worlds to give.')}</p>
          {newest.length === 0 && worlds !== null ? (
            <p className="dialog-empty">{t('No worlds yet. Save a world and it appears here.')}</p>
          ) : (
            <ul className="gift-worlds" aria-label={t('Worlds')}>
              {newest.map((item) => (
                <li key={item.native}>
                  <button
                    type="button"
                    onClick={() => {
                      setWorld(item);
                      go('person');
                    }}
                  >
                    <WorldPreview file={item.previewFile} version={item.modified} className="gift-preview" />
                    <span>{item.name}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
          {problemLine}
          <div className="dialog-buttons">
            <button type="button" onClick={close}>
              {t('Cancel')}
            </button>
          </div>
        </>
      )}
      {step === 'person' && world && (
        <form
          className="dialog-form"
          onSubmit={(event) => {
            event.preventDefault();
            const wrong = recipientProblem(to);
            if (wrong) setProblem(wrong);
            else go('confirm');
          }}
        >
          <p className="gift-world-name">{world.name}</p>
          <label className="dialog-field">
            <span>{t('Who is it for? Their user ID')}</span>
            <input data-autofocus value={to} maxLength={maxRecipientLength} onChange={(event) => setTo(event.target.value)} />
          </label>
          <label className="dialog-field">
            <span>{t('Message')}</span>
            <textarea rows={3} value={message} maxLength={maxGiftMessage} onChange={(event) => setMessage(event.target.value)} />
          </label>
          {problemLine}
          <div className="dialog-buttons">
            <button type="button" onClick={close}>
              {t('Cancel')}
            </button>
            <button type="button" onClick={() => go('world')}>
              {t('Back')}
            </button>
            <button type="submit">{t('Next')}</button>
          </div>
        </form>
      )}
      {step === 'confirm' && world && (
        <>
          <p>{t('{{name}} will leave your library once {{recipient}} has it.', { name: world.name, recipient: to.trim() })}</p>
          {problemLine}
          <div className="dialog-buttons">
            <button type="button" disabled={sending} onClick={close}>
              {t('Cancel')}
            </button>
            <button type="button" data-autofocus disabled={sending} onClick={() => void send()}>
              {sending ? t('Sending…') : t('Send')}
            </button>
          </div>
        </>
      )}
    </ModalFrame>
  );
}
