import { alignCloud, directed, type AlignedCloud, type DirectedCloud } from './alignCloud';
import { candidateGrid, plainSearch, type CloudSearch, type CloudSearchKind } from './cloudSearch';
import { glyphBounds, type GlyphPoint } from './glyphSkeletons';
import { templateClouds, type TemplateCloud } from './letterTemplates';
import { pointCloud } from './pointCloud';

/** A letter read from handwriting, with how sure the reading is (0..1). */
export interface LetterGuess {
  readonly letter: string;
  readonly confidence: number;
}

/** A drawing sampled to fewer points than this is no letter. */
const fewestPoints = 5;
/** Distance within which a template point counts as covered, and a segment's middle as reached. */
const nearEnough = 0.18;
const coverWeight = 0.1;
const missWeight = 0.08;
/** Best score that still reads as a letter; the runner-up must score at least this much worse. */
const worstScore = 0.22;
const closestCall = 1.04;
/** A letter below this share of its neighbours' height is small, when its small form looks the same. */
const smallShare = 0.76;
const sameShapeSmall = new Set(['C', 'K', 'O', 'S', 'V', 'W', 'X', 'Z']);
const waitLonger = new Set(['I', 'C', 'L', 'V', 'T', 'F', 'P', 'U', 'D']);

/** Milliseconds a letter waits after its last stroke before it settles; more for letters that often get another stroke. */
export function letterSettleDelay(letter: string): number {
  return 750 + (waitLonger.has(letter) ? 350 : 0);
}

/**
 * How a recognition searches: the nearest-point search over template clouds and over the aligned
 * drawing, and whether it may take the shortcuts that leave the answer unchanged (reusing the
 * alignment's last matching; skipping templates whose score is already bound to be too high).
 */
export interface RecognitionPlan {
  readonly templates: CloudSearchKind;
  readonly drawing: CloudSearchKind;
  readonly shortcuts: boolean;
}

/** Every point compared with every point, every template scored in full. */
export const plainPlan: RecognitionPlan = { templates: plainSearch, drawing: plainSearch, shortcuts: false };
export const fastPlan: RecognitionPlan = { templates: candidateGrid, drawing: plainSearch, shortcuts: true };

/** No template scoring this or more can change the answer: it cannot win, nor come close enough to the winner. */
const hopeless = closestCall * worstScore;
/** A skipped template's bound must clear the limit by this share, so that rounding can never skip one that counts. */
const margin = 1e-9;

interface Aligned {
  readonly template: TemplateCloud;
  readonly cloud: AlignedCloud;
  /** Sum of the aligned drawing's distances to the template. */
  readonly forward: number;
}

function alignTo(drawn: DirectedCloud, template: TemplateCloud, search: CloudSearch, shortcuts: boolean): Aligned {
  const cloud = alignCloud(drawn, template.cloud, search);
  let forward = 0;
  if (shortcuts && cloud.squared) {
    for (let i = 0; i < cloud.size; i++) forward += Math.sqrt(cloud.squared[i]);
  } else {
    for (let i = 0; i < cloud.size; i++) {
      search.nearest(cloud.xs[i], cloud.ys[i], cloud.angles[i]);
      forward += Math.sqrt(search.squared);
    }
  }
  return { template, cloud, forward };
}

/** The least score the template can reach, from its forward distances alone. */
function leastScore({ cloud, forward }: Aligned): number {
  return forward / cloud.size / 2;
}

function score({ template, cloud, forward }: Aligned, kind: CloudSearchKind): { score: number; error: number } {
  const drawing = kind(cloud);
  const { cloud: points, middles } = template;
  let backward = 0;
  let covered = 0;
  for (let j = 0; j < points.size; j++) {
    drawing.nearest(points.xs[j], points.ys[j], points.angles[j]);
    const distance = Math.sqrt(drawing.squared);
    backward += distance;
    if (distance < nearEnough) covered++;
  }
  let missed = 0;
  for (let j = 0; j < middles.size; j++) if (drawing.plainDistance(middles.xs[j], middles.ys[j]) >= nearEnough) missed++;
  const error = (forward / cloud.size + backward / points.size) / 2;
  const missedShare = middles.size === 0 ? 0 : missed / middles.size;
  return { score: error + coverWeight * (1 - covered / points.size) + missWeight * missedShare, error };
}

