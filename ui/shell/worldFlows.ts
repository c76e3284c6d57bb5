// What happens behind File > Save, Save As, Export, Open, Open Recent, Import, New World and
// Exit, the unsaved-changes question, recovery and the Library's file changes. Every flow runs on
// the painting surface and the file layer and tells the user through one notice; none throws.
import { isDesktopApp } from '../desktop/core';
import { openFromFile, readKnownFile, saveToFile } from '../files/fileAccess';
import { defaultFileName, samePath } from '../files/fileNames';
import type { FileRef, FileResult } from '../files/fileTypes';
import { serialQueue } from '../files/serialQueue';
import { catalogOpened, catalogSaved } from '../library/catalog';
import { forgetRecent, recentFile, recentId, rememberRecent, renameRecent, type RecentWorld } from '../library/recentWorlds';
import { importWorld, listSavedWorlds, nextWorldName, saveNewWorld, saveWorldAs, type SavedWorldEntry } from '../library/worldFiles';
import { stripWorldExtension, worldExtension } from '../library/worldNames';
import { choiceLabel, findChoice } from '../palette/catalogue';
import { translate } from '../common/i18n';
import { OpenWorldFile } from './openWorldFile';
import { builtInWorldLabel } from './shellOperations';
import type { SurfaceController } from './surfaceState';
import { worldOverflowText } from './worldLimitText';

/** The file and Library operations the flows use; tests hand in their own. */
export const worldFileLayer = {
  isDesktop: isDesktopApp,
  saveToFile,
  openFromFile,
  readKnownFile,
  defaultFileName,
  saveNewWorld,
  saveWorldAs,
  nextWorldName,
  importWorld,
  listSavedWorlds,
  catalogSaved,
  catalogOpened,
  rememberRecent,
  forgetRecent,
  renameRecent,
};

export type WorldFileLayer = typeof worldFileLayer;

/** The sentence of the unsaved-changes question, by what replaces or closes the world. */
export const unsavedSentences = {
  opening: () => translate('Opening a world will replace this world'),
  starting: () => translate('Starting a new world will replace this world'),
  exiting: () => translate('Exiting will close Ovla'),
  updating: () => translate('Updating Ovla will restart Ovla'),
  joining: () => translate('Joining a shared world will replace this world with the shared one'),
} as const;

export type UnsavedReason = keyof typeof unsavedSentences;

/** A pending unsaved-changes question: why it is asked and what runs once it is answered. */
export interface UnsavedQuestion {
  readonly what: UnsavedReason;
  readonly proceed: () => void | Promise<void>;
}

export type UnsavedAnswer = 'save' | 'dont-save' | 'cancel';

/** The Save As dialog: the proposed name and the last problem. */
export interface SaveAsState {
  readonly current: string;
  readonly problem: 'exists' | 'failed' | null;
}

/** What the flows need of the root: its surface, its dialogs, the notice and the lists it shows. */
export interface FlowShell {
  surface(): SurfaceController | null;
  /** The canvas started and did not fail. */
  ready(): boolean;
  notice(text: string): void;
  /** Opens (or, with null, closes) the unsaved-changes question. */
  ask(question: UnsavedQuestion | null): void;
  /** Opens the Open a World list (null closes it). */
  showOpenWorlds(worlds: readonly SavedWorldEntry[] | null): void;
  showSaveAs(state: SaveAsState | null): void;
  showRecent(list: readonly RecentWorld[]): void;
  /** The recent list as shown. */
  recent(): readonly RecentWorld[];
  /** The Library's worlds changed: it reloads them. */
  worldsChanged(): void;
  /** Closes the desktop window at once. */
  closeWindow(): Promise<void>;
}

/** The translated palette label of a world; empty for a world the palette does not offer. */
function worldChoiceLabel(world: string): string {
  const found = findChoice({ world });
  return found ? choiceLabel(found.category, found.choice) : '';
}

const worldBlob = (bytes: Uint8Array<ArrayBuffer>) => new Blob([bytes], { type: 'application/json' });

