// Waits of the end-to-end tests: conditions with one generous ceiling. A quiet machine meets them
// at once; the ceiling is for a machine under heavy load, which should slow the suite, not fail it.

/** How long any one wait of an end-to-end test may take before it fails, in ms. */
export const waitCeiling = 300_000;

/**
 * Polls `check()` (in the test, not the page) until it answers something truthy, and answers that;
 * fails after `ceiling` ms, naming `what` and the last answer.
 */
export async function until(check, what, { ceiling = waitCeiling, every = 50 } = {}) {
  const deadline = Date.now() + ceiling;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`waited ${ceiling} ms in vain for ${what}: ${last}`);
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}
