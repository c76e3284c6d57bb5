import type { FakeHandler } from './fakeBridge.js';

export function fileScopesOf(capability: unknown): Record<string, string[]>;

export interface FakeFileSystem {
  readonly files: Map<string, Uint8Array | 'dir'>;
  readonly handlers: Record<string, FakeHandler>;
  /** What the next dialogs answer, in order (null: cancelled). */
  readonly picks: (string | null)[];
  mkdirs(path: string): void;
}

export function fakeFileSystem(options: { home: string; scopes: Record<string, string[]> }): FakeFileSystem;
