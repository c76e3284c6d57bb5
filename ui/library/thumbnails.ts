import { fitCanvasSize } from '../surface/canvasLimits';

/** The width of every Library thumbnail; pictures are never enlarged to it. */
export const thumbnailWidth = 360;
const placeholderSize = { width: 360, height: 203 };

function encodeJpeg(canvas: HTMLCanvasElement, quality: number): Promise<Blob> {
  return new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', quality)).then((blob) => {
    if (!blob || blob.type !== 'image/jpeg') throw new Error('Could not make a thumbnail');
    return blob;
  });
}

/** The thumbnail's size: scaled by min(1, 360 / width), whole pixels, at least 1 x 1, within the canvas limits. */
export function thumbnailSize(width: number, height: number, target = thumbnailWidth): { width: number; height: number } {
  const scale = Math.min(1, target / width);
  return fitCanvasSize(Math.max(1, Math.round(width * scale)), Math.max(1, Math.round(height * scale)));
}

/** A JPEG (quality 0.82) of the picture at most 360 pixels wide; `width` and `height` are the full picture's. */
export async function makeThumbnail(blob: Blob, target = thumbnailWidth): Promise<{ thumb: Blob; width: number; height: number }> {
  const bitmap = await createImageBitmap(blob);
  try {
    const size = thumbnailSize(bitmap.width, bitmap.height, target);
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('Could not make a thumbnail');
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    return { thumb: await encodeJpeg(canvas, 0.82), width: bitmap.width, height: bitmap.height };
  } finally {
    bitmap.close();
  }
}

/** A dark 360 x 203 JPEG for a video without a poster. */
export async function placeholderThumbnail(): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = placeholderSize.width;
  canvas.height = placeholderSize.height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Could not make a thumbnail');
  context.fillStyle = '#1a1a1c';
  context.fillRect(0, 0, canvas.width, canvas.height);
  return encodeJpeg(canvas, 0.8);
}
