import { invoke, isDesktopApp } from './core';

let hostRenderer: Promise<string | null> | null = null;

/**
 * The name the graphics driver gives the renderer the host draws with, which the web view hides
 * from the page; null outside the desktop app or when the host cannot tell. Asked once a page.
 */
export function hostRendererName(): Promise<string | null> {
  hostRenderer ??= isDesktopApp()
    ? invoke<string | null>('plugin:app|gl_renderer').then(
        (name) => (typeof name === 'string' && name !== '' ? name : null),
        () => null,
      )
    : Promise.resolve(null);
  return hostRenderer;
}
