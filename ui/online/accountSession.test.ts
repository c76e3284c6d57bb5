import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startOnlineService } from '../../tests/service/online_service.mjs';
import { AccountSession, browserSignIn, pollInterval, type SignInEnvironment, type TokenStore } from './accountSession';
import { pageFetch } from './serviceRequest';

let service: Awaited<ReturnType<typeof startOnlineService>>;
let api: string;
beforeAll(async () => {
  service = await startOnlineService();
  api = `${service.origin}/ovla/accounts`;
});
afterAll(() => service.close());

/** A fake clock: every sleep passes at once and then runs `onSleep` with the sign-in's id. */
function environment(onSleep: (id: string, slept: number) => void = () => {}, overrides: Partial<SignInEnvironment> = {}) {
  let now = 1_000_000;
  const opened: string[] = [];
  const sleeps: number[] = [];
  const env: SignInEnvironment = {
    openBrowser: async (url) => {
      opened.push(url);
      return true;
    },
    request: pageFetch,
    sleep: async (ms, signal) => {
      if (signal.aborted) return;
      sleeps.push(ms);
      now += ms;
      onSleep(new URL(opened[opened.length - 1] ?? 'http://x/').searchParams.get('id') ?? '', sleeps.length);
    },
    now: () => now,
    ...overrides,
  };
  return { env, opened, sleeps };
}

const run = (env: SignInEnvironment, signal = new AbortController().signal) => browserSignIn(env, api, signal);

describe('browserSignIn against the local service', () => {
  it('signs in once the browser approves, after polling at the interval', async () => {
    const { env, opened, sleeps } = environment((id, n) => n === 3 && service.approve(id, 'ana'));
    const result = await run(env);
    expect(result).toMatchObject({ ok: true, user: 'ana' });
    expect(opened[0]).toMatch(new RegExp(`^${service.origin}/ovla/accounts/sign-in/page\\?id=`));
    expect(sleeps).toEqual([2000, 2000, 2000]);
    expect(result.ok && service.hasToken(result.token)).toBe(true);
  });

  it.each([
    ['refused', (id: string) => service.refuse(id), 'refused', 'Signing in was turned down in the browser.'],
    ['expired', (id: string) => service.expire(id), 'timed-out', 'That sign-in ran out of time. Please try again.'],
    [
      'answered with a token too long',
      (id: string) => service.approve(id, 'ana', 'x'.repeat(2001)),
      'failed',
      "Ovla World didn't sign you in. Please try again.",
    ],
  ])('a sign-in %s ends with its text', async (_case, answer, reason, message) => {
    const { env } = environment((id) => answer(id));
    expect(await run(env)).toEqual({ ok: false, reason, message });
  });

  it('stops waiting after 300 seconds of pending polls', async () => {
    const { env, sleeps } = environment();
    expect(await run(env)).toEqual({ ok: false, reason: 'timed-out', message: 'Signing in took too long, so Ovla stopped waiting.' });
    expect(sleeps.length).toBe(151);
  });

  it('a cancel during the wait ends at once', async () => {
    const abort = new AbortController();
    const { env } = environment((_id, n) => n === 2 && abort.abort());
    expect(await run(env, abort.signal)).toEqual({ ok: false, reason: 'cancelled', message: 'Signing in was cancelled.' });
  });

  it('retries a poll that fails to reach the service', async () => {
    service.fail('POST', '/ovla/accounts/sign-in/poll', 0, undefined, 2);
    const { env, sleeps } = environment((id, n) => n === 3 && service.approve(id, 'bo'));
    expect(await run(env)).toMatchObject({ ok: true, user: 'bo' });
    expect(sleeps).toHaveLength(3);
  });

  it('opens no browser for a sign-in page of another origin', async () => {
    const request: typeof pageFetch = async (url, init) => {
      const answer = await pageFetch(url, init);
      if (!url.endsWith('/start')) return answer;
      const body = await answer.json();
      return new Response(JSON.stringify({ ...body, url: 'https://elsewhere.example/sign-in' }), { status: 200 });
    };
    const { env, opened } = environment(() => {}, { request });
    expect(await run(env)).toEqual({ ok: false, reason: 'failed', message: "Ovla World didn't start a sign-in. Please try again." });
    expect(opened).toEqual([]);
  });

  it('answers when the service or the browser cannot be reached', async () => {
    const offline = environment(() => {}, { request: async () => Promise.reject(new TypeError('offline')) });
    expect(await run(offline.env)).toMatchObject({
      reason: 'failed',
      message: "Couldn't reach Ovla World. Check your connection and try again.",
    });
    const noBrowser = environment(() => {}, { openBrowser: async () => false });
    expect(await run(noBrowser.env)).toMatchObject({ reason: 'failed', message: "Ovla couldn't open your browser." });
  });

  it.each([
    [2, 2000],
    [2.5, 2500],
    [60, 30000],
    [undefined, 2000],
    ['3', 2000],
  ])('an interval of %j polls every %i ms', (interval, ms) => {
    expect(pollInterval(interval)).toBe(ms);
  });
});

