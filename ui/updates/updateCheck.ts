import { isDesktopApp } from '../desktop/core';
import { checkStoreUpdates, dismissStoreUpdate, storeUpdateStep, updatesManagedByStore } from '../desktop/storeUpdates';
import { checkFeed } from '../desktop/updater';
import { relaunch } from '../desktop/process';
import { advanceProgress, startProgress, type DownloadProgress } from './progress';

/** The direct check's time limit. */
export const checkTimeoutMs = 15_000;

export type UpdateChannel = 'store' | 'direct';

/** An update on offer and what can be done with it. */
export interface UpdateOffer {
  channel: UpdateChannel;
  /** Empty on the store channel. */
  version: string;
  notes: string;
  download(onProgress: (progress: DownloadProgress) => void): Promise<void>;
  install(): Promise<void>;
  dismiss(): Promise<void>;
}

export interface UpdateCheck {
  status: 'current' | 'available' | 'failed';
  update?: UpdateOffer;
}

/** What a store step raises when the Store answers that the user cancelled. */
export class UpdateCancelled extends Error {
  constructor() {
    super('Microsoft Store update cancelled.');
    this.name = 'UpdateCancelled';
  }
}

async function storeStep(id: number, install: boolean, onProgress: (progress: DownloadProgress) => void) {
  const outcome = await storeUpdateStep(id, install, (message) => onProgress({ received: message.received, total: message.total }));
  if (outcome === 'completed') return;
  if (outcome === 'cancelled') throw new UpdateCancelled();
  throw new Error('Microsoft Store did not complete the update.');
}

function storeOffer(id: number): UpdateOffer {
  return {
    channel: 'store',
    version: '',
    notes: '',
    download: (onProgress) => storeStep(id, false, onProgress),
    install: () => storeStep(id, true, () => undefined),
    dismiss: () =>
      dismissStoreUpdate(id).then(
        () => undefined,
        () => undefined,
      ),
  };
}

async function directOffer(): Promise<UpdateCheck> {
  const update = await checkFeed(checkTimeoutMs);
  if (!update) return { status: 'current' };
  return {
    status: 'available',
    update: {
      channel: 'direct',
      version: update.version,
      notes: update.body.trim(),
      async download(onProgress) {
        let progress = startProgress;
        await update.download((event) => {
          progress = advanceProgress(progress, event);
          onProgress(progress);
        });
      },
      async install() {
        await update.install();
        await relaunch();
      },
      dismiss: () => update.close().catch(() => undefined),
    },
  };
}

/** Asks the channel this install updates through; a plain browser always fails. */
export async function checkForUpdate(): Promise<UpdateCheck> {
  try {
    if (!isDesktopApp()) throw new Error('updates need the desktop app');
    if (!(await updatesManagedByStore())) return await directOffer();
    const id = await checkStoreUpdates();
    return id === null ? { status: 'current' } : { status: 'available', update: storeOffer(id) };
  } catch (error) {
    console.error('Ovla could not check for updates:', error);
    return { status: 'failed' };
  }
}
