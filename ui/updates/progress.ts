import type { UpdaterEvent } from '../desktop/updater';

/** How far a download is: bytes (direct) or the Store's thousandths; `total` when known. */
export interface DownloadProgress {
  received: number;
  total: number | null;
}

export const startProgress: DownloadProgress = { received: 0, total: null };

/** The progress after one event of the shell's update installer. */
export function advanceProgress(progress: DownloadProgress, event: UpdaterEvent): DownloadProgress {
  switch (event.event) {
    case 'Started':
      return { received: 0, total: event.data.contentLength ?? null };
    case 'Progress':
      return { ...progress, received: progress.received + event.data.chunkLength };
    case 'Finished':
      return progress.total === null ? progress : { ...progress, received: progress.total };
  }
}

/** Whole percent for the bar, or null for an indeterminate (pulsing) one. */
export function progressPercent({ received, total }: DownloadProgress): number | null {
  if (total === null || !(total > 0)) return null;
  return Math.min(100, Math.max(0, Math.floor((received / total) * 100)));
}
