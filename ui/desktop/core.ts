/** A channel the host posts messages to, passed as an argument value. */
export interface ChannelRef {
  readonly __channel: number;
  close(): void;
}

/** The bridge object the shell's bootstrap script defines before any page script runs. */
export interface OvlaBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  channel(onMessage: (message: unknown) => void): ChannelRef;
}

declare global {
  interface Window {
    __OVLA_IPC__?: OvlaBridge;
  }
}

function bridge(): OvlaBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__OVLA_IPC__;
}

/** True when the page runs inside the desktop shell; every desktop-only path asks this. */
export function isDesktopApp(): boolean {
  return bridge() !== undefined;
}

/**
 * Calls a product command (`greet`) or a shell plugin command (`plugin:fs|read_file`).
 * Resolves with the JSON answer or an ArrayBuffer; rejects with the command's one error text.
 */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const target = bridge();
  if (!target) return Promise.reject(`${cmd} needs the desktop app`);
  return target.invoke(cmd, args) as Promise<T>;
}

/** A channel for progress messages; the page must tolerate a last message after the answer. */
export function channel<T>(onMessage: (message: T) => void): ChannelRef {
  const target = bridge();
  if (!target) throw new Error('channels need the desktop app');
  return target.channel(onMessage as (message: unknown) => void);
}

/** The error text of a rejected command, whatever form it took. */
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
