import { parsedOffPage } from '../document/offPageParsing';
import { isRecord } from '../document/values';
import { readWorldSteps, type WorldRead } from '../document/worldFile';
import { worldOverflow, type WorldOverflow } from '../document/worldLimits';

/** Milliseconds of reading a world before the page draws a frame. */
const readingSlice = 40;

/** World-file text read for opening: the world, or null with the limit it broke when it was too large. */
export type ReadForOpening = { readonly read: WorldRead | null; readonly overflow: WorldOverflow | null };

/**
 * Parses world-file text off the page's thread, then reads it over several tasks, the page drawing a frame whenever reading
 * has gone on for a while; `alive` is asked after each pause, and a false answer gives up.
 */
export async function readForOpening(text: string, now: () => number, alive: () => boolean): Promise<ReadForOpening> {
  const file = await parsedOffPage(text);
  if (file === undefined || !alive()) return { read: null, overflow: null };
  let since = now();
  const overflow = isRecord(file) ? worldOverflow(file) : null;
  if (overflow) return { read: null, overflow };
  const steps = readWorldSteps(file, now());
  for (;;) {
    if (now() - since > readingSlice) {
      await afterNextFrame();
      if (!alive()) return { read: null, overflow: null };
      since = now();
    }
    const step = steps.next();
    if (step.done) return { read: step.value, overflow: null };
  }
}

/** Resolves once the page has drawn a frame, or after a moment while it is hidden and draws none. */
function afterNextFrame(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, 100);
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(fallback);
        resolve();
      }, 0),
    );
  });
}
