import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';

/** The age a water is drawn at under reduced motion: everything has grown. */
const grownAge = 1e9;

/**
 * A water that is drawn whole and still under reduced motion: its age is then 10^9 ms and its
 * ambient time 0, and once drawn so it draws nothing more until something changes.
 */
export abstract class WholeWaterView extends LivingView {
  protected constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const age = this.reducedMotion ? grownAge : this.age;
    this.drawAt(age, this.reducedMotion ? 0 : age / 1000);
  }

  /** Draws the frame at an age in ms and an ambient time in seconds. */
  protected abstract drawAt(age: number, t: number): void;
}
