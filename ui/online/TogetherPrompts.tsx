import { useTranslation } from '../common/i18nReact';
import { AskDialog } from './AskDialog';
import type { ClearAsk, Invitation } from './togetherSession';

export interface InvitationPromptProps {
  invitation: Invitation;
  onDecline: () => void;
  /** Joins through the root's unsaved-world guard. */
  onJoin: () => void;
}

/** Someone invited the user to paint in their world. */
export function InvitationPrompt({ invitation, onDecline, onJoin }: InvitationPromptProps) {
  const { t } = useTranslation();
  return (
    <AskDialog
      title={t('Paint together?')}
      text={t('{{name}} invited you to paint together in their world. Joining replaces what is on your canvas with theirs.', {
        name: invitation.from,
      })}
      no={t('Not now')}
      yes={t('Join')}
      onAnswer={(yes) => (yes ? onJoin() : onDecline())}
    />
  );
}

export interface ClearPromptProps {
  ask: ClearAsk;
  onAnswer: (yes: boolean) => void;
}

/** Another painter asks everyone to clear the world. */
export function ClearPrompt({ ask, onAnswer }: ClearPromptProps) {
  const { t } = useTranslation();
  return (
    <AskDialog
      title={t('Clear the world?')}
      text={t('{{name}} would like to clear the world. It is cleared only if everyone agrees, and {{name}} can bring it back with undo.', {
        name: ask.by,
      })}
      no={t('Keep')}
      yes={t('Agree')}
      onAnswer={onAnswer}
    />
  );
}
