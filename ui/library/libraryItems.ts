// What the Library shows of its items, as pure functions: which tabs, which worlds are new
// gifts, the names and file names of captures, durations and dates.
import { AppClock } from '../document/appClock';
import { defaultFileName } from '../files/fileNames';
import { fileKinds, type FileKind } from '../files/fileTypes';
import { videoContainerOf, type VideoContainer } from '../surface/videoRecording';
import { libraryTabs, type LibraryTab } from '../common/settings';
import type { LibraryWorld } from './catalogFile';
import type { ScreenshotRecord, VideoRecord } from './captureStore';

export type { LibraryTab };

/** The tabs shown: the world tabs only with a worlds list (the desktop, synchronised). */
export function shownTabs(hasWorlds: boolean): LibraryTab[] {
  return libraryTabs.filter((tab) => hasWorlds || tab === 'screenshots' || tab === 'videos');
}

/** The stored tab when it is shown, else the first shown. */
export function selectedTab(stored: string, shown: readonly LibraryTab[]): LibraryTab {
  return shown.find((tab) => tab === stored) ?? shown[0];
}

/** New gifts (received and not yet opened) and every other world. */
export function splitWorlds(list: readonly LibraryWorld[]): { worlds: LibraryWorld[]; gifts: LibraryWorld[] } {
  const isNewGift = (world: LibraryWorld) => world.isNew === true && world.gift !== undefined;
  return { worlds: list.filter((w) => !isNewGift(w)), gifts: list.filter(isNewGift) };
}

export type Capture =
  { readonly kind: 'screenshot'; readonly record: ScreenshotRecord } | { readonly kind: 'video'; readonly record: VideoRecord };

/** The file kind a capture is saved as: PNG, or the video's container. */
export function captureKind(capture: Capture): FileKind & ('screenshot' | VideoContainer) {
  return capture.kind === 'screenshot' ? 'screenshot' : videoContainerOf(capture.record.mime);
}

/** Its name, else the default file name of its kind at the time it was taken, without extension. */
export function captureName(capture: Capture): string {
  if (capture.record.name) return capture.record.name;
  const file = defaultFileName(captureKind(capture), new Date(capture.record.takenAt));
  return file.slice(0, file.lastIndexOf('.'));
}

export function captureFileName(capture: Capture): string {
  return `${captureName(capture)}.${fileKinds[captureKind(capture)].extension}`;
}

/** Minutes, a colon and two-digit seconds, to the nearest whole second: 59.6 s is 1:00. */
export function formatDuration(ms: number): string {
  const seconds = Math.max(0, Math.round(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

/** A medium date with a short time; worlds in the app clock's zone, captures in the system's. */
export function dateTime(time: number, language: string, zone?: string): string {
  return new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeStyle: 'short', timeZone: zone }).format(time);
}

/** A medium date alone. */
export function dateOnly(time: number, language: string, zone?: string): string {
  return new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeZone: zone }).format(time);
}

export const worldZone = () => AppClock.zone();

/** The date a world was last worked on: its saved time, else its modification time when known. */
export function lastWorkedOn(world: LibraryWorld): number | null {
  if (world.saved !== undefined) return world.saved;
  return world.modified > 0 ? world.modified : null;
}
