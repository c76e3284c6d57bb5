// While a video records, its twin's frames come first: the twin draws whenever its next frame is
// due at the stream's rate, and the screen skips its render in a frame where the twin drew, so
// that a slow renderer spends its time on the recording. The screen still draws now and then.
import { recordedFps } from './videoRecording';

/** A frame within this much of its time counts as due: screen frames do not land exactly on the stream's. */
const dueSlackMs = 4;
/** The screen draws at least this often while a recording runs. */
const screenWaitMs = 500;

export class CapturePacing {
  private readonly intervalMs: number;
  private lastTwin = -Infinity;
  private lastScreen = -Infinity;
  private twinDrew = false;

  /** `drawTwin` steps and renders the twin once. */
  constructor(
    private readonly drawTwin: () => void,
    fps = recordedFps,
  ) {
    this.intervalMs = 1000 / fps;
  }

  /** Once a screen frame, before the screen renders: draws the twin when its frame is due. */
  step(now: number): void {
    this.twinDrew = now - this.lastTwin >= this.intervalMs - dueSlackMs;
    if (!this.twinDrew) return;
    this.lastTwin = now;
    this.drawTwin();
  }

  /** Whether the screen renders this frame: not after a twin frame, unless it has waited long. */
  screenMayDraw(now: number): boolean {
    if (this.twinDrew && now - this.lastScreen < screenWaitMs) return false;
    this.lastScreen = now;
    return true;
  }
}
