// Signing in and out from Settings, and giving a world: the root component's online flows.
import type { LibraryWorld } from '../library/catalogFile';
import type { GiftProblem } from '../online/giftClient';
import { giveWorld } from '../online/gifts';
import type { OnlineHub } from '../online/onlineHub';
import { translate } from '../common/i18n';
import type { WorldFlows } from './worldFlows';

/** The Gift a World dialog: the world chosen already, if any. */
export interface GiftDialogState {
  readonly chosen?: LibraryWorld;
}

export interface OnlineFlowShell {
  /** Shows the window's notice; answers its id. */
  notice(text: string, hold?: boolean): number;
  /** Removes the notice of that id while it is still the one shown. */
  clearNotice(id: number): void;
  showGift(state: GiftDialogState | null): void;
  showInvite(open: boolean): void;
  /** The history scope of the world on the canvas, or null without one. */
  scope(): number | null;
}

type WorldPart = Pick<WorldFlows, 'saveIfOpen' | 'worldGiven' | 'guardUnsaved' | 'openLibraryWorld' | 'openFile'>;

export function createOnlineFlows(hub: OnlineHub, worlds: WorldPart, shell: OnlineFlowShell) {
  const { account } = hub;

  /** Settings' Sign in: pressed again while it runs, it cancels. True once signed in. */
  async function signIn(): Promise<boolean> {
    if (account.signingIn) {
      account.cancelSignIn();
      return false;
    }
    const waiting = shell.notice(translate('Finish signing in in your browser'), true);
    const signing = account.signIn();
    hub.changed();
    const result = await signing;
    hub.changed();
    // The browser is no longer waited for, however the sign-in ended.
    shell.clearNotice(waiting);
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

  /** Share > Paint Together > Invite Others…: signs in first; with a scope, only while that world is still open. */
  async function invite(scope?: number): Promise<void> {
    if (!account.token() && !(await signIn())) return;
    if (!hub.session || (scope !== undefined && shell.scope() !== scope)) return;
    shell.showInvite(true);
  }

  /** The Library's Paint Together: the world opens, then the invite flow runs for it. */
  function paintTogether(world: LibraryWorld): void {
    worlds.openLibraryWorld(world, (scope) => void invite(scope));
  }

  /**
   * The invitation prompt's Join: past the unsaved-world question, then accepted. The open file
   * goes at once, so a Save before the shared world arrives cannot write into it.
   */
  function join(): void {
    worlds.guardUnsaved('joining', () => {
      worlds.openFile.set(null);
      void hub.session?.accept();
    });
  }

  return { signIn, signOut, gift, sendGift, invite, paintTogether, join };
}

export type OnlineFlows = ReturnType<typeof createOnlineFlows>;
