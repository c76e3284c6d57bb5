// Signing in and out from Settings, and giving a world: the root component's online flows.
import type { LibraryWorld } from '../library/catalogFile';
import type { GiftProblem } from '../online/giftClient';
import { giveWorld } from '../online/gifts';
import type { OnlineHub } from '../online/onlineHub';
import { translate } from './i18n';
import type { WorldFlows } from './worldFlows';

/** The Gift a World dialog: the world chosen already, if any. */
export interface GiftDialogState {
  readonly chosen?: LibraryWorld;
}

export interface OnlineFlowShell {
  notice(text: string, hold?: boolean): void;
  showGift(state: GiftDialogState | null): void;
}

export function createOnlineFlows(hub: OnlineHub, worlds: Pick<WorldFlows, 'saveIfOpen' | 'worldGiven'>, shell: OnlineFlowShell) {
  const { account } = hub;

  /** Settings' Sign in: pressed again while it runs, it cancels. True once signed in. */
  async function signIn(): Promise<boolean> {
    if (account.signingIn) {
      account.cancelSignIn();
      return false;
    }
    shell.notice(translate('Finish signing in in your browser'), true);
    const signing = account.signIn();
    hub.changed();
    const result = await signing;
    hub.changed();
    if (!result.ok) {
      if (result.reason !== 'cancelled') shell.notice(result.message);
      return false;
    }
    shell.notice(translate('Signed in as {{name}}', { name: result.user }));
    void hub.runGifts();
    hub.presentToken();
    return true;
  }

  async function signOut(): Promise<void> {
    await account.signOut();
    hub.signedOut();
    shell.notice(translate('Signed out'));
  }

  /** Share > Gift a World… or the Library's gift action: signs in first when no token is held. */
  async function gift(chosen?: LibraryWorld): Promise<void> {
    if (!account.token() && !(await signIn())) return;
    shell.showGift(chosen ? { chosen } : {});
  }

  /** The dialog's Send: nothing once given (the dialog closes), else the problem for the dialog. */
  async function sendGift(world: LibraryWorld, to: string, message: string): Promise<GiftProblem | null> {
    if (!(await worlds.saveIfOpen(world.native))) return 'failed';
    const answer = await giveWorld(hub.gifts, hub.files, { world, to, message, self: hub.user() });
    if (!answer.ok) return answer.problem;
    shell.showGift(null);
    await worlds.worldGiven(world.native);
    const names = { name: world.name, recipient: to.trim() };
    shell.notice(
      answer.moved
        ? translate('Gave {{name}} to {{recipient}}', names)
        : translate("Gave {{name}} to {{recipient}}, but it couldn't be moved out of your Library", names),
    );
    void hub.runGifts();
    return null;
  }

  return { signIn, signOut, gift, sendGift };
}

export type OnlineFlows = ReturnType<typeof createOnlineFlows>;
