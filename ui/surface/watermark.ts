// The capture watermark: "Made in" above the product's name in the signature face, with a swash
// under it, drawn on its own canvas and placed in the picture's bottom-left corner.

export const signatureFamily = 'Ovla Signature';
/** The signature face ships with the page, its licence beside it in licenses/. */
export const signatureFontUrl = '/fonts/allura-latin-400-normal.woff2';
const productName = 'Ovla';
const madeIn = 'Made in';

const ink = 'rgba(255,255,255,.95)';
const outline = 'rgba(12,18,24,.55)';
const shadow = 'rgba(0,0,0,.5)';
const swashInk = 'rgba(255,255,255,.78)';

let fontLoad: Promise<boolean> | null = null;

/** Loads the signature face once; a failed load is tried again next time. */
export function loadSignatureFont(): Promise<boolean> {
  if (fontLoad) return fontLoad;
  const loading = (async () => {
    if (typeof FontFace === 'undefined' || typeof document === 'undefined' || !document.fonts) return false;
    const face = new FontFace(signatureFamily, `url(${signatureFontUrl})`, { weight: '400' });
    await face.load();
    document.fonts.add(face);
    return true;
  })().catch(() => {
    if (fontLoad === loading) fontLoad = null;
    return false;
  });
  fontLoad = loading;
  return loading;
}

/** What the name's text measures (a canvas's `TextMetrics`); "Made in"'s width. */
export interface WatermarkMeasures {
  readonly nameLeft: number;
  readonly nameRight: number;
  readonly nameWidth: number;
  readonly nameAscent?: number;
  readonly nameDescent?: number;
  readonly madeInWidth: number;
}

export interface WatermarkGeometry {
  /** The name's size in pixels, "Made in"'s, and the inner margin. */
  readonly size: number;
  readonly small: number;
  readonly margin: number;
  readonly width: number;
  readonly height: number;
  readonly madeIn: { readonly x: number; readonly y: number; readonly lineWidth: number };
  readonly name: { readonly x: number; readonly y: number; readonly lineWidth: number };
  /** A cubic curve: start, two controls, end. */
  readonly swash: { readonly points: readonly (readonly [number, number])[]; readonly lineWidth: number; readonly blur: number };
  readonly blur: number;
}

const positive = (value: number | undefined) => (value !== undefined && Number.isFinite(value) && value > 0 ? value : undefined);

/** The watermark's layout for a picture `height` pixels high. */
export function watermarkGeometry(height: number, measures: WatermarkMeasures): WatermarkGeometry {
  const r = height / 18;
  const small = 0.25 * r;
  const a = Math.ceil(0.22 * r);
  const u = Math.max(0, measures.nameLeft);
  const dr = Math.max(measures.nameWidth, measures.nameRight);
  const f = positive(measures.nameAscent) ?? 0.8 * r;
  const p = positive(measures.nameDescent) ?? 0.15 * r;
  const h = a + small;
  const g = h + f + 0.09 * r;
  const s = g + p + 0.12 * r;
  const x0 = a + u + 0.06 * r;
  const x1 = a + u + dr + 0.1 * r;
  return {
    size: r,
    small,
    margin: a,
    width: Math.ceil(Math.max(measures.madeInWidth, u + dr + 0.15 * r) + 2 * a),
    height: Math.ceil(s + 0.08 * r + a),
    madeIn: { x: a + u + 0.04 * r, y: h, lineWidth: Math.max(1, 0.025 * r) },
    name: { x: a + u, y: g, lineWidth: Math.max(1, 0.035 * r) },
    swash: {
      points: [
        [x0, s],
        [x0 + 0.35 * dr, s + 0.08 * r],
        [x1 - 0.28 * dr, s - 0.08 * r],
        [x1, s - 0.06 * r],
      ],
      lineWidth: Math.max(0.8, 0.022 * r),
      blur: 0.05 * r,
    },
    blur: 0.08 * r,
  };
}

/** Where the watermark's canvas goes in a picture: the bottom-left corner, round(2.5 %) of the height in. */
export function watermarkPlacement(width: number, height: number, canvasWidth: number, canvasHeight: number): { x: number; y: number } {
  const m = Math.round(0.025 * height);
  return { x: Math.min(m, width - canvasWidth), y: height - m - canvasHeight };
}

const nameFont = (size: number) => `400 ${size}px "${signatureFamily}"`;
const madeInFont = (size: number) => `500 ${size}px "Segoe UI", sans-serif`;

function measure(context: CanvasRenderingContext2D, size: number): WatermarkMeasures {
  context.font = nameFont(size);
  const name = context.measureText(productName);
  context.font = madeInFont(0.25 * size);
  const made = context.measureText(madeIn);
  return {
    nameLeft: name.actualBoundingBoxLeft ?? 0,
    nameRight: name.actualBoundingBoxRight ?? name.width,
    nameWidth: name.width,
    nameAscent: name.actualBoundingBoxAscent,
    nameDescent: name.actualBoundingBoxDescent,
    madeInWidth: made.width,
  };
}

function outlinedText(context: CanvasRenderingContext2D, text: string, at: { x: number; y: number; lineWidth: number }, blur: number) {
  context.lineWidth = at.lineWidth;
  context.strokeStyle = outline;
  context.shadowColor = shadow;
  context.shadowBlur = blur;
  context.strokeText(text, at.x, at.y);
  context.shadowBlur = 0;
  context.shadowColor = 'transparent';
  context.fillStyle = ink;
  context.fillText(text, at.x, at.y);
}

/** The watermark of a `width` x `height` picture on its own canvas, and where it goes. */
export function drawWatermark(width: number, height: number): { canvas: HTMLCanvasElement; x: number; y: number } {
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Could not draw the capture watermark');
  const geometry = watermarkGeometry(height, measure(context, height / 18));
  canvas.width = geometry.width;
  canvas.height = geometry.height;
  context.lineJoin = 'round';
  context.lineCap = 'round';
  context.textBaseline = 'alphabetic';
  context.font = madeInFont(geometry.small);
  outlinedText(context, madeIn, geometry.madeIn, geometry.blur);
  context.font = nameFont(geometry.size);
  outlinedText(context, productName, geometry.name, geometry.blur);
  const [[x0, y0], [c1x, c1y], [c2x, c2y], [x1, y1]] = geometry.swash.points;
  context.beginPath();
  context.moveTo(x0, y0);
  context.bezierCurveTo(c1x, c1y, c2x, c2y, x1, y1);
  context.lineWidth = geometry.swash.lineWidth;
  context.strokeStyle = swashInk;
  context.shadowColor = shadow;
  context.shadowBlur = geometry.swash.blur;
  context.stroke();
  return { canvas, ...watermarkPlacement(width, height, canvas.width, canvas.height) };
}
