import { channel, invoke } from './core';

type Unlisten = () => void;

/** Listens to a host event of this window until the returned function is called. */
async function listen<T>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const ref = channel<{ payload: T }>((message) => handler(message.payload));
  const eventId = await invoke<number>('plugin:event|listen', { event, handler: ref });
  return () => {
    ref.close();
    void invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
  };
}

export const isFullscreen = () => invoke<boolean>('plugin:window|is_fullscreen');
export const setFullscreen = (value: boolean) => invoke<null>('plugin:window|set_fullscreen', { value });
export const maximize = () => invoke<null>('plugin:window|maximize');
export const minimize = () => invoke<null>('plugin:window|minimize');
/** Asks to close; a page listening to close requests decides. */
export const close = () => invoke<null>('plugin:window|close');
/** Closes at once. */
export const destroy = () => invoke<null>('plugin:window|destroy');

export const onResized = (handler: (size: { width: number; height: number }) => void) => listen('window:resized', handler);
/** While a page listens, closing the window asks it first; it closes with `destroy`. */
export const onCloseRequested = (handler: () => void) => listen('window:close-requested', handler);
/** The process is being ended: a moment remains to flush what must not be lost. */
export const onTerminating = (handler: () => void) => listen('app:terminating', handler);
