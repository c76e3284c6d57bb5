import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeSurfaceController } from '../../tests/fixtures/fakeSurfaceController';
import { fakeDesktop, worldsFolder, type FakeDesktop } from '../files/fakeDesktop';
import type { FileRef, FileResult } from '../files/fileTypes';
import { createCatalog } from '../library/catalog';
import { createRecentWorlds, type RecentWorld } from '../library/recentWorlds';
import type { SavedWorldEntry } from '../library/worldFiles';
import {
  createWorldFlows,
  worldFileLayer,
  type FlowShell,
  type SaveAsState,
  type UnsavedQuestion,
  type WorldFileLayer,
} from './worldFlows';

const inWorlds = (name: string) => `${worldsFolder}/${name}`;
const world = (name: string): FileRef => ({ name: `${name}.ovla`, native: inWorlds(`${name}.ovla`) });
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** The flows over a fake surface, with every dialog and notice of the root recorded. */
function setup(files: Partial<WorldFileLayer> = {}) {
  const surface = fakeSurfaceController();
  const seen = {
    notices: [] as string[],
    question: null as UnsavedQuestion | null,
    openWorlds: null as readonly SavedWorldEntry[] | null,
    saveAs: null as SaveAsState | null,
    recent: [] as readonly RecentWorld[],
    worldsChanged: 0,
    closed: 0,
    closeFails: false,
  };
  const shell: FlowShell = {
    surface: () => surface.controller,
    ready: () => true,
    notice: (text) => seen.notices.push(text),
    ask: (question) => (seen.question = question),
    showOpenWorlds: (worlds) => (seen.openWorlds = worlds),
    showSaveAs: (state) => (seen.saveAs = state),
    showRecent: (list) => (seen.recent = list),
    recent: () => seen.recent,
    worldsChanged: () => (seen.worldsChanged += 1),
    closeWindow: async () => {
      if (seen.closeFails) throw new Error('gone');
      seen.closed += 1;
    },
  };
  const catalog = createCatalog();
  const recent = createRecentWorlds({ desktop: () => false });
  const flows = createWorldFlows(shell, {
    ...worldFileLayer,
    catalogSaved: catalog.catalogSaved,
    catalogOpened: catalog.catalogOpened,
    rememberRecent: recent.rememberRecent,
    forgetRecent: recent.forgetRecent,
    renameRecent: recent.renameRecent,
    defaultFileName: () => 'ovla-2026-03-03-0905.ovla',
    ...files,
  });
  // The root notes every scope the surface reports.
  surface.create({} as HTMLElement, (state) => flows.openFile.see(state.historyScope));
  return { surface, seen, flows, catalog };
}

beforeEach(() => vi.stubGlobal('indexedDB', new IDBFactory()));
afterEach(() => vi.unstubAllGlobals());

