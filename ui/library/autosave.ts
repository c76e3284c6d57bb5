// Autosave: keeps the latest checkpoint of the painting in the recovery store, one second after
// the last change and every ten seconds while the painting differs from what was written, and
// offers at start the checkpoint of a session that did not end properly. One page holds the store
// at a time; a page that cannot get it writes nothing and says so.
import type { CheckpointDraft } from '../surface/surfaceTypes';
import { readCheckpoint, type StoredCheckpoint } from './recoveryCheckpoint';
import { createRecoveryStore, recoveryDatabase, type RecoveryStore } from './recoveryStore';

export const checkpointDelay = 1000;
export const flushInterval = 10_000;
/** How long a page waits for the store before it tells that autosave is off (it keeps waiting). */
export const holdGrace = 3000;

/** Holds the store for this page until `release` settles; answers whether it got it. */
export type StoreHold = (name: string, release: Promise<void>) => Promise<boolean>;

/** An exclusive Web Lock named after the store; a browser without Web Locks holds it at once. */
export const webLockHold: StoreHold = (name, release) => {
  const locks = typeof navigator === 'object' ? navigator.locks : undefined;
  if (!locks) return Promise.resolve(true);
  const waiting = new AbortController();
  void release.then(() => waiting.abort());
  return new Promise((granted) => {
    locks
      .request(name, { mode: 'exclusive', signal: waiting.signal }, () => {
        granted(true);
        return release;
      })
      .catch(() => granted(false));
  });
};

export interface AutosaveOptions {
  readonly store: RecoveryStore;
  /** The checkpoint the painting would be written as now (as it is when asked, however long the answer takes). */
  readonly snapshot: () => CheckpointDraft | Promise<CheckpointDraft>;
  /** Every success (true) and failure (false) of the store. */
  readonly status: (ok: boolean) => void;
  readonly hold?: StoreHold;
  readonly uuid?: () => string;
}

export class Autosave {
  private session: string;
  private pendingCheckpoint: StoredCheckpoint | null = null;
  private enabled = false;
  private stopped = false;
  private requested = false;
  /** A change was told since the last snapshot was taken (or its write failed). */
  private unwritten = false;
  private writing: Promise<void> | null = null;
  private lastKey: string | null = null;
  private boundary: Promise<boolean> | null = null;
  private starting: Promise<StoredCheckpoint | null> | null = null;
  private reading: Promise<void> | null = null;
  /** This page holds the store, and has read it. */
  private holding = false;
  private read = false;
  private delay: ReturnType<typeof setTimeout> | undefined;
  private interval: ReturnType<typeof setInterval> | undefined;
  private releaseHold: () => void = () => {};

  private readonly store: RecoveryStore;
  private readonly snapshot: () => CheckpointDraft | Promise<CheckpointDraft>;
  private readonly status: (ok: boolean) => void;
  private readonly hold: StoreHold;
  private readonly uuid: () => string;

  constructor(options: AutosaveOptions) {
    this.store = options.store;
    this.snapshot = options.snapshot;
    this.status = options.status;
    this.hold = options.hold ?? webLockHold;
    this.uuid = options.uuid ?? (() => crypto.randomUUID());
    this.session = this.uuid();
  }

  /** The checkpoint offered for recovery, until the user recovers or discards it. */
  get pending(): StoredCheckpoint | null {
    return this.pendingCheckpoint;
  }

  /** Takes the store and reads it; answers the checkpoint to offer, if any. Runs once. */
  start(): Promise<StoredCheckpoint | null> {
    this.starting ??= this.begin();
    return this.starting;
  }

  changed(): void {
    this.unwritten = true;
    if (!this.enabled || this.stopped) return;
    clearTimeout(this.delay);
    this.delay = setTimeout(() => void this.flush(), checkpointDelay);
  }

  /** Writes now; answers the running drain. */
  flush(): Promise<void> {
    if (!this.enabled || this.stopped) return Promise.resolve();
    clearTimeout(this.delay);
    this.requested = true;
    this.writing ??= this.drain().finally(() => {
      this.writing = null;
    });
    return this.writing;
  }

  /** Ends this session: its checkpoints are never offered. Answers whether it ended. */
  retire(): Promise<boolean> {
    return this.endSession(false);
  }

  /** Ends the session of the offered checkpoint once the user recovered or discarded it. */
  resolve(): Promise<boolean> {
    return this.endSession(true);
  }

  /** The page is closed knowingly: nothing more is written, and what was is not offered. */
  acknowledgeClose(): void {
    if (this.pendingCheckpoint) return;
    this.disable();
    try {
      this.store.retire(this.session);
    } catch {
      // the close goes on; its checkpoint may be offered once
    }
  }

