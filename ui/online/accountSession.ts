import { AppClock } from '../document/appClock';
import { isUserId } from '../document/patterns';
import { invoke, isDesktopApp } from '../desktop/core';
import { translate } from '../common/i18n';
import { carriesSecrets, serviceAddresses, serviceBaseUrl } from './serviceBase';
import { callService, isObject, isSuccess, pageFetch, type ServiceFetch } from './serviceRequest';

export type SignInReason = 'failed' | 'cancelled' | 'timed-out' | 'refused' | 'unavailable';

export type SignInResult =
  | { readonly ok: true; readonly token: string; readonly user: string }
  | { readonly ok: false; readonly reason: SignInReason; readonly message: string };

/** What a sign-in uses, passed in as one record so that tests can run it on a fake clock. */
export interface SignInEnvironment {
  openBrowser(url: string): Promise<boolean>;
  request: ServiceFetch;
  /** Waits `ms`; ends early when the signal aborts. */
  sleep(ms: number, signal: AbortSignal): Promise<void>;
  now(): number;
}

export const signInDeadline = 300_000;
const requestLimit = 15_000;
/** The longest token a sign-in answer may carry. */
const maxAnswerToken = 2000;
/** The credential store keeps at most this many UTF-16 code units. */
export const maxStoredToken = 1280;

/** The wait between polls: the service's interval in ms when above 2 s, at most 30 s. */
export function pollInterval(interval: unknown): number {
  const ms = typeof interval === 'number' && Number.isFinite(interval) ? interval * 1000 : 0;
  return ms > 2000 ? Math.min(30_000, ms) : 2000;
}

const failure = (reason: SignInReason, message: string): SignInResult => ({ ok: false, reason, message });
const texts = {
  cancelled: () => failure('cancelled', translate('Signing in was cancelled.')),
  unreachable: () => failure('failed', translate("Couldn't reach Ovla World. Check your connection and try again.")),
  notStarted: () => failure('failed', translate("Ovla World didn't start a sign-in. Please try again.")),
  noBrowser: () => failure('failed', translate("Ovla couldn't open your browser.")),
  tooLong: () => failure('timed-out', translate('Signing in took too long, so Ovla stopped waiting.')),
  refused: () => failure('refused', translate('Signing in was turned down in the browser.')),
  expired: () => failure('timed-out', translate('That sign-in ran out of time. Please try again.')),
  notSignedIn: () => failure('failed', translate("Ovla World didn't sign you in. Please try again.")),
  unkept: () => failure('failed', translate("Ovla couldn't keep your sign-in safely on this computer. Please try again.")),
  unavailable: () => failure('unavailable', translate('Signing in works in the desktop app.')),
};

const sameOrigin = (a: string, b: string) => {
  try {
    return new URL(a).origin === new URL(b).origin;
  } catch {
    return false;
  }
};

/** The service's own sign-in page over http(s), and nothing else, goes to the browser. */
const isSignInPage = (url: string, api: string) => sameOrigin(url, api) && /^https?:$/.test(new URL(url).protocol);

function readStart(status: number, body: unknown, api: string): { url: string; id: string; wait: number } | null {
  if (!isSuccess(status) || !isObject(body)) return null;
  const { url, id, interval } = body;
  if (typeof url !== 'string' || typeof id !== 'string' || id.length < 1 || id.length > 512) return null;
  return isSignInPage(url, api) ? { url, id, wait: pollInterval(interval) } : null;
}

function readSignedIn(body: unknown): { token: string; user: string } | null {
  if (!isObject(body)) return null;
  const { token, user } = body;
  if (typeof token !== 'string' || token.length < 1 || token.length > maxAnswerToken || !isUserId(user)) return null;
  return { token, user };
}

/** Signs in through the system browser: start, open the service's page, poll until it answers. */
export async function browserSignIn(env: SignInEnvironment, api: string, signal: AbortSignal): Promise<SignInResult> {
  if (!carriesSecrets(api)) return texts.unreachable();
  let start;
  try {
    const answer = await callService(env.request, `${api}/sign-in/start`, {
      method: 'POST',
      body: { client: 'ovla' },
      within: requestLimit,
      signal,
    });
    start = readStart(answer.status, answer.body, api);
  } catch {
    return signal.aborted ? texts.cancelled() : texts.unreachable();
  }
  if (!start) return texts.notStarted();
  if (!(await env.openBrowser(start.url).catch(() => false))) return texts.noBrowser();
  const deadline = env.now() + signInDeadline;
  while (!signal.aborted) {
    await env.sleep(start.wait, signal);
    if (signal.aborted) break;
    if (env.now() > deadline) return texts.tooLong();
    let answer;
    try {
      answer = await callService(env.request, `${api}/sign-in/poll`, {
        method: 'POST',
        body: { id: start.id },
        within: requestLimit,
        signal,
      });
    } catch {
      continue;
    }
    if (answer.status === 202) continue;
    if (answer.status === 403) return texts.refused();
    if (answer.status === 404 || answer.status === 410) return texts.expired();
    const signedIn = isSuccess(answer.status) ? readSignedIn(answer.body) : null;
    return signedIn ? { ok: true, ...signedIn } : texts.notSignedIn();
  }
  return texts.cancelled();
}