describe('saving on the desktop', () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    desktop = fakeDesktop();
  });
  afterEach(() => desktop.uninstall());

  it('writes a numbered file named after the world, then overwrites it; the world counts as saved', async () => {
    const { surface, seen, flows } = setup();
    surface.doc.dirty = true;
    expect(await flows.save()).toBe(true);
    expect(flows.openFile.file).toEqual(world('Floating Island 1'));
    expect(seen.notices).toEqual(['Saved Floating Island 1.ovla']);
    expect(seen.recent.map((e) => e.id)).toEqual([inWorlds('Floating Island 1.ovla')]);
    expect(surface.calls.filter((c) => /markSaved|chimeSaved/.test(c))).toEqual(['markSaved', 'chimeSaved']);
    expect(surface.doc.dirty).toBe(false);
    surface.doc.world = 'valley';
    expect(await flows.save()).toBe(true);
    expect([...desktop.fs.files.keys()].filter((p) => p.endsWith('.ovla'))).toEqual([inWorlds('Floating Island 1.ovla')]);
    expect(JSON.parse(desktop.fs.text(inWorlds('Floating Island 1.ovla'))!).world).toBe('valley');
    expect(seen.worldsChanged).toBe(2);
  });

  it('lets a second save wait for the first, so two first saves make one file', async () => {
    const { flows } = setup();
    expect(await Promise.all([flows.save(), flows.save()])).toEqual([true, true]);
    expect([...desktop.fs.files.keys()].filter((p) => p.endsWith('.ovla'))).toEqual([inWorlds('Floating Island 1.ovla')]);
  });

  it('does not touch the open file or the saved state when another world came while saving', async () => {
    const { surface, flows } = setup();
    surface.doc.holdExports = true;
    const saving = flows.save();
    await settle();
    surface.controller.newPainting('valley');
    surface.doc.dirty = true;
    surface.releaseExports();
    expect(await saving).toBe(true);
    expect(desktop.fs.text(inWorlds('Floating Island 1.ovla'))).toContain('island');
    expect(flows.openFile.file).toBeNull();
    expect(surface.calls).not.toContain('markSaved');
    expect(surface.doc.dirty).toBe(true);
  });

  it('says which save failed and keeps the world unsaved', async () => {
    const { surface, seen, flows } = setup();
    surface.doc.dirty = true;
    desktop.fs.fail({ command: 'write_file' });
    expect(await flows.save()).toBe(false);
    desktop.fs.heal();
    expect(await flows.save()).toBe(true);
    surface.doc.dirty = true;
    desktop.fs.fail({ command: 'write_file' });
    expect(await flows.save()).toBe(false);
    surface.doc.exportFails = true;
    desktop.fs.heal();
    expect(await flows.save()).toBe(false);
    expect(seen.notices).toEqual([
      "Couldn't save the world",
      'Saved Floating Island 1.ovla',
      "Couldn't save Floating Island 1.ovla. Try Save As.",
      "Couldn't save Floating Island 1.ovla. Try Save As.",
    ]);
    expect(surface.doc.dirty).toBe(true);
  });

  it("Save As proposes the next free name, refuses another world's name, saves in place under its own", async () => {
    const { seen, flows } = setup();
    desktop.fs.put(inWorlds('Floating Island 1.ovla'), '{}');
    await flows.saveAs();
    expect(seen.saveAs).toEqual({ current: 'Floating Island 2', problem: null });
    expect(await flows.saveAsNamed('Lagoon')).toBe(true);
    expect(seen.saveAs).toBeNull();
    expect(flows.openFile.file).toEqual(world('Lagoon'));
    await flows.saveAs();
    expect(seen.saveAs).toEqual({ current: 'Lagoon', problem: null });
    expect(await flows.saveAsNamed('floating island 1')).toBe(false);
    expect(seen.saveAs).toEqual({ current: 'floating island 1', problem: 'exists' });
    expect(await flows.saveAsNamed('Lagoon')).toBe(true);
    // A new name moves the open file and its recent entry.
    expect(await flows.saveAsNamed('Bay')).toBe(true);
    expect(desktop.fs.files.has(inWorlds('Lagoon.ovla'))).toBe(false);
    expect(seen.recent.map((e) => e.name)).toEqual(['Bay.ovla']);
    expect(seen.notices.at(-1)).toBe('Saved Bay.ovla');
  });

  it('exports through the save dialog and leaves the open file as it was', async () => {
    const { surface, seen, flows } = setup();
    surface.doc.dirty = true;
    desktop.fs.picks.push('/home/painter/Trip.ovla', null);
    await flows.exportWorld();
    await flows.exportWorld();
    expect(desktop.fs.text('/home/painter/Trip.ovla')).toContain('island');
    expect(seen.notices).toEqual(['Exported Trip.ovla']);
    expect(flows.openFile.file).toBeNull();
    expect(surface.doc.dirty).toBe(true);
  });
});

describe('the unsaved-changes question', () => {
  it('runs the action at once for a saved world, and asks for an unsaved one', async () => {
    const { surface, seen, flows } = setup({ isDesktop: () => true, saveNewWorld: async () => world('Floating Island 1') });
    const proceed = vi.fn();
    flows.guardUnsaved('opening', proceed);
    expect(proceed).toHaveBeenCalledOnce();
    surface.doc.dirty = true;
    flows.guardUnsaved('starting', proceed);
    expect(seen.question?.what).toBe('starting');
    expect(proceed).toHaveBeenCalledOnce();
  });

  it.each([
    ['save', { saves: true }, ['export', 'markSaved'], 'ran', 'Saved Floating Island 1.ovla'],
    ['save', { saves: false }, ['export'], 'asking', "Couldn't save the world"],
    ['dont-save', { ends: true }, ['endSession'], 'ran', null],
    ['dont-save', { ends: false }, ['endSession'], 'asking', null],
    ['cancel', {}, [], 'closed', null],
  ] as const)('answered %s (%o): calls %o, then %s', async (choice, how, calls, outcome, notice) => {
    const { surface, seen, flows } = setup({
      isDesktop: () => true,
      saveNewWorld: async () => ('saves' in how && how.saves ? world('Floating Island 1') : null),
    });
    surface.doc.dirty = true;
    surface.doc.endSession = !('ends' in how) || how.ends;
    const proceed = vi.fn();
    flows.guardUnsaved('exiting', proceed);
    const question = seen.question!;
    await flows.answer(question, choice);
    expect(surface.calls.filter((c) => /export|markSaved|endSession/.test(c))).toEqual(calls);
    expect(proceed).toHaveBeenCalledTimes(outcome === 'ran' ? 1 : 0);
    expect(seen.question).toBe(outcome === 'asking' ? question : null);
    expect(seen.notices.at(0) ?? null).toBe(notice);
  });
});

