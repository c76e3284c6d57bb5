import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';

/** Under reduced motion a sea is drawn at this age and ambient time: every swell and crest grown, at 7 s. */
const stillAge = 1e9;
const stillTime = 7;

/**
 * A sea drawn anew every frame; under reduced motion drawn once per point count, as one still
 * picture at 7 s with everything grown, and then left alone.
 */
export abstract class SeaView extends LivingView {
  private readonly stillPoints = new KeyGate();

  protected constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
  }

  protected draw(): void {
    if (this.reducedMotion) {
      // The still picture stands for any later clock, until points, environment or motion change.
      this.settled = true;
      if (!this.stillPoints.changed(this.stroke.points.length) && !this.motionChanged && !this.environmentChanged) return;
      this.drawAt(stillAge, stillTime);
      return;
    }
    this.stillPoints.changed(Number.NaN);
    this.drawAt(this.age, this.ambient);
  }

  /** Draws the frame at an age in ms and an ambient time in seconds. */
  protected abstract drawAt(age: number, T: number): void;
}
