import { channel, invoke } from './core';
import type { ChannelRef } from './core';

/** The Store's progress message: `received` of `total` (always 1000). */
export interface StoreUpdateProgress {
  received: number;
  total: number;
}

/** Whether the Microsoft Store manages this install's updates. */
export const updatesManagedByStore = () => invoke<boolean>('updates_managed_by_store');

/** The id of a pending Store update, or null when the Store has none. */
export const checkStoreUpdates = () => invoke<number | null>('check_store_updates');

/** Downloads (`install` false) or installs a pending Store update; answers the Store's outcome. */
export async function storeUpdateStep(id: number, install: boolean, onProgress: (progress: StoreUpdateProgress) => void): Promise<string> {
  const progress: ChannelRef = channel<StoreUpdateProgress>(onProgress);
  try {
    return await invoke<string>('store_update_step', { id, install, onProgress: progress });
  } finally {
    progress.close();
  }
}

/** Forgets a pending Store update, cancelling its running operation. */
export const dismissStoreUpdate = (id: number) => invoke<null>('dismiss_store_update', { id });
