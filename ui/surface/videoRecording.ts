// The platform's media recorder behind the two jobs that need it: recording a capture twin's
// canvas, and recording a stored video again in another container. Every function answers none
// rather than throwing when the platform cannot do what is asked.
import { fitCanvasSize } from './canvasLimits';
import { webmLastFrameMs } from './webmTiming';
import { fragmentedDurationMs, fragmentedFrameCount, retimedFragmentedMp4, withoutRepeatedBoxes, withStatedDuration } from './mp4Timing';

export type VideoContainer = 'webm' | 'mp4';

/** MIME candidates of each container, best first. */
export const videoMimeTypes: Readonly<Record<VideoContainer, readonly string[]>> = {
  webm: ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'],
  mp4: ['video/mp4;codecs=avc1', 'video/mp4;codecs=avc1.640033', 'video/mp4;codecs=avc1.42E01E', 'video/mp4'],
};

export const videoContainerLabels: Readonly<Record<VideoContainer, string>> = { webm: 'WebM', mp4: 'MP4' };

/** Containers in the order a recording tries them. */
const recordingOrder: readonly VideoContainer[] = ['mp4', 'webm'];

/** Frames per second of every recorded canvas. */
export const recordedFps = 30;
/** A recorder that has not started by then never will. */
const startLimitMs = 10_000;
/** The recorder hands over data in slices of this length. */
const sliceMs = 250;
/** One frame past the requested length, so the last frame is in. */
const stopLateMs = 34;
/** The longest a recording waits for its last frame to reach the stream. */
const lastFrameLimitMs = 1000;

export const videoContainerOf = (mime: string): VideoContainer => (mime.startsWith('video/mp4') ? 'mp4' : 'webm');

/** The MIME type without its parameters: "video/webm;codecs=vp9" is "video/webm". */
export const plainMimeType = (mime: string) => mime.split(';')[0].trim();

function isSupported(mime: string): boolean {
  try {
    return typeof MediaRecorder !== 'undefined' && MediaRecorder.isTypeSupported(mime);
  } catch {
    return false;
  }
}

/** The first candidate of the container that the platform's recorder takes, or null. */
export function supportedMimeType(container: VideoContainer): string | null {
  return videoMimeTypes[container].find(isSupported) ?? null;
}

/** The container the platform recorder supports, mp4 before webm; null when neither. */
export function recordingContainer(): VideoContainer | null {
  return recordingOrder.find((container) => supportedMimeType(container) !== null) ?? null;
}

/** The supported containers other than the given one. */
export function otherVideoContainers(container: VideoContainer): VideoContainer[] {
  return recordingOrder.filter((other) => other !== container && supportedMimeType(other) !== null);
}

/** Bits per second for a video of this size: a tenth of a bit per pixel and frame, within 2.5 to 16 Mbit/s. */
export function videoBitrate(width: number, height: number): number {
  return Math.round(Math.min(16_000_000, Math.max(2_500_000, width * height * recordedFps * 0.1)));
}

/** Whether canvases can be captured as streams here. */
export function canCaptureCanvas(): boolean {
  return typeof HTMLCanvasElement !== 'undefined' && typeof HTMLCanvasElement.prototype.captureStream === 'function';
}

export interface Recorder {
  /** The start time on the page's monotonic clock, or null when it never started. */
  readonly started: Promise<number | null>;
  /** The data handed over so far. */
  collected(): Blob;
  /** Stops and answers the recorded data, or null without data or on error; the stream's tracks stop. */
  stop(): Promise<Blob | null>;
  /**
   * Waits for the start, then `ms` after it; awaits `last` (which hands the stream a last frame,
   * for at most a second), waits one frame and stops.
   */
  stopAfter(ms: number, last?: () => void | Promise<void>): Promise<Blob | null>;
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, Math.max(0, ms)));

/**
 * Resolves once the page has shown what was drawn before: a canvas stream takes a WebGL canvas's
 * frame only as the page updates its rendering, which a busy page does seldom.
 */
export const afterNextPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

/** The side of the canvas that readies the recorder. */
const primeSide = 64;

/**
 * Records a small WebGL canvas for a moment and throws the result away: the first recorder in a
 * page loads the platform's media pipeline and its encoder, which stalls a busy page for
 * seconds, and a video's first seconds would hold few frames. (A second recorder on the video's
 * own stream would get no frames from some platforms.) Resolves once the recorder has handed
 * over data and stopped, or after `limitMs`.
 */
