// The recovery store: the latest autosave checkpoint in the web view's database, the one it
// replaced while both belong to one session, and the list of retired sessions in local storage.
// Values that are not checkpoints are set aside under `unreadable.` keys as they were, never deleted.
import { openDB, type DBSchema, type IDBPDatabase, type IDBPTransaction } from 'idb';
import { localStorageOf } from '../common/settings';
import { readCheckpoint, type StoredCheckpoint } from './recoveryCheckpoint';

export const recoveryDatabase = 'ovla-recovery';
export const maxRetiredSessions = 32;
const unreadablePrefix = 'unreadable.';
const slots = ['current', 'previous'] as const;

interface RecoverySchema extends DBSchema {
  checkpoints: { key: string; value: unknown };
}

type Writing = IDBPTransaction<RecoverySchema, ['checkpoints'], 'readwrite'>;

export interface RecoveryStore {
  /** Whether the session's checkpoints are never to be offered again. */
  retired(session: string): boolean;
  /** Adds the session to the retired list (the last 32 are kept); throws when local storage refuses. */
  retire(session: string): void;
  /** The values under `current` and `previous`, as stored. */
  read(): Promise<[unknown, unknown]>;
  /** Stores the checkpoint as `current`; the one it replaces becomes `previous` when of the same session. */
  write(checkpoint: StoredCheckpoint): Promise<void>;
  /** Removes the checkpoints of the given sessions, of retired sessions and clean ones; others stay. */
  clear(sessions: readonly string[]): Promise<void>;
}

export interface RecoveryStoreOptions {
  readonly storage: () => Storage | undefined;
  readonly uuid: () => string;
}

const defaults: RecoveryStoreOptions = { storage: localStorageOf, uuid: () => crypto.randomUUID() };

/** The recovery store named `name`: its database, and its retired list under `name` + ".finished". */
export function createRecoveryStore(name = recoveryDatabase, options: Partial<RecoveryStoreOptions> = {}): RecoveryStore {
  const { storage, uuid } = { ...defaults, ...options };
  const retiredKey = `${name}.finished`;
  let connection: Promise<IDBPDatabase<RecoverySchema>> | null = null;
  // The text of the checkpoint last written: read back under `current` it needs no second parse.
  let written: string | undefined;

  /** The one connection: opened on first use, closed for a newer version, opened again after a failure. */
  function database(): Promise<IDBPDatabase<RecoverySchema>> {
    if (connection) return connection;
    const forget = () => {
      if (connection === opening) connection = null;
    };
    const opening: Promise<IDBPDatabase<RecoverySchema>> = Promise.resolve().then(() =>
      openDB<RecoverySchema>(name, 1, {
        upgrade(db) {
          if (!db.objectStoreNames.contains('checkpoints')) db.createObjectStore('checkpoints');
        },
        blocking() {
          forget();
          void opening.then((db) => db.close());
        },
        terminated: forget,
      }),
    );
    connection = opening;
    opening.catch(forget);
    return opening;
  }

  function retiredList(): string[] {
    try {
      const list: unknown = JSON.parse(storage()?.getItem(retiredKey) ?? '[]');
      return Array.isArray(list) ? list.filter((id): id is string => typeof id === 'string') : [];
    } catch {
      return [];
    }
  }

  /** One read-write transaction with strict durability; an error aborts it, so nothing of it stays. */
  async function change(edit: (tx: Writing) => Promise<void>): Promise<void> {
    const tx = (await database()).transaction('checkpoints', 'readwrite', { durability: 'strict' });
    const done = tx.done;
    done.catch(() => undefined);
    try {
      await edit(tx);
    } catch (error) {
      try {
        tx.abort();
      } catch {
        // already ended
      }
      throw error;
    }
    await done;
  }

  /** Moves a value that is not a checkpoint to an `unreadable.` key, exactly as it was stored. */
  function setAside(tx: Writing, value: unknown): Promise<unknown> {
    return tx.store.put(value, unreadablePrefix + uuid());
  }

  return {
    retired: (session) => retiredList().includes(session),

    retire(session) {
      const list = [...retiredList().filter((id) => id !== session), session].slice(-maxRetiredSessions);
      const local = storage();
      if (!local) throw new Error('local storage is unavailable');
      local.setItem(retiredKey, JSON.stringify(list));
    },

    async read() {
      const db = await database();
      const tx = db.transaction('checkpoints', 'readonly');
      const [current, previous] = await Promise.all([...slots.map((key) => tx.store.get(key)), tx.done]);
      return [current, previous];
    },

    write(checkpoint) {
      return change(async (tx) => {
        const current = await tx.store.get('current');
        if (current !== undefined) {
          const valid = readCheckpoint(current, written);
          if (!valid) await setAside(tx, current);
          else if (valid.session === checkpoint.session) await tx.store.put(current, 'previous');
          else await tx.store.delete('previous');
        }
        await tx.store.put(checkpoint, 'current');
      }).then(() => {
        written = checkpoint.text;
      });
    },

    clear(sessions) {
      const removable = (valid: StoredCheckpoint) =>
        !valid.dirty || (valid.session !== undefined && (sessions.includes(valid.session) || retiredList().includes(valid.session)));
      return change(async (tx) => {
        for (const key of slots) {
          const value = await tx.store.get(key);
          if (value === undefined) continue;
          const valid = readCheckpoint(value, written);
          if (!valid) await setAside(tx, value);
          if (!valid || removable(valid)) await tx.store.delete(key);
        }
      });
    },
  };
}