describe('opening', () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    desktop = fakeDesktop();
  });
  afterEach(() => desktop.uninstall());

  it('lists the saved worlds, opens the chosen one as the open file and remembers it', async () => {
    const { surface, seen, flows, catalog } = setup();
    desktop.fs.put(inWorlds('Lake.ovla'), '{"format":"ovla"}');
    flows.open();
    await settle();
    await settle();
    expect(seen.openWorlds?.map((w) => w.name)).toEqual(['Lake']);
    expect(await flows.openListed(seen.openWorlds![0])).toBe(true);
    expect(seen.openWorlds).toBeNull();
    expect(flows.openFile.file).toEqual(world('Lake'));
    expect(seen.recent.map((e) => e.name)).toEqual(['Lake.ovla']);
    expect(seen.notices).toEqual(['World opened. Undo brings back the one before.']);
    expect(surface.doc.historyScope).toBe(1);
    void catalog;
  });

  it('tells a file that is no world, a world too large and a world that went from the one that opened', async () => {
    const { seen, flows, surface } = setup();
    desktop.fs.put(inWorlds('Odd.ovla'), 'refused');
    desktop.fs.put(inWorlds('Big.ovla'), '{}');
    expect(await flows.openListed({ name: 'Odd', native: inWorlds('Odd.ovla'), modified: 0 })).toBe(false);
    surface.doc.openAnswer = { opened: false, overflow: { limit: 'strokes', count: 20001 } };
    expect(await flows.openListed({ name: 'Big', native: inWorlds('Big.ovla'), modified: 0 })).toBe(false);
    expect(await flows.openListed({ name: 'Gone', native: inWorlds('Gone.ovla'), modified: 0 })).toBe(false);
    expect(seen.notices[0]).toBe("That file isn't a Ovla world");
    expect(seen.notices[1]).toMatch(/^This world has 20,001 brush strokes, more than the [\d,]+ a world can hold/);
    expect(seen.notices[2]).toBe("Couldn't open Gone. It may have been moved or deleted.");
    expect(flows.openFile.file).toBeNull();
  });

  it('drops a recent world whose file was deleted when it is chosen', async () => {
    const { seen, flows } = setup();
    desktop.fs.put(inWorlds('Lake.ovla'), '{}');
    desktop.fs.put(inWorlds('Sea.ovla'), '{}');
    for (const name of ['Lake', 'Sea']) await flows.openListed({ name, native: inWorlds(`${name}.ovla`), modified: 0 });
    desktop.fs.files.delete(inWorlds('Lake.ovla'));
    flows.openRecent(inWorlds('Lake.ovla'));
    await vi.waitFor(() => expect(seen.recent.map((e) => e.name)).toEqual(['Sea.ovla']));
    expect(seen.notices.at(-1)).toBe("Couldn't open Lake.ovla. It may have been moved or deleted.");
    flows.openRecent(inWorlds('Sea.ovla'));
    await vi.waitFor(() => expect(seen.notices).toHaveLength(4));
    expect(flows.openFile.file).toEqual(world('Sea'));
  });

  it('imports a copy into Worlds under a free name, which becomes the open file', async () => {
    const { seen, flows } = setup();
    desktop.fs.put('/home/painter/Trip.ovla', '{"format":"ovla"}');
    desktop.fs.put(inWorlds('Trip.ovla'), '{}');
    desktop.fs.picks.push('/home/painter/Trip.ovla');
    flows.importPicked();
    await vi.waitFor(() => expect(seen.notices).toEqual(['Imported Trip 1. Undo brings back the one before.']));
    expect(flows.openFile.file).toEqual(world('Trip 1'));
    expect(desktop.fs.text(inWorlds('Trip 1.ovla'))).toBe('{"format":"ovla"}');
    expect(seen.recent.map((e) => e.name)).toEqual(['Trip 1.ovla']);
  });

  it('is refused while painting together', () => {
    const { surface, seen, flows } = setup();
    surface.doc.alone = false;
    flows.open();
    flows.importPicked();
    flows.newWorld('valley', false);
    expect(seen.notices).toEqual(['Leave the shared world first', 'Leave the shared world first', 'Leave the shared world first']);
    expect(surface.calls).toEqual([]);
  });
});

