// Every save, export, open and re-open of the page goes through these four functions. They choose
// the shell's dialog and file-system plugins on the desktop, else the browser's pickers, a
// download or a file input, and answer a `FileResult`; none of them throws or shows anything.
import { errorText, isDesktopApp } from '../desktop/core';
import { download, fileText, mayRead, openPicker, pickWithInput, pickerTypes, savePicker, writeFileHandle } from './browserFiles';
import { fileNameOf, kindOfFileName, withKindExtension } from './fileNames';
import { fileKinds, maxOpenedWorldBytes, type FileKind, type FileRef, type FileResult } from './fileTypes';
import { dialogPlugin, readNativeBytes, writeNativeFile } from './nativeFiles';

const cancelled: FileResult = { status: 'cancelled', file: null };
const saved = (file: FileRef | null, kind?: FileKind): FileResult => ({ status: 'saved', file, ...(kind ? { kind } : {}) });
const opened = (file: FileRef | null, text: string): FileResult => ({ status: 'ok', file, text });

/** A file read as bytes: its text is decoded (keeping a byte order mark, as the text reader does) only when asked. */
function openedBytes(file: FileRef, bytes: Uint8Array): FileResult {
  let text: string | undefined;
  return {
    status: 'ok',
    file,
    bytes,
    get text() {
      return (text ??= new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes));
    },
  };
}
const failed = (error: string): FileResult => ({ status: 'failed', file: null, error });

/** An abort (as the pickers raise when the user cancels) is `cancelled`; every other error `failed`. */
function answerTo(error: unknown): FileResult {
  const name = (error as { name?: unknown } | null)?.name;
  return name === 'AbortError' ? cancelled : failed(errorText(error));
}

async function required(data: Promise<Blob | null>, missing: string): Promise<Blob> {
  const blob = await data;
  if (!blob) throw new Error(missing);
  return blob;
}

const filterOf = (kind: FileKind) => ({ name: fileKinds[kind].label, extensions: [fileKinds[kind].extension] });

async function desktopSavePath(suggested: string, kinds: readonly FileKind[]): Promise<string | null> {
  const dialog = await dialogPlugin();
  return dialog.save({ defaultPath: suggested, filters: kinds.map(filterOf) });
}

const nativeFile = (path: string): FileRef => ({ name: fileNameOf(path), native: path });

/**
 * Writes the data into `file` when it names a path or handle, else where the user chooses (the
 * save dialog, the browser's save picker, or a download under the suggested name). `data` is
 * awaited only once a destination is known.
 */
export async function saveToFile(
  kind: FileKind,
  suggested: string,
  data: Promise<Blob | null>,
  file?: FileRef | null,
): Promise<FileResult> {
  data.catch(() => undefined);
  const blob = () => required(data, 'There was nothing to save');
  try {
    if (file?.native) {
      await writeNativeFile(file.native, await blob());
      return saved(file);
    }
    if (file?.handle) {
      await writeFileHandle(file.handle, await blob());
      return saved(file);
    }
    if (isDesktopApp()) {
      const path = await desktopSavePath(suggested, [kind]);
      if (!path) return cancelled;
      await writeNativeFile(path, await blob());
      return saved(nativeFile(path));
    }
    const picker = savePicker();
    if (picker) {
      const handle = await picker({ suggestedName: suggested, types: pickerTypes([kind]) });
      await writeFileHandle(handle, await blob());
      return saved({ name: handle.name, handle });
    }
    download(await blob(), suggested);
    return saved(null);
  } catch (error) {
    return answerTo(error);
  }
}

/** One destination, several possible kinds: the user chooses the kind by the name's extension. */
export async function exportToFile(
  kinds: readonly FileKind[],
  suggested: string,
  make: (kind: FileKind) => Promise<Blob | null>,
): Promise<FileResult> {
  const made = (kind: FileKind) => required(make(kind), 'There was nothing to export');
  try {
    if (isDesktopApp()) {
      const path = await desktopSavePath(suggested, kinds);
      if (!path) return cancelled;
      const kind = kindOfFileName(path, kinds);
      if (!kind) return failed(`${fileNameOf(path)} is none of the offered kinds`);
      await writeNativeFile(path, await made(kind));
      return saved(nativeFile(path), kind);
    }
    const picker = savePicker();
    if (picker) {
      const handle = await picker({ suggestedName: suggested, types: pickerTypes(kinds) });
      const kind = kindOfFileName(handle.name, kinds);
      if (!kind) return failed(`${handle.name} is none of the offered kinds`);
      await writeFileHandle(handle, await made(kind));
      return saved({ name: handle.name, handle }, kind);
    }
    const kind = kinds[0];
    download(await made(kind), withKindExtension(suggested, kind));
    return saved(null, kind);
  } catch (error) {
    return answerTo(error);
  }
}

/** Asks the user for one file of the kind and answers its text. */
export async function openFromFile(kind: FileKind): Promise<FileResult> {
  try {
    if (isDesktopApp()) {
      const dialog = await dialogPlugin();
      const path: unknown = await dialog.open({ filters: [filterOf(kind)] });
      if (typeof path !== 'string') return cancelled;
      return openedBytes(nativeFile(path), await readNativeBytes(path, maxOpenedWorldBytes));
    }
    const picker = openPicker();
    if (picker) {
      const [handle] = await picker({ types: pickerTypes([kind]), multiple: false });
      if (!handle) return cancelled;
      return opened({ name: handle.name, handle }, await fileText(await handle.getFile(), maxOpenedWorldBytes));
    }
    const file = await pickWithInput(kind);
    return file ? opened(null, await fileText(file, maxOpenedWorldBytes)) : cancelled;
  } catch (error) {
    return answerTo(error);
  }
}

/** Reads again a file the page holds a reference to (recent worlds, Library worlds). */
export async function readKnownFile(file: FileRef): Promise<FileResult> {
  try {
    if (file.native) return openedBytes(file, await readNativeBytes(file.native, maxOpenedWorldBytes));
    if (file.handle) {
      if (!(await mayRead(file.handle))) return cancelled;
      return opened(file, await fileText(await file.handle.getFile(), maxOpenedWorldBytes));
    }
    return failed(`${file.name} has no path to read it from`);
  } catch (error) {
    return answerTo(error);
  }
}
