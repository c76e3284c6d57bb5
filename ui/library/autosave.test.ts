import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { openDB } from 'idb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../../tests/fixtures/memoryStorage';
import { PaintingEngine } from '../document/paintingEngine';
import { recoveryDraft } from '../surface/recoveryDraft';
import { Autosave, holdGrace, type StoreHold } from './autosave';
import { readCheckpoint, type StoredCheckpoint } from './recoveryCheckpoint';
import { createRecoveryStore, recoveryDatabase, type RecoveryStore } from './recoveryStore';

let storage: ReturnType<typeof memoryStorage>;
let ids = 0;
const uuid = () => `id-${(ids += 1)}`;

beforeEach(() => {
  vi.stubGlobal('indexedDB', new IDBFactory());
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  storage = memoryStorage();
  ids = 0;
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** The store's faults a test can inject into its next calls. */
interface Faults {
  read?: Error;
  write?: Error;
  clear?: Error;
  /** Holds every write back until it settles. */
  slowWrites?: Promise<void>;
}

const quota = () => new DOMException('quota', 'QuotaExceededError');
const aborted = () => new DOMException('aborted', 'AbortError');

/** The recovery store of a page, with faults injected before its calls reach the database. */
function pageStore(faults: Faults = {}): RecoveryStore & { writes: number } {
  const store = createRecoveryStore(recoveryDatabase, { storage: () => storage, uuid });
  const failing = (kind: keyof Faults) => {
    const error = faults[kind];
    if (error) throw error;
  };
  const page = {
    ...store,
    writes: 0,
    read: async () => (failing('read'), store.read()),
    write: async (checkpoint: StoredCheckpoint) => {
      failing('write');
      page.writes += 1;
      await faults.slowWrites;
      return store.write(checkpoint);
    },
    clear: async (sessions: readonly string[]) => (failing('clear'), store.clear(sessions)),
  };
  return page;
}

/** One page of the painter: a document, its autosave over the shared store, and what it reported. */
function openPage(options: { faults?: Faults; hold?: StoreHold; snapshotMs?: number } = {}) {
  const engine = new PaintingEngine(800, 600);
  const store = pageStore(options.faults);
  const reports: boolean[] = [];
  const taken = { snapshots: 0 };
  const autosave = new Autosave({
    store,
    snapshot: () => {
      taken.snapshots += 1;
      const draft = recoveryDraft(engine, null, null, { wall: 5000, zone: 'UTC', page: 0 });
      // A large world's draft is written over several tasks; it holds the document as it was asked for.
      const { snapshotMs } = options;
      return snapshotMs === undefined ? draft : new Promise<typeof draft>((resolve) => setTimeout(() => resolve(draft), snapshotMs));
    },
    status: (ok) => reports.push(ok),
    hold: options.hold,
    uuid,
  });
  let y = 0;
  /** One stroke, told to autosave as the surface does. */
  const paint = () => {
    y += 20;
    engine.begin({ material: 'vine', x: 100, y, pressure: 0.5, startedAt: 0, seed: y });
    engine.append(140, y, 0.5, 30);
    autosave.changed();
    engine.end();
    autosave.changed();
  };
  return { engine, store, autosave, reports, paint, taken };
}

/** Runs the timers of `ms` and lets the database answer. */
async function wait(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  for (let i = 0; i < 20; i += 1) await new Promise((resolve) => setImmediate(resolve));
}

/** The stored values, by key. */
async function stored(): Promise<Record<string, unknown>> {
  const db = await openDB(recoveryDatabase, 1);
  const keys = await db.getAllKeys('checkpoints');
  const values = await Promise.all(keys.map((key) => db.get('checkpoints', key)));
  db.close();
  return Object.fromEntries(keys.map((key, i) => [String(key), values[i]]));
}

const strokesOf = (checkpoint: StoredCheckpoint | null) => (checkpoint ? JSON.parse(checkpoint.text).strokes.length : null);

/** A page that paints `strokes` strokes and is killed: its checkpoints stay, its session is not retired. */
async function crashedPage(strokes = 1) {
  const page = openPage();
  await page.autosave.start();
  for (let i = 0; i < strokes; i += 1) page.paint();
  await wait(1000);
  return page;
}

describe('autosave while painting', () => {
  it('writes a stroke one second after it ends; a kill before then loses only that stroke', async () => {
    const page = await crashedPage(1);
    page.paint();
    await wait(900);
    // killed here: the next start offers the first stroke only
    const next = openPage();
    expect(strokesOf(await next.autosave.start())).toBe(1);
    await wait(100);
    expect(strokesOf(readCheckpoint((await stored()).current))).toBe(2);
  });

  it('writes at least every ten seconds while painting goes on', async () => {
    const page = openPage();
    await page.autosave.start();
    for (let t = 0; t < 25_000; t += 200) {
      page.paint();
      await wait(200);
    }
    expect(page.store.writes).toBeGreaterThanOrEqual(2);
  });

  it('does nothing while nothing changed, and keeps the checkpoint it replaced within the session', async () => {
    const page = openPage();
    await page.autosave.start();
    page.paint();
    await page.autosave.flush();
    await page.autosave.flush();
    const { snapshots } = page.taken;
    await wait(30_000);
    expect(page.store.writes).toBe(1);
    expect(page.taken.snapshots).toBe(snapshots);
    page.paint();
    await page.autosave.flush();
    const { current, previous } = await stored();
    expect([strokesOf(readCheckpoint(current)), strokesOf(readCheckpoint(previous))]).toEqual([2, 1]);
  });

  it('reports a refused write and writes again at the next flush', async () => {
    const faults: Faults = { write: quota() };
    const page = openPage({ faults });
    await page.autosave.start();
    page.paint();
    await page.autosave.flush();
    expect(page.reports.at(-1)).toBe(false);
    delete faults.write;
    await page.autosave.flush();
    expect(page.reports.at(-1)).toBe(true);
    expect(strokesOf(readCheckpoint((await stored()).current))).toBe(1);
  });

  it('runs one drain at a time: a flush asked for while writing is served after it', async () => {
    const page = openPage();
    await page.autosave.start();
    page.paint();
    const first = page.autosave.flush();
    page.paint();
    expect(page.autosave.flush()).toBe(first);
    await first;
    expect(page.store.writes).toBe(2);
    expect(strokesOf(readCheckpoint((await stored()).current))).toBe(2);
  });
});

describe('what the next start offers', () => {
  it.each([
    ['a save that left the world clean', async (page: ReturnType<typeof openPage>) => (page.engine.markSaved(), page.autosave.retire())],
    ["Don't Save", (page: ReturnType<typeof openPage>) => page.autosave.retire()],
    ['a closed browser tab', async (page: ReturnType<typeof openPage>) => page.autosave.acknowledgeClose()],
  ])('nothing after %s', async (_, end) => {
    const page = await crashedPage(2);
    await end(page);
    await wait(20_000);
    expect(await openPage().autosave.start()).toBeNull();
  });

  it('offers a crashed session once, writes nothing meanwhile, and after recovery checkpoints the world again at once', async () => {
    await crashedPage(2);
    const page = openPage();
    const offered = await page.autosave.start();
    expect(strokesOf(offered)).toBe(2);
    expect(page.autosave.pending).toBe(offered);
    page.paint();
    await page.autosave.flush();
    await wait(20_000);
    expect(page.store.writes).toBe(0);
    // "Recover world": the document takes the checkpoint, then autosave resolves it.
    page.engine.restore(JSON.parse(offered!.text), 0, true);
    expect(await page.autosave.resolve()).toBe(true);
    expect(page.autosave.pending).toBeNull();
    await wait(0);
    const { current } = await stored();
    const again = readCheckpoint(current);
    expect(strokesOf(again)).toBe(2);
    expect(again?.session).not.toBe(offered?.session);
    // A second crash offers the recovered world under its new session.
    expect(strokesOf(await openPage().autosave.start())).toBe(2);
  });

  it('offers nothing again after "Discard world", and keeps writing the new work', async () => {
    await crashedPage(2);
    const page = openPage();
    await page.autosave.start();
    expect(await page.autosave.resolve()).toBe(true);
    await wait(0);
    expect(await stored()).toEqual({});
    page.paint();
    await wait(1000);
    expect(strokesOf(await openPage().autosave.start())).toBe(1);
  });

  it('offers nothing after the autosave stopped during the read', async () => {
    await crashedPage(1);
    const page = openPage();
    const starting = page.autosave.start();
    page.autosave.stop();
    expect(await starting).toBeNull();
  });

  it('keeps the last 32 retired sessions', async () => {
    const page = openPage();
    await page.autosave.start();
    for (let i = 0; i < 33; i += 1) await page.autosave.retire();
    const list = JSON.parse(storage.getItem(`${recoveryDatabase}.finished`)!);
    expect(list).toHaveLength(32);
    expect(list).not.toContain('id-1');
    expect(list.at(-1)).toBe(`id-${ids - 1}`);
  });

  it('reads a missing, broken or foreign retired list as empty and ignores entries that are not text', () => {
    const store = createRecoveryStore(recoveryDatabase, { storage: () => storage });
    for (const [text, retired] of [
      [null, false],
      ['{"a":1', false],
      ['{"a":"s"}', false],
      ['[1, null, "s"]', true],
    ] as const) {
      if (text === null) storage.removeItem(`${recoveryDatabase}.finished`);
      else storage.setItem(`${recoveryDatabase}.finished`, text);
      expect(store.retired('s')).toBe(retired);
    }
  });
});

describe('retirement', () => {
  it.each([
    ['the retired list cannot be written', { list: true, clear: false }, true],
    ['the store cannot be cleared', { list: false, clear: true }, true],
    ['neither works', { list: true, clear: true }, false],
  ])('when %s the session ends only if one of them worked', async (_, fail, ended) => {
    const faults: Faults = {};
    const page = openPage({ faults });
    await page.autosave.start();
    page.paint();
    await page.autosave.flush();
    storage.failWrites = fail.list;
    if (fail.clear) faults.clear = aborted();
    expect(await page.autosave.retire()).toBe(ended);
    storage.failWrites = false;
    delete faults.clear;
    // Autosave writes again only after a retirement that ended the session.
    page.paint();
    await wait(1000);
    expect(page.store.writes).toBe(ended ? 2 : 1);
  });

  it('waits for the running write, so a late write cannot bring a retired checkpoint back', async () => {
    let written = () => {};
    const page = openPage({ faults: { slowWrites: new Promise((resolve) => (written = resolve)) } });
    await page.autosave.start();
    page.paint();
    const writing = page.autosave.flush();
    const retiring = page.autosave.retire();
    await wait(100);
    written();
    await writing;
    expect(await retiring).toBe(true);
    expect(await stored()).toEqual({});
  });

  it.each([0, 300])(
    'with a draft that takes %i ms, checkpoints what was painted while it was written, and clears the store on a retirement meanwhile',
    async (snapshotMs) => {
      const page = openPage({ snapshotMs });
      await page.autosave.start();
      page.paint();
      const writing = page.autosave.flush();
      page.paint();
      await wait(snapshotMs + 10);
      await writing;
      await wait(1000 + snapshotMs);
      expect(strokesOf(readCheckpoint((await stored()).current))).toBe(2);
      page.paint();
      const flushing = page.autosave.flush();
      const retiring = page.autosave.retire();
      await wait(snapshotMs * 3 + 10);
      await flushing;
      await wait(snapshotMs * 3 + 10);
      expect(await retiring).toBe(true);
      expect(await stored()).toEqual({});
    },
  );

  it('checkpoints what was painted during the retirement under the new session', async () => {
    const page = openPage();
    await page.autosave.start();
    page.paint();
    const retiring = page.autosave.retire();
    page.paint();
    await retiring;
    await wait(1000);
    const current = readCheckpoint((await stored()).current);
    expect(strokesOf(current)).toBe(2);
    expect(page.store.retired(current!.session!)).toBe(false);
  });

  it('never clears or overwrites a crashed session that a failed start-up read did not offer, and offers it once the store reads', async () => {
    await crashedPage(3);
    const faults: Faults = { read: aborted() };
    const page = openPage({ faults });
    expect(await page.autosave.start()).toBeNull();
    expect(page.reports).toEqual([false]);
    page.paint();
    await wait(20_000);
    expect(await page.autosave.retire()).toBe(true);
    page.paint();
    await wait(20_000);
    expect(page.store.writes).toBe(0);
    expect(strokesOf(await openPage().autosave.start())).toBe(3);
    delete faults.read;
    await page.autosave.retire();
    expect(strokesOf(page.autosave.pending)).toBe(3);
    page.paint();
    await wait(20_000);
    expect(page.store.writes).toBe(0);
  });
});

describe('clearing the store', () => {
  it("removes this session's, retired sessions' and clean checkpoints, and keeps another live session's", async () => {
    const store = createRecoveryStore(recoveryDatabase, { storage: () => storage, uuid });
    const text = JSON.stringify(new PaintingEngine(10, 10).export());
    const checkpoint = (session: string, dirty = true) => ({ version: 1 as const, savedAt: 1, dirty, file: null, text, session });
    store.retire('retired');
    for (const [current, kept] of [
      [checkpoint('mine'), false],
      [checkpoint('retired'), false],
      [checkpoint('other', false), false],
      [checkpoint('other'), true],
    ] as const) {
      await store.write(current);
      await store.clear(['mine']);
      expect(readCheckpoint((await store.read())[0])?.session).toBe(kept ? 'other' : undefined);
    }
  });

  it('leaves `current` and `previous` whole when a write fails inside its transaction', async () => {
    const store = createRecoveryStore(recoveryDatabase, { storage: () => storage, uuid });
    const text = JSON.stringify(new PaintingEngine(10, 10).export());
    const first = { version: 1 as const, savedAt: 1, dirty: true, file: null, text, session: 's' };
    await store.write(first);
    await store.write({ ...first, savedAt: 2 });
    // A value the database cannot store fails the last put: the move to `previous` is undone too.
    await expect(store.write({ ...first, savedAt: 3, extra: () => {} } as StoredCheckpoint)).rejects.toThrow();
    const [current, previous] = await store.read();
    expect([readCheckpoint(current)?.savedAt, readCheckpoint(previous)?.savedAt]).toEqual([2, 1]);
  });
});

describe('unreadable checkpoints', () => {
  const broken = { version: 1, savedAt: 1, dirty: true, file: null, text: '{"strokes":', session: 'old' };

  async function seed(values: Record<string, unknown>) {
    await openPage().store.read();
    const db = await openDB(recoveryDatabase, 1);
    for (const [key, value] of Object.entries(values)) await db.put('checkpoints', value, key);
    db.close();
  }

  it('offers `previous` when `current` does not restore, and sets `current` aside as it was at the next write', async () => {
    const crashed = await crashedPage(1);
    crashed.paint();
    await wait(1000);
    await seed({ current: broken });
    const page = openPage();
    const offered = await page.autosave.start();
    expect(strokesOf(offered)).toBe(1);
    await page.autosave.resolve();
    page.paint();
    await wait(1000);
    const values = await stored();
    const aside = Object.keys(values).filter((key) => key.startsWith('unreadable.'));
    expect(aside).toHaveLength(1);
    expect(values[aside[0]]).toEqual(broken);
  });

  it.each([
    ['not an object', 'text'],
    ['another version', { ...broken, version: 2 }],
    ['an empty session', { ...broken, text: '{"width":1,"height":1,"strokes":[]}', session: '' }],
    ['a file without a name', { ...broken, text: '{"width":1,"height":1,"strokes":[]}', file: { native: '/a' } }],
    ['no file', { version: 1, savedAt: 1, dirty: true, text: '{"width":1,"height":1,"strokes":[]}' }],
  ])('sets aside a value that is %s and never deletes it', async (_, value) => {
    await seed({ current: value, previous: value });
    const page = openPage();
    expect(await page.autosave.start()).toBeNull();
    await page.autosave.retire();
    const values = await stored();
    expect(Object.keys(values).sort()).toEqual(['unreadable.id-3', 'unreadable.id-4']);
    expect(Object.values(values)).toEqual([value, value]);
  });
});

describe('two pages of one browser', () => {
  /** A Web Lock shared by the pages of a test: granted in turn, held until released. */
  function sharedLock(): StoreHold {
    let tail = Promise.resolve();
    return (_, release) => {
      const granted = tail.then(() => true);
      tail = tail.then(() => release);
      return granted;
    };
  }

  it('the second page neither offers nor clears the first one’s checkpoint, says so, and takes over once it closes', async () => {
    const hold = sharedLock();
    const first = openPage({ hold });
    await first.autosave.start();
    first.paint();
    await wait(1000);
    const second = openPage({ hold });
    const starting = second.autosave.start();
    await wait(holdGrace);
    expect(second.reports).toEqual([false]);
    await second.autosave.retire();
    second.paint();
    await wait(20_000);
    expect(second.store.writes).toBe(0);
    expect(strokesOf(readCheckpoint((await stored()).current))).toBe(1);
    // The first page crashes: the second now holds the store and offers its work.
    first.autosave.stop();
    expect(strokesOf(await starting)).toBe(1);
    expect(second.reports.at(-1)).toBe(true);
  });
});

describe('the database connection', () => {
  it('closes for a newer version, so the upgrade is not blocked', async () => {
    const page = openPage();
    await page.autosave.start();
    page.paint();
    await page.autosave.flush();
    const newer = await openDB(recoveryDatabase, 2, { blocked: () => expect.fail('blocked') });
    expect(newer.version).toBe(2);
    newer.close();
  });
});
