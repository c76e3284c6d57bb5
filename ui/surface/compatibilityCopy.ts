/** The painting copy kept in local storage, and the older key it replaced. */
export const compatibilityKey = 'ovla.painting.v2';
export const olderCompatibilityKey = 'ovla.vine-study.v1';
const quarantineInfix = '.unreadable.';
/** Local storage holds about this many characters per page (5 MiB of text in Chromium and WebKit). */
const storageCharacters = 5 * 1024 * 1024;
/** The fewest characters one stored point takes: `{"x":0,"y":0,"time":0,"pressure":0,"speed":0,"distance":0}`. */
const pointCharacters = 58;

/** Whether a painting of this many points may fit in local storage; one that cannot is not even written out. */
export function mayFitStorage(points: number): boolean {
  return points * pointCharacters <= storageCharacters;
}

/**
 * The copy of the painting in local storage. At start an unreadable copy is set aside under its
 * quarantine key (once: the same value is not copied again on a later start) and the main key is
 * cleared so a good copy can take its place; when that fails, the copy is never written this run,
 * so the unreadable value is never overwritten.
 */
export class CompatibilityCopy {
  blocked = false;

  constructor(
    private readonly storage: () => Storage | undefined,
    private readonly now: () => number,
  ) {}

  /** Reads the main and then the older key; stops at the first value that `restores` accepts. */
  check(restores: (value: unknown) => boolean): void {
    const storage = this.storage();
    if (!storage) return;
    const { writeBlocked } = restoreWithQuarantine(
      storage,
      [compatibilityKey, olderCompatibilityKey],
      compatibilityKey,
      restores,
      this.now(),
    );
    this.blocked = writeBlocked;
  }

  /** Replaces the copy with the painting's body; storage errors lose only this write. */
  write(body: unknown): void {
    if (this.blocked) return;
    try {
      this.storage()?.setItem(compatibilityKey, JSON.stringify(body));
    } catch {
      // storage full or unavailable: the copy is not written
    }
  }

  clear(): void {
    if (!this.blocked) removeKey(this.storage(), compatibilityKey);
  }
}

/**
 * Reads `keys` in turn and hands each value to `restore` until one is accepted. A value that is
 * not is set aside under its key + ".unreadable." + `stamp` (once: the same value is not copied
 * again on a later start); the main key is then removed so a good value can take its place.
 * `writeBlocked`: the main key's value could not be set aside or removed, so it must never be
 * overwritten.
 */
export function restoreWithQuarantine(
  storage: Storage,
  keys: readonly string[],
  mainKey: string,
  restore: (value: unknown) => boolean,
  stamp: number,
): { restored: boolean; writeBlocked: boolean } {
  let writeBlocked = false;
  for (const key of keys) {
    const text = readKey(storage, key);
    if (!text) continue;
    if (readable(text, restore)) return { restored: true, writeBlocked };
    const setAside = setAsideOnce(storage, key, text, stamp);
    if (key === mainKey && (!setAside || !removeKey(storage, key))) writeBlocked = true;
  }
  return { restored: false, writeBlocked };
}

function readKey(storage: Storage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

function removeKey(storage: Storage | undefined, key: string): boolean {
  try {
    storage?.removeItem(key);
    return true;
  } catch {
    return false;
  }
}

/** Copies the value to its quarantine key unless an earlier start set the same value aside. */
function setAsideOnce(storage: Storage, key: string, text: string, stamp: number): boolean {
  try {
    const prefix = key + quarantineInfix;
    for (let i = 0; i < storage.length; i++) {
      const name = storage.key(i);
      if (name?.startsWith(prefix) && storage.getItem(name) === text) return true;
    }
    let at = Math.trunc(stamp);
    while (storage.getItem(prefix + at) !== null) at += 1;
    storage.setItem(prefix + at, text);
    return storage.getItem(prefix + at) === text;
  } catch {
    return false;
  }
}

function readable(text: string, restores: (value: unknown) => boolean): boolean {
  try {
    return restores(JSON.parse(text));
  } catch {
    return false;
  }
}
