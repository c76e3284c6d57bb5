import { libraryIdPattern } from '../library/catalogFile';
import { carriesSecrets } from './serviceBase';
import { callService, errorOf, isObject, isSuccess, pageFetch, type ServiceFetch } from './serviceRequest';

export type GiftProblem = 'signin' | 'unknown' | 'self' | 'waiting' | 'big' | 'limit' | 'empty' | 'offline' | 'failed';

export type GiftAnswer<T> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly problem: GiftProblem };

export interface GiftOffer {
  readonly to: string;
  readonly message: string;
  readonly world: string;
  readonly name?: string;
  readonly preview?: string;
}

export interface WaitingGift {
  readonly id: string;
  readonly from: string;
  readonly message: string;
  readonly name: string;
  readonly sentAt: string;
  readonly preview: string;
  readonly size: number;
}

export interface FetchedGift {
  readonly id: string;
  readonly from: string;
  readonly to: string;
  readonly message: string;
  readonly name: string;
  readonly sentAt: string;
  readonly world: string;
}

export interface SentGift {
  readonly id: string;
  readonly to: string;
  readonly sentAt: string;
  readonly status: 'waiting' | 'delivered';
}

/** The world-file limit: a fetched gift's answer is refused beyond it. */
export const maxFetchedGiftBytes = 32 * 1024 * 1024;
const listLimit = 4 * 1024 * 1024;

const texts = (value: Record<string, unknown>, keys: readonly string[]) => keys.every((k) => typeof value[k] === 'string');

function readWaiting(value: unknown): WaitingGift | null {
  if (!isObject(value) || !texts(value, ['id', 'from', 'message', 'name', 'sentAt', 'preview'])) return null;
  const { id, from, message, name, sentAt, preview, size } = value as Record<string, string> & { size?: unknown };
  return { id, from, message, name, sentAt, preview, size: typeof size === 'number' && Number.isFinite(size) ? size : 0 };
}

function readFetched(value: unknown): FetchedGift | null {
  if (!isObject(value) || !texts(value, ['id', 'from', 'to', 'message', 'name', 'sentAt', 'world'])) return null;
  const { id, from, to, message, name, sentAt, world } = value as Record<string, string>;
  return { id, from, to, message, name, sentAt, world };
}

function readSent(value: unknown): SentGift | null {
  if (!isObject(value) || !texts(value, ['id', 'to', 'sentAt'])) return null;
  const { id, to, sentAt, status } = value as Record<string, string>;
  return status === 'waiting' || status === 'delivered' ? { id, to, sentAt, status } : null;
}

const listOf =
  <T>(read: (value: unknown) => T | null) =>
  (body: unknown): T[] | null =>
    Array.isArray(body) ? body.flatMap((item) => read(item) ?? []) : null;

/** The problem for an answer outside 2xx; `giving` reads 404 and 400 as the giver's mistakes. */
function problemOf(status: number, body: unknown, giving: boolean): GiftProblem {
  if (status === 401) return 'signin';
  if (status === 409) return 'waiting';
  if (status === 413) return 'big';
  if (status === 429) return 'limit';
  if (giving && status === 404) return 'unknown';
  if (giving && status === 400 && /yourself/i.test(errorOf(body) ?? '')) return 'self';
  return 'failed';
}

interface GiftCall<T> {
  readonly method: 'GET' | 'POST';
  readonly path: string;
  readonly body?: unknown;
  readonly within: number;
  readonly limit?: number;
  readonly read: (body: unknown) => T | null;
  readonly giving?: boolean;
}

/** The gift requests, each with the account token as bearer; none throws. */
export class GiftClient {
  constructor(
    private readonly base: string,
    private readonly token: () => string | null,
    private readonly request: ServiceFetch = pageFetch,
  ) {}

  private async call<T>(call: GiftCall<T>): Promise<GiftAnswer<T>> {
    const token = this.token();
    if (!token) return { ok: false, problem: 'signin' };
    const url = `${this.base}${call.path}`;
    if (!carriesSecrets(url)) return { ok: false, problem: 'offline' };
    let answer;
    try {
      answer = await callService(this.request, url, {
        method: call.method,
        headers: { Authorization: `Bearer ${token}` },
        body: call.body,
        within: call.within,
        limit: call.limit ?? listLimit,
      });
    } catch {
      return { ok: false, problem: 'offline' };
    }
    if (!isSuccess(answer.status)) return { ok: false, problem: problemOf(answer.status, answer.body, call.giving === true) };
    const value = answer.body === undefined ? null : call.read(answer.body);
    return value === null ? { ok: false, problem: 'failed' } : { ok: true, value };
  }

  give(offer: GiftOffer): Promise<GiftAnswer<string>> {
    const read = (body: unknown) => (isObject(body) && typeof body.id === 'string' && body.id !== '' ? body.id : null);
    return this.call({ method: 'POST', path: '', body: offer, within: 60_000, read, giving: true });
  }

  waiting(): Promise<GiftAnswer<WaitingGift[]>> {
    return this.call({ method: 'GET', path: '', within: 20_000, read: listOf(readWaiting) });
  }

  fetch(id: string): Promise<GiftAnswer<FetchedGift>> {
    if (!libraryIdPattern.test(id)) return Promise.resolve({ ok: false, problem: 'failed' });
    const path = `/${encodeURIComponent(id)}`;
    return this.call({ method: 'GET', path, within: 60_000, limit: maxFetchedGiftBytes, read: readFetched });
  }

  received(id: string): Promise<GiftAnswer<true>> {
    if (!libraryIdPattern.test(id)) return Promise.resolve({ ok: false, problem: 'failed' });
    const read = (body: unknown) => (isObject(body) && body.status === 'delivered' ? (true as const) : null);
    return this.call({ method: 'POST', path: `/${encodeURIComponent(id)}/received`, within: 20_000, read });
  }

  sent(): Promise<GiftAnswer<SentGift[]>> {
    return this.call({ method: 'GET', path: '/sent', within: 20_000, read: listOf(readSent) });
  }
}
