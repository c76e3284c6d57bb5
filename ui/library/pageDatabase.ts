// What the page's own IndexedDB databases share: one connection per database, opened on first
// use and again after a failed open or a closed connection, and writes that land whole or not at all.
import { openDB, type DBSchema, type IDBPDatabase, type IDBPTransaction, type StoreNames } from 'idb';

/** The database's one connection: `upgrade` creates what an older version lacks. */
export function databaseConnection<S extends DBSchema>(
  name: string,
  version: number,
  upgrade: (db: IDBPDatabase<S>) => void,
): () => Promise<IDBPDatabase<S>> {
  let connection: Promise<IDBPDatabase<S>> | null = null;
  return () => {
    if (connection) return connection;
    const opening: Promise<IDBPDatabase<S>> = Promise.resolve().then(() =>
      openDB<S>(name, version, {
        upgrade: (db) => upgrade(db),
        terminated() {
          if (connection === opening) connection = null;
        },
      }),
    );
    connection = opening;
    opening.catch(() => {
      if (connection === opening) connection = null;
    });
    return opening;
  };
}

/**
 * Runs `work` in one read-write transaction over the stores and waits for it to commit. Every
 * request is watched from the start, and a request that throws or fails aborts the transaction,
 * so nothing that `work` wrote is kept unless all of it is.
 */
export async function writeTogether<S extends DBSchema, N extends StoreNames<S>[]>(
  db: IDBPDatabase<S>,
  stores: N,
  work: (tx: IDBPTransaction<S, N, 'readwrite'>, watch: <T>(request: Promise<T>) => Promise<T>) => void | Promise<void>,
): Promise<void> {
  const tx = db.transaction(stores, 'readwrite');
  const requests: Promise<unknown>[] = [];
  const watch = <T>(request: Promise<T>): Promise<T> => {
    request.catch(() => undefined);
    requests.push(request);
    return request;
  };
  watch(tx.done);
  try {
    await work(tx, watch);
    await Promise.all(requests);
  } catch (error) {
    try {
      tx.abort();
    } catch {
      // already ended
    }
    throw error;
  }
}
