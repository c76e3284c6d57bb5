import { AlternateGlyphs, LetterGlyphs, PlainI, SmallLetterGlyphs, parseGlyphPaths, type GlyphPaths } from './glyphSkeletons';
import { cloudFrame, intoFrame, pointCloud, type PointCloud } from './pointCloud';

/** A shape the recogniser compares drawings with. */
export interface LetterTemplate {
  readonly letter: string;
  readonly paths: GlyphPaths;
}

/** A template sampled: its cloud, and the middle of every segment in the cloud's frame. */
export interface TemplateCloud {
  readonly letter: string;
  readonly cloud: PointCloud;
  readonly middles: PointCloud;
}

/** Every capital and small letter, the alternates under their capitals, and a plain stroke as a further I. */
export const LetterTemplates: readonly LetterTemplate[] = [
  ...Object.entries(LetterGlyphs),
  ...Object.entries(SmallLetterGlyphs),
  ...AlternateGlyphs,
  ['I', PlainI] as const,
].map(([letter, text]) => ({ letter, paths: parseGlyphPaths(text) }));

function segmentMiddles(paths: GlyphPaths): PointCloud {
  const frame = cloudFrame(paths);
  const xs: number[] = [];
  const ys: number[] = [];
  for (const line of paths) {
    for (let i = 1; i < line.length; i++) {
      const [x, y] = intoFrame(frame, (line[i - 1].x + line[i].x) / 2, (line[i - 1].y + line[i].y) / 2);
      xs.push(x);
      ys.push(y);
    }
  }
  return { size: xs.length, xs: Float64Array.from(xs), ys: Float64Array.from(ys), angles: new Float64Array(xs.length) };
}

let clouds: readonly TemplateCloud[] | null = null;

/** The templates' clouds, sampled on first use. */
export function templateClouds(): readonly TemplateCloud[] {
  clouds ??= LetterTemplates.map(({ letter, paths }) => ({ letter, cloud: pointCloud(paths), middles: segmentMiddles(paths) }));
  return clouds;
}
