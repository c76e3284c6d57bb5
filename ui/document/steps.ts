/** Work that pauses between its steps, so that it can run over several tasks; it returns a `T`. */
export type Steps<T> = Generator<void, T, void>;

/** What steps give when they are run to their end at once. */
export function drained<T>(steps: Steps<T>): T {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}