  stop(): void {
    if (this.stopped) return;
    this.stopped = true;
    this.disable();
    clearInterval(this.interval);
    // The store is let go once the last write has ended.
    void Promise.resolve(this.writing).finally(() => this.releaseHold());
  }

  private async begin(): Promise<StoredCheckpoint | null> {
    if (this.stopped) return null;
    const release = new Promise<void>((resolve) => {
      this.releaseHold = resolve;
    });
    const waiting = setTimeout(() => this.status(false), holdGrace);
    const held = await this.hold(recoveryDatabase, release).catch(() => false);
    clearTimeout(waiting);
    if (!held || this.stopped) return null;
    this.holding = true;
    // An idle page does no work: the interval flushes only what a change left unwritten.
    this.interval = setInterval(() => this.unwritten && void this.flush(), flushInterval);
    await this.readStore();
    return this.pendingCheckpoint;
  }

  /** Reads the store once it is held: the checkpoint to offer, and autosave on when there is none. */
  private readStore(): Promise<void> {
    this.reading ??= this.readOnce().finally(() => {
      this.reading = null;
    });
    return this.reading;
  }

  private async readOnce(): Promise<void> {
    let values: readonly unknown[];
    try {
      values = await this.store.read();
    } catch {
      this.status(false);
      return;
    }
    if (this.stopped) return;
    this.read = true;
    const candidate = values.map((value) => readCheckpoint(value)).find((checkpoint) => checkpoint !== null) ?? null;
    const offered = candidate?.dirty && candidate.session && !this.store.retired(candidate.session);
    this.pendingCheckpoint = offered ? candidate : null;
    this.enabled = !this.pendingCheckpoint;
    this.status(true);
    // What was painted while the store was being read.
    if (this.unwritten) this.changed();
  }

  private disable(): void {
    this.enabled = false;
    this.requested = false;
    clearTimeout(this.delay);
  }

  private async drain(): Promise<void> {
    while (this.requested && this.enabled && !this.stopped) {
      this.requested = false;
      this.unwritten = false;
      try {
        const { key, checkpoint } = await this.snapshot();
        if (key === this.lastKey) continue;
        if (checkpoint.dirty) await this.store.write({ ...checkpoint, session: this.session });
        else await this.store.clear([this.session]);
        this.lastKey = key;
        this.status(true);
      } catch {
        this.unwritten = true;
        this.status(false);
        return;
      }
    }
  }

  private endSession(resolving: boolean): Promise<boolean> {
    this.boundary ??= this.retirement(resolving).finally(() => {
      this.boundary = null;
    });
    return this.boundary;
  }

  private async retirement(resolving: boolean): Promise<boolean> {
    this.disable();
    const noting = this.keyNow();
    const sessions = [this.session, ...(this.pendingCheckpoint?.session ? [this.pendingCheckpoint.session] : [])];
    let done = false;
    try {
      this.store.retire(sessions[sessions.length - 1]);
      done = true;
    } catch {
      // the clear below may still end the session
    }
    await this.reading;
    await this.writing;
    const noted = await noting;
    // Only a page that holds the store and has read it clears it: another page's checkpoint, or
    // one a failed read did not offer, stays.
    if (this.read) {
      try {
        await this.store.clear(sessions);
        this.status(true);
        done = true;
      } catch {
        this.status(false);
      }
    }
    if (!done) return false;
    this.session = this.uuid();
    this.pendingCheckpoint = null;
    if (this.stopped) return true;
    // After a failed read the store is read again, and what it holds may now be offered.
    if (!this.read && this.holding) await this.readStore();
    if (!this.enabled && this.read && !this.pendingCheckpoint) this.enabled = true;
    if (!this.enabled) return true;
    if (resolving) {
      // A recovered world is still unsaved: it is written again at once, under the new session.
      this.lastKey = null;
      void this.flush();
    } else {
      this.lastKey = noted;
      if ((await this.keyNow()) !== noted) this.changed();
    }
    return true;
  }

  private async keyNow(): Promise<string | null> {
    try {
      return (await this.snapshot()).key;
    } catch {
      return null;
    }
  }
}

/** The page's one recovery store; every on-screen surface's autosave goes through it. */
const pageRecoveryStore = createRecoveryStore();

/** Autosave for a surface: over the page's store, reporting failures as the surface wants them. */
export const pageAutosave = (snapshot: AutosaveOptions['snapshot'], failed: (failed: boolean) => void): Autosave =>
  new Autosave({ store: pageRecoveryStore, snapshot, status: (ok) => failed(!ok) });
