import { fileKinds, type FileKind } from './fileTypes';

/**
 * The picture re-encoded as the kind's type, or null when the platform cannot encode it (it
 * falls back to PNG) or the picture cannot be read. JPEG has no transparency: it gets white.
 */
export async function convertImage(blob: Blob, kind: FileKind, quality = 0.92): Promise<Blob | null> {
  const { mime } = fileKinds[kind];
  try {
    const bitmap = await createImageBitmap(blob);
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    if (!context) return null;
    if (kind === 'jpeg') {
      context.fillStyle = '#fff';
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const encoded = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, mime, quality));
    return encoded?.type === mime ? encoded : null;
  } catch {
    return null;
  }
}
