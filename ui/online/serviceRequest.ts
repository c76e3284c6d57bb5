/** The page's fetch, or a stand-in of it in tests. */
export type ServiceFetch = (url: string, init: RequestInit) => Promise<Response>;

export const pageFetch: ServiceFetch = (url, init) => fetch(url, init);

/** An answer of the service: its status and its body read as JSON (undefined when it is none). */
export interface ServiceAnswer {
  readonly status: number;
  readonly body: unknown;
}

export const isSuccess = (status: number) => status >= 200 && status < 300;

/** The body of a response as text, refused (thrown) once it passes `limit` bytes. */
export async function cappedText(response: Response, limit: number): Promise<string> {
  const declared = Number(response.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > limit) {
    await response.body?.cancel().catch(() => undefined);
    throw new Error('The answer is too large');
  }
  if (!response.body) return '';
  const reader = response.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > limit) {
      await reader.cancel().catch(() => undefined);
      throw new Error('The answer is too large');
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return new TextDecoder().decode(bytes);
}

function parsed(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** Larger answers than this are refused unless a request names its own limit. */
const defaultAnswerLimit = 1024 * 1024;

export interface ServiceCall {
  readonly method: 'GET' | 'POST';
  readonly headers?: Record<string, string>;
  readonly body?: unknown;
  /** The time limit in milliseconds. */
  readonly within: number;
  /** Ends the request early (a sign-in that was cancelled). */
  readonly signal?: AbortSignal;
  /** The largest answer read, in bytes. */
  readonly limit?: number;
}

/**
 * One request to the service with a time limit; the body is sent as JSON. Throws when the
 * service cannot be reached, the time runs out, the call is aborted or the answer is too large.
 */
export async function callService(request: ServiceFetch, url: string, call: ServiceCall): Promise<ServiceAnswer> {
  const timeout = AbortSignal.timeout(call.within);
  const signal = call.signal ? AbortSignal.any([timeout, call.signal]) : timeout;
  const headers = { ...call.headers, ...(call.body === undefined ? {} : { 'Content-Type': 'application/json' }) };
  const response = await request(url, {
    method: call.method,
    headers,
    body: call.body === undefined ? undefined : JSON.stringify(call.body),
    signal,
    credentials: 'omit',
    cache: 'no-store',
  });
  return { status: response.status, body: parsed(await cappedText(response, call.limit ?? defaultAnswerLimit)) };
}

export const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The `error` text of an answer's body, when it has one. */
export const errorOf = (body: unknown): string | undefined => (isObject(body) && typeof body.error === 'string' ? body.error : undefined);
