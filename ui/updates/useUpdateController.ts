import { useEffect, useRef, useSyncExternalStore } from 'react';
import { isDesktopApp } from '../desktop/core';
import { updatesManagedByStore } from '../desktop/storeUpdates';
import { checkForUpdate } from './updateCheck';
import { UpdateController, type UpdateOptions } from './updateController';

/** The first silent check, after the root component mounts. */
export const firstCheckDelayMs = 4_000;

// Once per run of the page, however often the root mounts.
let firstCheckDone = false;

/** The root component's update controller: its view, its channel and the dialog's actions. */
export function useUpdateController(options: UpdateOptions) {
  const latest = useRef(options);
  latest.current = options;
  const controller = useRef<UpdateController | null>(null);
  controller.current ??= new UpdateController(checkForUpdate, () => latest.current);
  const updates = controller.current;
  const snapshot = useSyncExternalStore(updates.subscribe, updates.getSnapshot);

  useEffect(() => {
    if (!isDesktopApp()) return undefined;
    let alive = true;
    updatesManagedByStore().then(
      (store) => alive && updates.setDirectUpdates(!store),
      () => undefined,
    );
    const timer = setTimeout(() => {
      if (firstCheckDone) return;
      firstCheckDone = true;
      void updates.check(false);
    }, firstCheckDelayMs);
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [updates]);

  return {
    view: snapshot.view,
    directUpdates: snapshot.directUpdates,
    check: () => updates.check(true),
    retry: updates.retry,
    start: updates.start,
    restart: updates.restart,
    dismiss: updates.dismiss,
  };
}