const templateSearches = new WeakMap<CloudSearchKind, readonly CloudSearch[]>();

function searchesOf(kind: CloudSearchKind): readonly CloudSearch[] {
  let searches = templateSearches.get(kind);
  if (!searches) {
    searches = templateClouds().map((template) => kind(template.cloud));
    templateSearches.set(kind, searches);
  }
  return searches;
}

/** A letter's best template score and that template's error. */
export interface LetterScore {
  readonly letter: string;
  readonly score: number;
  readonly error: number;
}

/**
 * The letters by score, best first, each by its best template. A plan with shortcuts leaves out
 * letters that cannot change the answer.
 */
function rankLetters(plan: RecognitionPlan, strokes: readonly (readonly GlyphPoint[])[]): LetterScore[] {
  if (!strokes.some((stroke) => stroke.length >= 2)) return [];
  const cloud = pointCloud(strokes);
  if (cloud.size < fewestPoints) return [];
  const drawn = directed(cloud);
  const searches = searchesOf(plan.templates);
  const aligned = templateClouds().map((template, i) => alignTo(drawn, template, searches[i], plan.shortcuts));
  // The most promising first, so that the best score found soon bounds the rest.
  const order = aligned.map((_, i) => i);
  if (plan.shortcuts) order.sort((i, j) => leastScore(aligned[i]) - leastScore(aligned[j]));
  const scores: ({ score: number; error: number } | null)[] = aligned.map(() => null);
  let bestScore = Infinity;
  for (const i of order) {
    if (plan.shortcuts && leastScore(aligned[i]) > Math.min(hopeless, closestCall * bestScore) * (1 + margin)) continue;
    scores[i] = score(aligned[i], plan.drawing);
    bestScore = Math.min(bestScore, scores[i].score);
  }
  // Letters in template order, so that ties fall as they would.
  const letters = new Map<string, LetterScore>();
  aligned.forEach(({ template }, i) => {
    const scored = scores[i];
    if (!scored) return;
    const kept = letters.get(template.letter);
    if (!kept || scored.score < kept.score) letters.set(template.letter, { letter: template.letter, ...scored });
  });
  return [...letters.values()].sort((a, b) => a.score - b.score);
}

/** Every letter's score for a drawing, best first (for tests and tuning). */
export function letterRanking(strokes: readonly (readonly GlyphPoint[])[]): LetterScore[] {
  return rankLetters(plainPlan, strokes);
}

/** `recogniseLetter` by a chosen plan; every plan gives the same answers. */
export function recogniseLetterBy(
  plan: RecognitionPlan,
  strokes: readonly (readonly GlyphPoint[])[],
  referenceHeight?: number,
): LetterGuess | null {
  const [first, second] = rankLetters(plan, strokes);
  if (!first || first.score > worstScore) return null;
  if (second && second.score < closestCall * first.score) return null;
  let letter = first.letter;
  if (referenceHeight !== undefined && sameShapeSmall.has(letter) && glyphBounds(strokes).height < smallShare * referenceHeight) {
    letter = letter.toLowerCase();
  }
  return { letter, confidence: Math.max(0, 1 - first.error / worstScore) };
}

/**
 * Reads the strokes of one handwritten letter (point lists in canvas pixels) as a letter, or
 * none. `referenceHeight` is the height of neighbouring letters on the same line, when known.
 */
export function recogniseLetter(strokes: readonly (readonly GlyphPoint[])[], referenceHeight?: number): LetterGuess | null {
  return recogniseLetterBy(fastPlan, strokes, referenceHeight);
}
