import type { FakeHandler } from './fakeBridge.js';

export function fileScopesOf(capability: unknown): Record<string, string[]>;

export interface FaultRule {
  /** The command without its plugin: `write_file`, `rename`, `remove`, `mkdir`, `read_file`, … */
  command: string;
  /** The path it applies to (for `rename` either path); every path when missing. */
  path?: string | RegExp;
  /** A write cut short after this many bytes of the new data (it fails, and keeps the old file). */
  afterBytes?: number;
  /** How many matching commands fail (default: all). */
  times?: number;
  /** The error text (default: an input/output error). */
  error?: string;
}

export interface FakeFileSystem {
  readonly files: Map<string, Uint8Array | 'dir'>;
  readonly modified: Map<string, number>;
  readonly handlers: Record<string, FakeHandler>;
  /** What the next dialogs answer, in order (null: cancelled; a list: several files). */
  readonly picks: (string | string[] | null)[];
  /** Folders in which no entry can be made, renamed or removed (files in them stay writable). */
  readonly readOnly: Set<string>;
  /** The bytes all files together may hold (null: no limit); a write past it stops there. */
  capacity: number | null;
  /** Sizes `stat` reports in place of the real ones. */
  readonly sizes: Map<string, number>;
  mkdirs(path: string): void;
  fail(rule: FaultRule): void;
  heal(): void;
  put(path: string, content: string | Uint8Array): void;
  text(path: string): string | undefined;
}

export function fakeFileSystem(options: { home: string; scopes: Record<string, string[]>; clock?: () => number }): FakeFileSystem;
