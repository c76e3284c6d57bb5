/** The kinds of file the page writes or reads; labels are shown in file dialogs as they stand. */
export const fileKinds = {
  painting: { label: 'Ovla world', extension: 'ovla', mime: 'application/json' },
  screenshot: { label: 'PNG image', extension: 'png', mime: 'image/png' },
  jpeg: { label: 'JPEG image', extension: 'jpg', mime: 'image/jpeg' },
  webp: { label: 'WebP image', extension: 'webp', mime: 'image/webp' },
  webm: { label: 'WebM video', extension: 'webm', mime: 'video/webm' },
  mp4: { label: 'MP4 video', extension: 'mp4', mime: 'video/mp4' },
} as const;

export type FileKind = keyof typeof fileKinds;

/** A world or capture file: a native path on the desktop, else a browser file handle; at most one. */
export interface FileRef {
  readonly name: string;
  readonly native?: string;
  readonly handle?: FileSystemFileHandle;
}

/**
 * The answer of every file operation: `saved` (writes) or `ok` (reads), `cancelled` or `failed`.
 * `file` is null after a download or a plain file input; `error` says why it failed. A read on
 * the desktop also answers the file's `bytes`, from which its `text` is decoded when first asked.
 */
export interface FileResult {
  readonly status: 'saved' | 'ok' | 'cancelled' | 'failed';
  readonly file: FileRef | null;
  readonly text?: string;
  readonly bytes?: Uint8Array;
  readonly kind?: FileKind;
  readonly error?: string;
}

/** The largest world file the page opens: above what the desktop bridge lets the page write. */
export const maxOpenedWorldBytes = 64 * 1024 * 1024;
