// Screenshots and videos of a screen surface: each is drawn by a capture twin made for it at the
// chosen output size, and a recording paces its twin through the screen's frame step.
import type { Application } from 'pixi.js';
import { outputResolution } from '../common/outputResolution';
import { pacedTwin, startedTwin, type PacingSlot, type TwinSurface } from './capturePacing';
import { recordOf, screenshotOf, type CaptureTwin, type VideoRecording } from './captureTwin';

/** The settings screenshots and videos are made with. */
export interface CaptureSettings {
  readonly resolution: string;
  readonly watermark: boolean;
}

/** A twin as its surface makes it, not yet started: its renderer once started, and one frame of it. */
export interface MadeTwin {
  readonly surface: TwinSurface;
  app(): Application | null;
  drawFrame(): void;
}

export interface CaptureDeps {
  /** Whether the surface can be captured now: started, not destroyed, not a twin itself. */
  available(): boolean;
  /** Ends what the pointer is doing, so that the capture shows it applied. */
  finish(): void;
  now(): number;
  makeTwin(output: { readonly width: number; readonly height: number; readonly watermark: boolean }): MadeTwin;
}

export class SurfaceCaptures {
  settings: CaptureSettings = { resolution: '1440p', watermark: true };
  /** The recording twin's pacing while a video records. */
  readonly pacing: PacingSlot = { current: null };
  private recordingNow = false;

  constructor(private readonly deps: CaptureDeps) {}

  get recording(): boolean {
    return this.recordingNow;
  }

  /** A PNG at the output resolution, with the watermark when it is on; null on any failure. */
  async screenshot(): Promise<Blob | null> {
    if (!this.deps.available()) return null;
    this.deps.finish();
    return screenshotOf(() => this.twin());
  }

  /** A video of `durationMs`; null when the device cannot record, one runs already, or anything fails. */
  async record(durationMs: number, onStart: (start: number) => void): Promise<VideoRecording | null> {
    if (this.recordingNow || !this.deps.available()) return null;
    this.recordingNow = true;
    try {
      return await recordOf(() => this.twin(), durationMs, onStart, this.deps.now);
    } finally {
      this.recordingNow = false;
    }
  }

  /** A started twin at the output resolution; one that fails to start is destroyed. */
  private async twin(): Promise<CaptureTwin> {
    const { width, height } = outputResolution(this.settings.resolution);
    const made = this.deps.makeTwin({ width, height, watermark: this.settings.watermark });
    const started = await startedTwin(made.surface, () => made.app());
    return pacedTwin(started, () => made.drawFrame(), this.pacing);
  }
}