export function createWorldFlows(shell: FlowShell, files: WorldFileLayer = worldFileLayer) {
  const openFile = new OpenWorldFile();
  /** Saves run one after another, so a second save of a new world writes the file the first made. */
  const saving = serialQueue();
  /** The window is being closed by Exit: its close requests pass. */
  let closing = false;

  /** The document's scope now, noted first (so a scope change is seen before a file is set). */
  function scopeNow(surface: SurfaceController): number {
    openFile.see(surface.engine.historyScope);
    return openFile.scope;
  }

  function refuseWhileShared(): boolean {
    const surface = shell.surface();
    if (!surface || surface.together.alone) return false;
    shell.notice(translate('Leave the shared world first'));
    return true;
  }

  function guardUnsaved(what: UnsavedReason, proceed: () => void | Promise<void>): void {
    if (shell.surface()?.isDirty()) shell.ask({ what, proceed });
    else void proceed();
  }

  async function showRemembered(file: FileRef | null): Promise<void> {
    if (file && recentId(file)) shell.showRecent(await files.rememberRecent(file));
  }

  async function afterSave(surface: SurfaceController, file: FileRef | null, scope: number): Promise<void> {
    shell.worldsChanged();
    await showRemembered(file);
    shell.notice(file ? translate('Saved {{name}}', { name: file.name }) : translate('World saved'));
    if (scopeNow(surface) !== scope) return;
    const previous = openFile.file;
    openFile.set(file, scope);
    const previousId = previous && recentId(previous);
    if (file && previousId && previousId !== recentId(file)) shell.showRecent(await files.forgetRecent(previousId));
    surface.markSaved();
    surface.chimeSaved();
  }

  /** The saving core: the world into `file`, else a new world file (plain, desktop), else where the user says. */
  async function saveToPath(file: FileRef | null, plain: boolean): Promise<boolean> {
    const surface = shell.surface();
    if (!surface) return false;
    const scope = scopeNow(surface);
    // Named after the world the file holds, even when another world came while it was written.
    const label = builtInWorldLabel(surface.engine.world);
    const failed = () => {
      shell.notice(file ? translate("Couldn't save {{name}}. Try Save As.", { name: file.name }) : translate("Couldn't save the world"));
      return false;
    };
    let exported: Awaited<ReturnType<SurfaceController['exportPaintingWithNotes']>>;
    try {
      exported = await surface.exportPaintingWithNotes();
    } catch {
      return failed();
    }
    let result: FileResult;
    if (plain && !file && files.isDesktop()) {
      const made = await files.saveNewWorld(label, exported.bytes);
      result = made ? { status: 'saved', file: made } : { status: 'failed', file: null };
    } else {
      result = await files.saveToFile('painting', files.defaultFileName('painting'), Promise.resolve(worldBlob(exported.bytes)), file);
    }
    if (result.status === 'cancelled') return false;
    if (result.status !== 'saved') return failed();
    if (result.file) await files.catalogSaved(result.file, exported.notes);
    await afterSave(surface, result.file, scope);
    return true;
  }

  /** File > Save: into the open world's file, or a new one. */
  function save(): Promise<boolean> {
    return saving(() => saveToPath(openFile.file, true));
  }

  /** File > Save As: the product's own dialog on the desktop, the browser's picker elsewhere. */
  async function saveAs(): Promise<void> {
    const surface = shell.surface();
    if (!surface) return;
    if (!files.isDesktop()) {
      await saving(() => saveToPath(null, false));
      return;
    }
    const file = openFile.file;
    const label = builtInWorldLabel(surface.engine.world);
    const current = file ? stripWorldExtension(file.name) : ((await files.nextWorldName(label)) ?? label);
    shell.showSaveAs({ current, problem: null });
  }

  /** The Save As dialog's Save: the world under that name; the dialog stays open on a problem. */
  function saveAsNamed(name: string): Promise<boolean> {
    return saving(async () => {
      const surface = shell.surface();
      if (!surface) return false;
      const scope = scopeNow(surface);
      const previous = openFile.file;
      let exported: Awaited<ReturnType<SurfaceController['exportPaintingWithNotes']>>;
      try {
        exported = await surface.exportPaintingWithNotes();
      } catch {
        shell.showSaveAs({ current: name, problem: 'failed' });
        return false;
      }
      const result = await files.saveWorldAs(previous, name, exported.bytes);
      if (result.status !== 'saved' || !result.file) {
        shell.showSaveAs({ current: name, problem: result.status === 'exists' ? 'exists' : 'failed' });
        return false;
      }
      await files.catalogSaved(result.file, exported.notes, previous);
      shell.showSaveAs(null);
      await afterSave(surface, result.file, scope);
      return true;
    });
  }

  /** File > Export a World: always asks where; the open file and the saved state stay. */
  async function exportWorld(): Promise<void> {
    const surface = shell.surface();
    if (!surface) return;
    const data = surface.exportPaintingWithNotes().then((exported) => worldBlob(exported.bytes));
    const result = await files.saveToFile('painting', files.defaultFileName('painting'), data);
    if (result.status === 'saved') {
      shell.notice(result.file ? translate('Exported {{name}}', { name: result.file.name }) : translate('World exported'));
    } else if (result.status === 'failed') {
      shell.notice(translate("Couldn't export the world"));
    }
  }

  /** Opens what was read: true when the world opened. */
  async function openResult(result: FileResult): Promise<boolean> {
    const surface = shell.surface();
    if (result.status === 'cancelled' || !surface) return false;
    const file = result.bytes ?? result.text;
    if (result.status !== 'ok' || file === undefined) {
      shell.notice(translate("Couldn't open that file"));
      return false;
    }
    const opened = await surface.openWorld(file);
    if (!opened.opened) {
      shell.notice(opened.overflow ? worldOverflowText(opened.overflow) : translate("That file isn't a Ovla world"));
      return false;
    }
    openFile.set(result.file, scopeNow(surface));
    if (result.file) {
      await showRemembered(result.file);
      void files.catalogOpened(result.file);
    }
    shell.worldsChanged();
    shell.notice(translate('World opened. Undo brings back the one before.'));
    return true;
  }

  const movedOrDeleted = (name: string) => translate("Couldn't open {{name}}. It may have been moved or deleted.", { name });

  /** File > Open a World: the world list on the desktop, the browser's picker elsewhere. */
  function open(): void {
    if (refuseWhileShared()) return;
    guardUnsaved('opening', async () => {
      if (!files.isDesktop()) {
        await openResult(await files.openFromFile('painting'));
        return;
      }
      shell.showOpenWorlds((await files.listSavedWorlds()) ?? []);
    });
  }

  /** A world chosen in the Open a World list. */
  async function openListed(entry: SavedWorldEntry): Promise<boolean> {
    shell.showOpenWorlds(null);
    const result = await files.readKnownFile({ name: `${entry.name}${worldExtension}`, native: entry.native });
    if (result.status !== 'failed') return openResult(result);
    shell.notice(movedOrDeleted(entry.name));
    return false;
  }

  /**
   * The Library's Open: as a world chosen in the Open a World list; one that did not open makes
   * the Library look again. `opened` hears the scope the opened world started (Paint Together).
   */
  function openLibraryWorld(world: SavedWorldEntry, opened?: (scope: number) => void): void {
    if (refuseWhileShared()) return;
    guardUnsaved('opening', async () => {
      if (!(await openListed(world))) shell.worldsChanged();
      else if (opened) {
        const surface = shell.surface();
        if (surface) opened(scopeNow(surface));
      }
    });
  }

  /** File > Recent Worlds: a file that cannot be read any more leaves the list. */
  function openRecent(id: string): void {
    const entry = shell.recent().find((e) => e.id === id);
    if (!entry || refuseWhileShared()) return;
    guardUnsaved('opening', async () => {
      const result = await files.readKnownFile(recentFile(entry));
      if (result.status !== 'failed') {
        await openResult(result);
        return;
      }
      shell.showRecent(await files.forgetRecent(id));
      shell.notice(movedOrDeleted(entry.name));
    });
  }

  /** File > Import a World: opens a picked file and keeps a copy in `Worlds` on the desktop. */
  function importPicked(): void {
    if (refuseWhileShared()) return;
    guardUnsaved('opening', async () => {
      const surface = shell.surface();
      const picked = await files.openFromFile('painting');
      if (picked.status === 'failed') shell.notice(translate("Couldn't open that file"));
      if (picked.status !== 'ok' || picked.text === undefined || !surface) return;
      const opened = await surface.openWorld(picked.text);
      if (!opened.opened) {
        shell.notice(opened.overflow ? worldOverflowText(opened.overflow) : translate("That file isn't a Ovla world"));
        return;
      }
      const scope = scopeNow(surface);
      const copy = await files.importWorld((picked.file && stripWorldExtension(picked.file.name)) || 'World', picked.text);
      if (copy) await files.catalogSaved(copy, picked.text);
      const file = copy ?? picked.file;
      scopeNow(surface);
      openFile.set(file, scope);
      await showRemembered(file);
      shell.worldsChanged();
      shell.notice(
        copy
          ? translate('Imported {{name}}. Undo brings back the one before.', { name: stripWorldExtension(copy.name) })
          : translate('World opened. Undo brings back the one before.'),
      );
    });
  }

  /** File > New World (fresh) or a world chosen in the palette. */
  function newWorld(world: string, fresh: boolean): void {
    const surface = shell.surface();
    if (!shell.ready() || !surface || refuseWhileShared()) return;
    const customScene = surface.engine.scene !== null && surface.engine.scene !== undefined;
    if (world === surface.engine.world && !fresh && !customScene) return;
    guardUnsaved('starting', () => {
      const now = shell.surface();
      if (!now?.newPainting(world, fresh || customScene)) return;
      scopeNow(now);
      openFile.set(null);
      shell.notice(translate('New world from {{world}}. Undo brings back the one before.', { world: worldChoiceLabel(world) }));
    });
  }

  /** File > Exit and the desktop window's close request: asks first, ends the session, closes. */
  function exit(): void {
    if (closing) return;
    guardUnsaved('exiting', async () => {
      const surface = shell.surface();
      const ended = surface ? await surface.endSession().catch(() => false) : true;
      if (!ended) {
        shell.notice(translate("Couldn't close Ovla"));
        return;
      }
      closing = true;
      try {
        await shell.closeWindow();
      } catch {
        closing = false;
        shell.notice(translate("Couldn't close Ovla"));
      }
    });
  }

  /** The unsaved-changes dialog's answer: Save or Don't Save run the action once they succeed. */
  async function answer(question: UnsavedQuestion, choice: UnsavedAnswer): Promise<void> {
    if (choice === 'cancel') {
      shell.ask(null);
      return;
    }
    const surface = shell.surface();
    const ready = choice === 'save' ? await save() : surface ? await surface.endSession().catch(() => false) : true;
    if (!ready) return;
    shell.ask(null);
    await question.proceed();
  }

  /** "Recover world": the file of the checkpoint becomes the open one, in the recovered world's scope. */
  async function recover(): Promise<void> {
    const surface = shell.surface();
    const checkpoint = surface ? await surface.recoverPainting().catch(() => null) : null;
    if (!surface || !checkpoint) return;
    openFile.set(checkpoint.file, scopeNow(surface));
    shell.notice(translate('World recovered. Save it to keep your changes.'));
  }

  async function discardRecovery(): Promise<void> {
    await shell
      .surface()
      ?.discardRecovery()
      .catch(() => false);
  }

  /** A Library world was renamed (new file) or deleted (none). */
  async function worldFileChanged(old: FileRef, next: FileRef | null): Promise<void> {
    const current = openFile.file;
    if (current?.native && old.native && samePath(current.native, old.native)) {
      openFile.set(next);
      shell.surface()?.fileChanged(next === null);
    }
    if (old.native) shell.showRecent(await files.renameRecent(old.native, next));
    shell.worldsChanged();
  }

  /** Before a world is given: the open world is saved first when it is that file; false when that save failed. */
  function saveIfOpen(native: string): Promise<boolean> {
    const file = openFile.file;
    if (!file?.native || !samePath(file.native, native)) return Promise.resolve(true);
    return saving(() => saveToPath(file, true));
  }

  /** A world left the Library as a gift: when it was open an empty island takes its place; its recent entry goes. */
  async function worldGiven(native: string): Promise<void> {
    const file = openFile.file;
    if (file?.native && samePath(file.native, native)) {
      shell.surface()?.startFresh('island');
      openFile.set(null);
    }
    shell.showRecent(await files.forgetRecent(native));
    shell.worldsChanged();
  }

  return {
    openFile,
    saveIfOpen,
    worldGiven,
    get closing() {
      return closing;
    },
    refuseWhileShared,
    guardUnsaved,
    save,
    saveAs,
    saveAsNamed,
    exportWorld,
    open,
    openListed,
    openLibraryWorld,
    openRecent,
    importPicked,
    newWorld,
    exit,
    answer,
    recover,
    discardRecovery,
    worldFileChanged,
  };
}

export type WorldFlows = ReturnType<typeof createWorldFlows>;