function memoryStore(initial: string | null = null) {
  let value = initial;
  const store: TokenStore = {
    load: async () => value,
    save: async (token) => {
      value = token;
      return null;
    },
    delete: async () => {
      value = null;
      return null;
    },
  };
  return { store, value: () => value };
}

describe('AccountSession', () => {
  it('keeps the token in the store, loads it, and revokes it on sign-out', async () => {
    const kept = memoryStore();
    const { env } = environment((id) => service.approve(id, 'cy'));
    const account = new AccountSession({ environment: env, api, store: kept.store, available: () => true });
    const result = await account.signIn();
    expect(result.ok).toBe(true);
    const token = kept.value()!;
    expect(account.token()).toBe(token);
    expect(account.user).toBe('cy');
    const again = new AccountSession({ environment: env, api, store: kept.store, available: () => true });
    expect(await again.load()).toBe(token);
    expect(again.user).toBeNull();
    await again.signOut();
    expect(kept.value()).toBeNull();
    await expect.poll(() => service.hasToken(token)).toBe(false);
  });

  it('refuses a token the credential store cannot hold, and revokes it', async () => {
    const kept = memoryStore();
    const long = 'y'.repeat(1281);
    const { env } = environment((id) => service.approve(id, 'dee', long));
    const account = new AccountSession({ environment: env, api, store: kept.store, available: () => true });
    expect(await account.signIn()).toMatchObject({ ok: false, reason: 'failed' });
    expect(account.token()).toBeNull();
    expect(kept.value()).toBeNull();
    await expect.poll(() => service.hasToken(long)).toBe(false);
  });

  it('an empty stored token counts as none; a browser has no sign-in', async () => {
    const { env } = environment();
    expect(await new AccountSession({ environment: env, api, store: memoryStore('').store, available: () => true }).load()).toBeNull();
    const browser = new AccountSession({ environment: env, api, store: memoryStore('t').store, available: () => false });
    expect(await browser.load()).toBeNull();
    expect(await browser.signIn()).toEqual({ ok: false, reason: 'unavailable', message: 'Signing in works in the desktop app.' });
  });

  it('a second sign-in cancels the first', async () => {
    const { env } = environment();
    const slow = {
      ...env,
      sleep: (ms: number, signal: AbortSignal) =>
        new Promise<void>((r) => (signal.aborted ? r() : signal.addEventListener('abort', () => r()))),
    };
    const account = new AccountSession({ environment: slow, api, store: memoryStore().store, available: () => true });
    const first = account.signIn();
    await expect.poll(() => account.signingIn).toBe(true);
    await new Promise((r) => setTimeout(r, 50));
    account.cancelSignIn();
    expect(await first).toMatchObject({ reason: 'cancelled' });
    expect(account.signingIn).toBe(false);
  });
});
