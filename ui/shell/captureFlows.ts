// What happens behind Tools > Take a Screenshot and Tools > Record a Video: the picture or video
// comes from the surface, lands in the Library's capture store, and one notice says how it went.
import { captureStore } from '../library/captureStore';
import { recordingContainer } from '../surface/videoRecording';
import { translate } from '../common/i18n';
import type { SurfaceController } from './surfaceState';

/** Every video the Tools menu records is this long. */
export const videoLengthMs = 6000;

/** The store and platform operations the flows use; tests hand in their own. */
export const captureLayer = {
  addScreenshot: captureStore.addScreenshot,
  addVideo: captureStore.addVideo,
  recordingContainer,
};

export type CaptureLayer = typeof captureLayer;

/** A recording in progress: its start on the page clock once the recorder runs. */
export interface RecordingState {
  readonly start: number | null;
}

export interface CaptureShell {
  surface(): SurfaceController | null;
  notice(text: string): void;
  /** Whether the Library panel is open: the notice then needs no way to it. */
  libraryOpen(): boolean;
  /** The Library's captures changed: it reloads them. */
  capturesChanged(): void;
  /** The recording badge: shown while a state is given, hidden with null. */
  showRecording(state: RecordingState | null): void;
}

export function createCaptureFlows(shell: CaptureShell, layer: CaptureLayer = captureLayer) {
  let recording = false;

  const added = (open: string, closed: string) => shell.notice(shell.libraryOpen() ? open : closed);

  /** Tools > Take a Screenshot: the picture at the output resolution goes to the Library. */
  async function takeScreenshot(): Promise<void> {
    const surface = shell.surface();
    if (!surface) return;
    const world = surface.engine.world;
    const png = await surface.screenshot().catch(() => null);
    if (!png) {
      shell.notice(translate("Couldn't take a screenshot"));
      return;
    }
    try {
      await layer.addScreenshot(png, world);
    } catch {
      shell.notice(translate("Couldn't add the screenshot to the Library"));
      return;
    }
    shell.capturesChanged();
    added(translate('Screenshot added to the Library'), translate('Screenshot added to the Library. View → Panels → Library shows it.'));
  }

  /** Tools > Record a Video: six seconds of the living painting go to the Library. */
  async function recordVideo(): Promise<void> {
    const surface = shell.surface();
    if (recording || !surface) return;
    if (!layer.recordingContainer()) {
      shell.notice(translate("This device can't record video"));
      return;
    }
    recording = true;
    shell.showRecording({ start: null });
    const world = surface.engine.world;
    try {
      const video = await surface.record(videoLengthMs, (start) => shell.showRecording({ start })).catch(() => null);
      shell.showRecording(null);
      if (!video) {
        shell.notice(translate("Couldn't record a video"));
        return;
      }
      const { blob, mime, durationMs, width, height, poster } = video;
      try {
        await layer.addVideo(blob, { mime, durationMs, width, height, world }, poster);
      } catch {
        shell.notice(translate("Couldn't add the video to the Library"));
        return;
      }
      shell.capturesChanged();
      added(translate('Video added to the Library'), translate('Video added to the Library. View → Panels → Library shows it.'));
    } finally {
      recording = false;
      shell.showRecording(null);
    }
  }

  return {
    takeScreenshot,
    recordVideo,
    get recording() {
      return recording;
    },
  };
}

export type CaptureFlows = ReturnType<typeof createCaptureFlows>;
