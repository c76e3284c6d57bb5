import { testHookWanted } from '../surface/surfaceTestHook';
import type { OnlineHub } from './onlineHub';
import type { TogetherSession } from './togetherSession';

declare global {
  interface Window {
    /** Present only when the page was opened with `?test`: the online parts for the browser tests. */
    __ovlaOnline?: OnlineTestHook;
  }
}

export interface OnlineTestHook {
  together(): TogetherSession | null;
  /** Signs in for this run with a token the test service issued (the plain browser cannot sign in). */
  signIn(token: string): void;
}

/** Exposes the online parts as `window.__ovlaOnline` when the page was opened with `?test`; returns the undo. */
export function exposeOnlineForTests(hub: OnlineHub): () => void {
  if (!testHookWanted()) return () => {};
  window.__ovlaOnline = {
    together: () => hub.session,
    signIn: (token) => {
      hub.account.holdForRun(token);
      hub.presentToken();
    },
  };
  return () => {
    delete window.__ovlaOnline;
  };
}
