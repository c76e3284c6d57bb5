/** Widest preview, in pixels; a smaller capture is never enlarged. */
export const previewMaxWidth = 360;
/** Largest preview accepted, in bytes. */
export const previewMaxBytes = 40_000;
/** JPEG qualities tried in turn; the first small enough wins. */
export const previewQualities: readonly number[] = [0.82, 0.7, 0.55, 0.4];

/** Encodes the scaled picture as JPEG at one quality; null when the platform cannot. */
export type JpegEncoder = (quality: number) => Promise<Blob | null>;

/** The preview's size: at most 360 pixels wide, never enlarged, each side rounded and at least 1. */
export function previewSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, previewMaxWidth / width);
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** The first encoding down the quality ladder that is a JPEG of at most 40,000 bytes, else null. */
export async function previewLadder(encode: JpegEncoder): Promise<Blob | null> {
  for (const quality of previewQualities) {
    const blob = await encode(quality);
    if (blob && blob.type === 'image/jpeg' && blob.size <= previewMaxBytes) return blob;
  }
  return null;
}

/** A blob as a Base64 data URL of its own media type. */
export async function dataUrlOf(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:${blob.type};base64,${btoa(binary)}`;
}

/** The world file's preview from a PNG capture of the stage, or undefined when it cannot be made. */
export async function makePreview(png: Blob): Promise<string | undefined> {
  try {
    const bitmap = await createImageBitmap(png);
    const size = previewSize(bitmap.width, bitmap.height);
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext('2d');
    if (!context) return undefined;
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    bitmap.close();
    const jpeg = await previewLadder((quality) => new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', quality)));
    return jpeg ? await dataUrlOf(jpeg) : undefined;
  } catch {
    return undefined;
  }
}