describe('opening in a browser', () => {
  it('opens the picked file, and says when the file could not be read', async () => {
    const answers: FileResult[] = [
      { status: 'ok', file: { name: 'picked.ovla' }, text: '{}' },
      { status: 'failed', file: null, error: 'unreadable' },
      { status: 'cancelled', file: null },
    ];
    const { seen, flows } = setup({ isDesktop: () => false, openFromFile: async () => answers.shift()! });
    for (let k = 0; k < 3; k += 1) {
      flows.open();
      await settle();
    }
    expect(seen.notices).toEqual(['World opened. Undo brings back the one before.', "Couldn't open that file"]);
    expect(flows.openFile.file).toEqual({ name: 'picked.ovla' });
    expect(seen.recent).toEqual([]);
  });

  it('saves as a download, which leaves no file to save into', async () => {
    const saved: (FileRef | null | undefined)[] = [];
    const { seen, flows } = setup({
      isDesktop: () => false,
      saveToFile: async (_kind, name, _data, file) => {
        saved.push(file);
        expect(name).toBe('ovla-2026-03-03-0905.ovla');
        return { status: 'saved', file: null };
      },
    });
    await flows.save();
    await flows.saveAs();
    expect(saved).toEqual([null, null]);
    expect(seen.notices).toEqual(['World saved', 'World saved']);
    expect(seen.saveAs).toBeNull();
  });
});

describe('new worlds, exit, recovery and Library changes', () => {
  it('starts a world chosen in the palette, not the active one unless it has its own scene', () => {
    const { surface, seen, flows } = setup();
    flows.openFile.set(world('Lake'));
    flows.newWorld('island', false);
    expect(surface.calls).toEqual([]);
    flows.newWorld('valley', false);
    expect(surface.calls).toEqual(['newPainting valley false']);
    expect(seen.notices).toEqual(['New world from Valley. Undo brings back the one before.']);
    expect(flows.openFile.file).toBeNull();
    surface.doc.scene = { parts: [] };
    flows.newWorld('valley', false);
    expect(surface.calls.at(-1)).toBe('newPainting valley true');
    flows.newWorld('island', true);
    expect(surface.calls.at(-1)).toBe('newPainting island true');
  });

  it('exits after the session ended, and says so when the window would not close', async () => {
    const { surface, seen, flows } = setup();
    surface.doc.endSession = false;
    flows.exit();
    await settle();
    expect(seen.notices).toEqual(["Couldn't close Ovla"]);
    surface.doc.endSession = true;
    seen.closeFails = true;
    flows.exit();
    await settle();
    expect(flows.closing).toBe(false);
    seen.closeFails = false;
    flows.exit();
    await settle();
    expect([seen.closed, flows.closing, seen.notices.length]).toEqual([1, true, 2]);
  });

  it("recovers a world with its file in the recovered world's scope, so Save writes to that file", async () => {
    const saved: (FileRef | null | undefined)[] = [];
    const { surface, seen, flows } = setup({
      isDesktop: () => true,
      saveToFile: async (_kind, _name, _data, file) => {
        saved.push(file);
        return { status: 'saved', file: file ?? null };
      },
    });
    surface.doc.recovery = { version: 1, savedAt: 0, dirty: true, file: { name: 'Lake.ovla', native: inWorlds('Lake.ovla') }, text: '{}' };
    await flows.recover();
    expect(flows.openFile.file).toEqual(world('Lake'));
    expect(flows.openFile.scope).toBe(1);
    expect(seen.notices).toEqual(['World recovered. Save it to keep your changes.']);
    await flows.save();
    expect(saved).toEqual([world('Lake')]);
  });

  it('follows a rename or delete of the open world in the Library', async () => {
    const { surface, seen, flows } = setup();
    flows.openFile.set(world('Lake'));
    await flows.worldFileChanged(world('Sea'), world('Bay'));
    expect(flows.openFile.file).toEqual(world('Lake'));
    await flows.worldFileChanged({ name: 'lake.ovla', native: inWorlds('lake.ovla') }, world('Pond'));
    expect(flows.openFile.file).toEqual(world('Pond'));
    await flows.worldFileChanged(world('Pond'), null);
    expect(flows.openFile.file).toBeNull();
    expect(surface.calls).toEqual(['fileChanged false', 'fileChanged true']);
    expect(seen.worldsChanged).toBe(3);
  });
});
