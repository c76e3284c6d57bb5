import { recogniserPreparation } from './recogniseLetter';

/** Milliseconds of one slice when the page offers no idle callbacks, and the pause between slices. */
const sliceBudget = 4;
const slicePause = 16;

/** Runs a slice of work, given until when it may go on (a clock reading in ms). */
export type SliceScheduler = (slice: (until: number) => void) => void;

/** Idle callbacks where the page has them, else short timers between frames. */
export const idleSlices: SliceScheduler = (slice) => {
  if (typeof globalThis.requestIdleCallback === 'function') {
    globalThis.requestIdleCallback((deadline) => slice(performance.now() + deadline.timeRemaining()), { timeout: 1000 });
  } else setTimeout(() => slice(performance.now() + sliceBudget), slicePause);
};

/**
 * Makes what the letter recogniser needs before its first use, in slices of idle time, so that
 * the first letter read costs what the others do. Idempotent: a second call while it runs or
 * after it finished does nothing. Returns whether it has finished.
 */
export class RecogniserWarmup {
  private steps: Generator<void, void, void> | null = null;
  private finished = false;

  constructor(
    private readonly schedule: SliceScheduler = idleSlices,
    private readonly clock: () => number = () => performance.now(),
  ) {}

  get ready(): boolean {
    return this.finished;
  }

  start(): void {
    if (this.steps || this.finished) return;
    this.steps = recogniserPreparation();
    this.schedule(this.slice);
  }

  private readonly slice = (until: number): void => {
    const steps = this.steps!;
    // At least one piece a slice, so that a busy page still gets there.
    do {
      if (steps.next().done) {
        this.finished = true;
        this.steps = null;
        return;
      }
    } while (this.clock() < until);
    this.schedule(this.slice);
  };
}

/** The page's one warm-up: every reader and surface shares the recogniser's tables. */
export const recogniserWarmup = new RecogniserWarmup();
