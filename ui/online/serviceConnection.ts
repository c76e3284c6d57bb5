import { connectionUrl } from './serviceBase';

/** One message of the connection: a JSON object with a string `type`. */
export interface ConnectionMessage {
  readonly type: string;
  readonly [field: string]: unknown;
}

export type ConnectionState = 'closed' | 'connecting' | 'open';

/** The part of a WebSocket the connection uses. */
export interface ConnectionSocket {
  readonly readyState: number;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onclose: ((event: unknown) => void) | null;
  send(text: string): void;
  close(): void;
}

export interface ConnectionTimers {
  set(callback: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

export interface ConnectionOptions {
  readonly url?: string;
  readonly factory?: (url: string) => ConnectionSocket;
  readonly timers?: ConnectionTimers;
}

const socketOpen = 1;

/** The wait before a reopen after `failures` closes in a row: 1, 2, 4, 8, 16, then 30 seconds. */
export const reconnectDelay = (failures: number) => Math.min(30_000, 1000 * 2 ** Math.max(0, failures - 1));

const browserTimers: ConnectionTimers = {
  set: (callback, ms) => setTimeout(callback, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** A parsed frame, or null for anything that is not a text holding an object with a string `type`. */
export function readFrame(data: unknown): ConnectionMessage | null {
  if (typeof data !== 'string') return null;
  try {
    const value: unknown = JSON.parse(data);
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
    return typeof (value as { type?: unknown }).type === 'string' ? (value as ConnectionMessage) : null;
  } catch {
    return null;
  }
}

/**
 * The page's one WebSocket to the service. It reopens with back-off while wanted and reports
 * nothing to the user; listeners hear messages by type ("*" hears all) and the state.
 */
export class ServiceConnection {
  readonly url: string;
  private readonly factory: (url: string) => ConnectionSocket;
  private readonly timers: ConnectionTimers;
  private socket: ConnectionSocket | null = null;
  private wanted = false;
  private failures = 0;
  private timer: unknown = null;
  private current: ConnectionState = 'closed';
  private readonly heard = new Map<string, Set<(message: ConnectionMessage) => void>>();
  private readonly states = new Set<(state: ConnectionState) => void>();

  constructor(options: ConnectionOptions = {}) {
    this.url = options.url ?? connectionUrl;
    this.factory = options.factory ?? ((url) => new WebSocket(url) as ConnectionSocket);
    this.timers = options.timers ?? browserTimers;
  }

  get state(): ConnectionState {
    return this.current;
  }

  connect(): void {
    this.wanted = true;
    if (!this.socket) this.open();
  }

  disconnect(): void {
    this.wanted = false;
    this.failures = 0;
    if (this.timer !== null) this.timers.clear(this.timer);
    this.timer = null;
    const socket = this.socket;
    this.socket = null;
    if (socket) {
      socket.onopen = socket.onmessage = socket.onerror = socket.onclose = null;
      try {
        socket.close();
      } catch {
        // A socket that cannot close is gone already.
      }
    }
    this.setState('closed');
  }

  send(message: ConnectionMessage): boolean {
    if (!this.socket || this.socket.readyState !== socketOpen) return false;
    try {
      this.socket.send(JSON.stringify(message));
      return true;
    } catch {
      return false;
    }
  }

  on(type: string, listener: (message: ConnectionMessage) => void): () => void {
    const set = this.heard.get(type) ?? new Set();
    this.heard.set(type, set);
    set.add(listener);
    return () => void set.delete(listener);
  }

  onState(listener: (state: ConnectionState) => void): () => void {
    this.states.add(listener);
    return () => void this.states.delete(listener);
  }

  private open(): void {
    this.setState('connecting');
    let socket: ConnectionSocket;
    try {
      socket = this.factory(this.url);
    } catch {
      this.drop();
      return;
    }
    this.socket = socket;
    socket.onopen = () => {
      this.failures = 0;
      this.setState('open');
    };
    socket.onmessage = (event) => this.receive(event.data);
    socket.onerror = () => {};
    socket.onclose = () => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.drop();
    };
  }

  private drop(): void {
    this.setState('closed');
    if (!this.wanted) return;
    this.failures += 1;
    this.timer = this.timers.set(() => {
      this.timer = null;
      if (this.wanted && !this.socket) this.open();
    }, reconnectDelay(this.failures));
  }

  private receive(data: unknown): void {
    const message = readFrame(data);
    if (!message) return;
    for (const type of new Set([message.type, '*'])) {
      for (const listener of [...(this.heard.get(type) ?? [])]) listener(message);
    }
  }

  private setState(next: ConnectionState): void {
    if (next === this.current) return;
    this.current = next;
    for (const listener of [...this.states]) listener(next);
  }
}