export async function primeRecorder(mime: string, limitMs: number): Promise<void> {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = primeSide;
  const gl = canvas.getContext('webgl');
  if (!gl) return;
  const stream = canvas.captureStream(recordedFps);
  let running = true;
  try {
    const recorder = new MediaRecorder(stream, { mimeType: mime, videoBitsPerSecond: videoBitrate(primeSide, primeSide) });
    const ended = new Promise<void>((resolve) => {
      recorder.addEventListener('stop', () => resolve());
      recorder.addEventListener('error', () => resolve());
    });
    const flowing = new Promise<void>((resolve) => recorder.addEventListener('dataavailable', (event) => event.data.size > 0 && resolve()));
    const limit = wait(limitMs);
    const draw = (k: number) => {
      if (!running) return;
      gl.clearColor((k % 8) / 8, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      requestAnimationFrame(() => draw(k + 1));
    };
    draw(0);
    recorder.start(sliceMs);
    await Promise.race([flowing, ended, limit]);
    if (recorder.state !== 'inactive') recorder.stop();
    await Promise.race([ended, limit]);
  } finally {
    running = false;
    stream.getTracks().forEach((track) => track.stop());
    gl.getExtension('WEBGL_lose_context')?.loseContext();
  }
}

/** Records the stream with the MIME type and bitrate; a failure to start stops the tracks and throws. */
export function startRecorder(stream: MediaStream, mime: string, bitrate: number, now: () => number = () => performance.now()): Recorder {
  const stopTracks = () => stream.getTracks().forEach((track) => track.stop());
  const chunks: Blob[] = [];
  let failed = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let recorder: MediaRecorder;
  try {
    recorder = new MediaRecorder(stream, { mimeType: mime, videoBitsPerSecond: bitrate });
  } catch (error) {
    stopTracks();
    throw error;
  }
  recorder.addEventListener('dataavailable', (event) => {
    if (event.data.size > 0) chunks.push(event.data);
  });
  const ended = new Promise<void>((resolve) => {
    recorder.addEventListener('stop', () => resolve());
    recorder.addEventListener('error', () => {
      failed = true;
      resolve();
    });
  });
  let stopping: Promise<Blob | null> | null = null;
  const stop = () =>
    (stopping ??= (async () => {
      clearTimeout(timer);
      if (recorder.state !== 'inactive') {
        try {
          recorder.stop();
          await ended;
        } catch {
          failed = true;
        }
      }
      stopTracks();
      return !failed && chunks.length > 0 ? new Blob(chunks, { type: plainMimeType(mime) }) : null;
    })());
  const started = new Promise<number | null>((resolve) => {
    recorder.addEventListener('start', () => {
      clearTimeout(timer);
      resolve(now());
    });
    void ended.then(() => resolve(null));
    timer = setTimeout(() => {
      resolve(null);
      void stop();
    }, startLimitMs);
  });
  try {
    recorder.start(sliceMs);
  } catch (error) {
    clearTimeout(timer);
    stopTracks();
    throw error;
  }
  return {
    started,
    collected: () => new Blob(chunks, { type: plainMimeType(mime) }),
    stop,
    async stopAfter(ms: number, last?: () => void | Promise<void>) {
      const start = await started;
      if (start !== null) {
        await wait(start + ms - now());
        if (recorder.state === 'recording' && last) await Promise.race([last(), wait(lastFrameLimitMs)]);
        await wait(stopLateMs);
      }
      return stop();
    },
  };
}

/** A fragmented MP4 whose frames span less or more than this share of its length is timed again. */
const retimeTolerance = 0.05;

/**
 * The recording as it should play: an MP4 loses the boxes the recorder repeated, and when its
 * frames were timed by their count rather than the clock (a canvas drawn below the stream's
 * rate), they are spread over the `durationMs` they were recorded in; its headers then state
 * the length its frames play.
 */
export async function fitRecording(blob: Blob, durationMs: number): Promise<Blob> {
  if (videoContainerOf(blob.type) !== 'mp4') return blob;
  const original = new Uint8Array(await blob.arrayBuffer());
  let bytes = withoutRepeatedBoxes(original);
  if (!bytes) return blob;
  const played = fragmentedDurationMs(bytes);
  if (played !== null && Math.abs(played - durationMs) > durationMs * retimeTolerance)
    bytes = retimedFragmentedMp4(bytes, durationMs) ?? bytes;
  bytes = withStatedDuration(bytes) ?? bytes;
  return bytes === original ? blob : new Blob([bytes as Uint8Array<ArrayBuffer>], { type: blob.type });
}

/**
 * How long the video plays, in ms, and whether it holds a frame: an MP4 read from its own
 * fragments, any other file by the platform's player (length null when it cannot tell).
 */
export async function recordedLength(blob: Blob): Promise<{ readonly durationMs: number | null; readonly hasFrames: boolean }> {
  if (videoContainerOf(blob.type) === 'mp4') {
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const frames = fragmentedFrameCount(bytes);
    if (frames !== null) return { durationMs: fragmentedDurationMs(bytes), hasFrames: frames > 0 };
  }
  return { durationMs: await playedDurationMs(blob), hasFrames: blob.size > 0 };
}

/** How far the encoder has got in data being recorded: its last frame's time in ms, or null when it cannot tell. */
async function encodedUntilMs(data: Blob): Promise<number | null> {
  const bytes = new Uint8Array(await data.arrayBuffer());
  return videoContainerOf(data.type) === 'mp4' ? fragmentedDurationMs(bytes) : webmLastFrameMs(bytes);
}

/** The longest an export waits for its encoder to catch up with the video's end. */
const drainLimitMs = 5000;
/** An encoded frame this close to the end counts as the last. */
const endSlackMs = 50;

/** Far past any real length: seeking there makes a player find the length of a recording without one. */
export const farEndSeconds = 1e101;
/** How long reading a video's length may take. */
const readLimitMs = 5000;

/** How long the video plays, in ms, read back by the platform's player; null when it cannot tell. */
export async function playedDurationMs(blob: Blob): Promise<number | null> {
  const url = URL.createObjectURL(blob);
  const video = document.createElement('video');
  video.muted = true;
  video.preload = 'metadata';
  const known = () => Number.isFinite(video.duration) && video.duration > 0;
  try {
    const ready = loaded(video);
    video.src = url;
    await Promise.race([ready, wait(readLimitMs).then(() => Promise.reject(new Error('Could not read the video')))]);
    if (!known()) {
      const changed = new Promise<void>((resolve) => video.addEventListener('durationchange', () => known() && resolve()));
      video.currentTime = farEndSeconds;
      await Promise.race([changed, wait(readLimitMs)]);
    }
    return known() ? video.duration * 1000 : null;
  } catch {
    return null;
  } finally {
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(url);
  }
}

/** Resolves once the video element has its metadata (or, with `loadeddata`, its first frame); rejects on an error. */
function loaded(video: HTMLVideoElement, event: 'loadedmetadata' | 'loadeddata' = 'loadedmetadata'): Promise<void> {
  return new Promise((resolve, reject) => {
    video.addEventListener(event, () => resolve(), { once: true });
    video.addEventListener('error', () => reject(new Error('Could not read the video')), { once: true });
  });
}

/** Draws every video frame into the canvas until `done`: per video frame where offered, else per animation frame. */
function drawFrames(video: HTMLVideoElement, context: CanvasRenderingContext2D, done: () => boolean): void {
  const { width, height } = context.canvas;
  const draw = () => context.drawImage(video, 0, 0, width, height);
  if (typeof video.requestVideoFrameCallback === 'function') {
    const step = () => {
      if (done()) return;
      draw();
      video.requestVideoFrameCallback(step);
    };
    video.requestVideoFrameCallback(step);
    return;
  }
  const step = () => {
    if (done()) return;
    draw();
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

/** The video recorded again in the other container, or null when the platform cannot. */
export async function convertVideo(blob: Blob, container: VideoContainer, durationMs: number): Promise<Blob | null> {
  const mime = supportedMimeType(container);
  if (!mime || !canCaptureCanvas()) return null;
  const url = URL.createObjectURL(blob);
  const video = document.createElement('video');
  video.muted = true;
  video.playsInline = true;
  video.preload = 'auto';
  let finished = false;
  try {
    // Its first frame, the stream's first picture: the file's time runs from it.
    const ready = loaded(video, 'loadeddata');
    video.src = url;
    await ready;
    const size = fitCanvasSize(video.videoWidth, video.videoHeight);
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(2, Math.floor(size.width / 2) * 2);
    canvas.height = Math.max(2, Math.floor(size.height / 2) * 2);
    const context = canvas.getContext('2d');
    if (!context) return null;
    const draw = () => context.drawImage(video, 0, 0, canvas.width, canvas.height);
    const recorder = startRecorder(canvas.captureStream(recordedFps), mime, videoBitrate(canvas.width, canvas.height));
    draw();
    const firstAt = performance.now();
    const ended = new Promise<void>((resolve) => video.addEventListener('ended', () => resolve(), { once: true }));
    drawFrames(video, context, () => finished);
    await video.play();
    const started = await recorder.started;
    if (started === null) {
      await recorder.stop();
      return null;
    }
    await Promise.race([ended, wait(durationMs + 8000)]);
    finished = true;
    // The last picture once more, so the file runs to the video's end rather than to its last
    // frame's start; a busy machine's encoder lags behind, and stopping drops the frames it still
    // holds, so the recording stops once the encoder has handed that picture over.
    draw();
    const end = performance.now() - firstAt - endSlackMs;
    for (const until = performance.now() + drainLimitMs; performance.now() < until;) {
      await wait(sliceMs);
      const reached = await encodedUntilMs(recorder.collected());
      if (reached === null || reached >= end) break;
    }
    await wait(120);
    const converted = await recorder.stop();
    return converted && (await fitRecording(converted, durationMs));
  } catch {
    return null;
  } finally {
    finished = true;
    video.pause();
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(url);
  }
}
