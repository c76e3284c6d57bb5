import type { Steps } from '../document/steps';

/** Milliseconds of work before the page draws a frame. */
const workSlice = 40;

/**
 * Runs steps over several tasks, the page drawing a frame whenever they have run for a while;
 * `alive` is asked after each pause, and a false answer gives up with null.
 */
export async function inSlices<T>(steps: Steps<T>, now: () => number, alive: () => boolean): Promise<T | null> {
  let since = now();
  for (;;) {
    if (now() - since > workSlice) {
      await afterNextFrame();
      if (!alive()) return null;
      since = now();
    }
    const step = steps.next();
    if (step.done) return step.value;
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
