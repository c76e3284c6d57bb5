// Screenshots and videos are drawn by a capture twin: an off-screen painting surface at the output
// size that shows the same painting at the same moment. These functions make one, use it and
// always destroy it; they answer null rather than failing.
import {
  afterNextPaint,
  canCaptureCanvas,
  fitRecording,
  plainMimeType,
  primeRecorder,
  recordedFps,
  recordedLength,
  recordingContainer,
  startRecorder,
  supportedMimeType,
  videoBitrate,
} from './videoRecording';

/** What a capture needs of a twin. */
export interface CaptureTwin {
  readonly canvas: HTMLCanvasElement | null;
  /** A PNG of its whole stage. */
  capture(): Promise<Blob | null>;
  /** Draws frames until one comes quickly, so that a recording does not start while its renderer readies its programs. */
  warm(): Promise<void>;
  /** Starts drawing its frames at the recording's rate, ahead of the screen's; `drawn` follows each. */
  start(drawn: () => void): void;
  /** Once started, draws one frame at once, due or not; `drawn` follows it. */
  drawNow(): void;
  /** Whether its WebGL context was lost since it started: it drew nothing meanwhile. */
  lost(): boolean;
  destroy(): void;
}

/** A recorded video with the picture that stands for it. */
export interface VideoRecording {
  readonly blob: Blob;
  readonly mime: string;
  readonly width: number;
  readonly height: number;
  readonly durationMs: number;
  /** A PNG, or null when none could be taken. */
  readonly poster: Blob | null;
}

/** The poster is taken this long into a recording (or half way through a shorter one). */
const posterAtMs = 1500;

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** The longest a page waits for its first recorder to run. */
const primeLimitMs = 5000;
/** Whether a recorder has run in this page: the first one loads the platform's media pipeline. */
let recorderPrimed = false;

/** A PNG from a fresh twin, or null. */
export async function screenshotOf(makeTwin: () => Promise<CaptureTwin>): Promise<Blob | null> {
  let twin: CaptureTwin | null = null;
  try {
    twin = await makeTwin();
    return await twin.capture();
  } catch {
    return null;
  } finally {
    twin?.destroy();
  }
}

/**
 * Records `durationMs` of a fresh twin's canvas; `onStart` hears the start time once the
 * recorder runs. Null when the device cannot record or anything fails.
 */
export async function recordOf(
  makeTwin: () => Promise<CaptureTwin>,
  durationMs: number,
  onStart: (start: number) => void,
  now: () => number,
): Promise<VideoRecording | null> {
  const container = recordingContainer();
  const mime = container && supportedMimeType(container);
  if (!mime || !canCaptureCanvas()) return null;
  let twin: CaptureTwin | null = null;
  try {
    twin = await makeTwin();
    const canvas = twin.canvas;
    if (!canvas) return null;
    await twin.warm();
    if (!recorderPrimed) {
      recorderPrimed = true;
      await primeRecorder(mime, primeLimitMs).catch(() => {});
    }
    const stream = canvas.captureStream(recordedFps);
    const bitrate = videoBitrate(canvas.width, canvas.height);
    // Every drawn frame is handed to the stream at once: a busy page may draw fewer than the rate.
    const [track] = stream.getVideoTracks() as Partial<CanvasCaptureMediaStreamTrack>[];
    twin.start(() => track?.requestFrame?.());
    const recorder = startRecorder(stream, mime, bitrate, now);
    const start = await recorder.started;
    if (start === null) {
      await recorder.stop();
      return null;
    }
    onStart(start);
    // A last frame as the recorder stops, so the file runs to the end rather than to the twin's last frame.
    const stopped = recorder.stopAfter(durationMs, () => {
      twin?.drawNow();
      return afterNextPaint();
    });
    await wait(Math.min(posterAtMs, durationMs / 2));
    const poster = await twin.capture().catch(() => null);
    const recorded = await stopped;
    // A context lost while recording left frames out: no video rather than one that stands still.
    if (!recorded || twin.lost()) return null;
    const blob = await fitRecording(recorded, durationMs);
    // The record tells how long the file plays, as far as it can be read back.
    const { durationMs: played, hasFrames } = await recordedLength(blob);
    if (!hasFrames) return null;
    return {
      blob,
      mime: blob.type || plainMimeType(mime),
      width: canvas.width,
      height: canvas.height,
      durationMs: played ?? durationMs,
      poster,
    };
  } catch {
    return null;
  } finally {
    twin?.destroy();
  }
}
