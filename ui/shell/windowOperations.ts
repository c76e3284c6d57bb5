// The App Window items and the fullscreen state: the desktop window through the shell, a
// plain browser through the document's fullscreen request.
import { useEffect, useState } from 'react';
import { isDesktopApp } from '../desktop/core';

const desktopWindow = () => import('../desktop/window');

/**
 * Fullscreen and Restore: on the desktop the opposite of what the window says, maximized when
 * it leaves fullscreen; in a browser the document's request or exit (a refused request is
 * ignored). Rejects when the desktop window fails.
 */
export async function toggleFullscreen(): Promise<void> {
  if (isDesktopApp()) {
    const win = await desktopWindow();
    const full = await win.isFullscreen();
    await win.setFullscreen(!full);
    if (full) await win.maximize();
    return;
  }
  try {
    if (document.fullscreenElement) await document.exitFullscreen();
    else await document.documentElement.requestFullscreen();
  } catch {
    // refused by the browser
  }
}

export async function minimizeWindow(): Promise<void> {
  await (await desktopWindow()).minimize();
}

/** Closes the desktop window at once (its close request has been answered). */
export async function destroyWindow(): Promise<void> {
  await (await desktopWindow()).destroy();
}

/** Turns the desktop window's close requests over to `onRequest` until the returned call. */
export function onWindowCloseRequest(onRequest: () => void): () => void {
  if (!isDesktopApp()) return () => undefined;
  let alive = true;
  let stop: (() => void) | undefined;
  void desktopWindow()
    .then((win) => win.onCloseRequested(onRequest))
    .then(
      (unlisten) => (alive ? (stop = unlisten) : unlisten()),
      () => undefined,
    );
  return () => {
    alive = false;
    stop?.();
  };
}

/**
 * Whether the window is fullscreen: the desktop window read at mount and on every resize, where
 * Escape (not handled by a dialog or menu) leaves fullscreen; the document's state in a browser.
 */
export function useFullscreen(): boolean {
  const [fullscreen, setFullscreen] = useState(false);
  useEffect(() => {
    if (!isDesktopApp()) {
      const follow = () => setFullscreen(Boolean(document.fullscreenElement));
      document.addEventListener('fullscreenchange', follow);
      return () => document.removeEventListener('fullscreenchange', follow);
    }
    let alive = true;
    let stop: (() => void) | undefined;
    void desktopWindow().then(async (win) => {
      const read = () =>
        win.isFullscreen().then(
          (value) => alive && setFullscreen(value),
          () => undefined,
        );
      await read();
      const unlisten = await win.onResized(() => void read());
      if (alive) stop = unlisten;
      else unlisten();
    });
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      void desktopWindow().then(async (win) => {
        if (await win.isFullscreen()) await win.setFullscreen(false);
      });
    };
    window.addEventListener('keydown', onKey);
    return () => {
      alive = false;
      stop?.();
      window.removeEventListener('keydown', onKey);
    };
  }, []);
  return fullscreen;
}
