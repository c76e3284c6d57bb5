// The browser side of the file layer: the save and open pickers where the browser has them,
// else a download and a plain file input.
import { fileKinds, type FileKind } from './fileTypes';

interface PickerType {
  description: string;
  accept: Record<string, string[]>;
}

interface PickerWindow {
  showSaveFilePicker?(options: { suggestedName: string; types: PickerType[] }): Promise<FileSystemFileHandle>;
  showOpenFilePicker?(options: { types: PickerType[]; multiple: false }): Promise<FileSystemFileHandle[]>;
}

interface PermissionHandle {
  queryPermission?(options: { mode: 'read' }): Promise<PermissionState>;
  requestPermission?(options: { mode: 'read' }): Promise<PermissionState>;
}

const pickers = () => (typeof window === 'undefined' ? {} : (window as unknown as PickerWindow));

/** The browser's save picker, bound, or null where there is none (WebKitGTK, Firefox). */
export function savePicker() {
  const picker = pickers().showSaveFilePicker;
  return picker ? picker.bind(window) : null;
}

export function openPicker() {
  const picker = pickers().showOpenFilePicker;
  return picker ? picker.bind(window) : null;
}

export const pickerTypes = (kinds: readonly FileKind[]): PickerType[] =>
  kinds.map((kind) => ({ description: fileKinds[kind].label, accept: { [fileKinds[kind].mime]: [`.${fileKinds[kind].extension}`] } }));

/** Writes the blob through a writable stream, which replaces the file only when it closes. */
export async function writeFileHandle(handle: FileSystemFileHandle, blob: Blob): Promise<void> {
  const stream = await handle.createWritable();
  try {
    await stream.write(blob);
    await stream.close();
  } catch (error) {
    await stream.abort().catch(() => undefined);
    throw error;
  }
}

/** How long a download's object URL stays valid. */
const downloadUrlLife = 10_000;

/** Starts a download of the blob under the name through a temporary link. */
export function download(blob: Blob, name: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), downloadUrlLife);
}

/** The file chosen in a temporary file input, or null when none was (its cancel event included). */
export function pickWithInput(kind: FileKind): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = `.${fileKinds[kind].extension}`;
    input.hidden = true;
    const done = (file: File | null) => {
      input.remove();
      resolve(file);
    };
    input.addEventListener('change', () => done(input.files?.[0] ?? null), { once: true });
    input.addEventListener('cancel', () => done(null), { once: true });
    document.body.append(input);
    input.click();
  });
}

/** Whether the page may read the handle's file, asking the user when it has to; a refusal is false. */
export async function mayRead(handle: FileSystemFileHandle): Promise<boolean> {
  const asked = handle as unknown as PermissionHandle;
  if (!asked.queryPermission) return true;
  if ((await asked.queryPermission({ mode: 'read' })) === 'granted') return true;
  return (await asked.requestPermission?.({ mode: 'read' })) === 'granted';
}

/** A file's text, refused unread when it is larger than `limit` bytes. */
export async function fileText(file: File, limit: number): Promise<string> {
  if (file.size > limit) throw new Error(`${file.name} is too large to open (${file.size} bytes)`);
  return file.text();
}