/** Tells the service to forget a token; true when it answered with success. */
export async function revokeToken(token: string, api: string, request: ServiceFetch = pageFetch): Promise<boolean> {
  if (!carriesSecrets(api)) return false;
  try {
    const answer = await callService(request, `${api}/token/revoke`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}` },
      within: requestLimit,
    });
    return isSuccess(answer.status);
  } catch {
    return false;
  }
}

/** A wait that ends early, without throwing, when the signal aborts. */
export function abortableSleep(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const done = () => {
      clearTimeout(timer);
      signal.removeEventListener('abort', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal.addEventListener('abort', done);
  });
}

/** The credential store of the desktop shell; its failures count as nothing kept. */
export const tokenStore = {
  load: () => invoke<string | null>('account_token_load').catch(() => null),
  save: (token: string) => invoke<null>('account_token_save', { token }),
  delete: () => invoke<null>('account_token_delete').catch(() => null),
};

export type TokenStore = typeof tokenStore;

export interface AccountOptions {
  readonly environment: SignInEnvironment;
  readonly api?: string;
  readonly store?: TokenStore;
  readonly available?: () => boolean;
}

/** The page's account: the token held for this installation and the user of this run. */
export class AccountSession {
  private saved: string | null = null;
  private signedInUser: string | null = null;
  private under: AbortController | null = null;
  private readonly api: string;
  private readonly store: TokenStore;
  private readonly isAvailable: () => boolean;

  constructor(private readonly options: AccountOptions) {
    this.api = options.api ?? serviceAddresses(serviceBaseUrl).accounts;
    this.store = options.store ?? tokenStore;
    this.isAvailable = options.available ?? isDesktopApp;
  }

  /** Signing in works only inside the desktop shell. */
  get available(): boolean {
    return this.isAvailable();
  }

  get user(): string | null {
    return this.signedInUser;
  }

  get signingIn(): boolean {
    return this.under !== null;
  }

  /** The stored token (an empty one counts as none) becomes the held one. */
  async load(): Promise<string | null> {
    const stored = this.available ? await this.store.load().catch(() => null) : null;
    this.saved = typeof stored === 'string' && stored !== '' ? stored : null;
    return this.saved;
  }

  token(): string | null {
    return this.saved;
  }

  /** Holds a token for this run only, never stored (the browser tests' sign-in). */
  holdForRun(token: string): void {
    if (token !== '') this.saved = token;
  }

  async signIn(): Promise<SignInResult> {
    if (!this.available) return texts.unavailable();
    this.under?.abort();
    const under = new AbortController();
    this.under = under;
    let result: SignInResult;
    try {
      result = await browserSignIn(this.options.environment, this.api, under.signal);
    } finally {
      if (this.under === under) this.under = null;
    }
    if (!result.ok) return result;
    // A token the credential store cannot hold would sign in for this run only: refuse it.
    if (result.token.length > maxStoredToken) {
      void revokeToken(result.token, this.api, this.options.environment.request);
      return texts.unkept();
    }
    // Any other failure to save keeps the user signed in for this run.
    await this.store.save(result.token).catch(() => null);
    this.saved = result.token;
    this.signedInUser = result.user;
    return result;
  }

  cancelSignIn(): void {
    this.under?.abort();
  }

  async signOut(): Promise<void> {
    const token = this.saved;
    this.saved = null;
    this.signedInUser = null;
    if (this.available) await this.store.delete().catch(() => null);
    if (token) void revokeToken(token, this.api, this.options.environment.request);
  }
}

/** The sign-in environment of the page: the opener, fetch, timers and the app clock. */
export const pageSignInEnvironment = (openBrowser: (url: string) => Promise<boolean>): SignInEnvironment => ({
  openBrowser,
  request: pageFetch,
  sleep: abortableSleep,
  now: () => AppClock.now(),
});
