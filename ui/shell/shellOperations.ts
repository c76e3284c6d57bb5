import { invoke, isDesktopApp } from '../desktop/core';
import { productionServiceBase } from '../online/serviceBase';
import { findChoice } from '../palette/catalogue';

/** Only web pages go to the browser: no files, scripts or other programs' schemes. */
export function isWebAddress(url: string): boolean {
  try {
    return ['http:', 'https:'].includes(new URL(url).protocol);
  } catch {
    return false;
  }
}

/**
 * Opens an address in the user's browser: the shell's opener on the desktop, else a new tab
 * with no opener and no referrer. True when the page was handed over.
 */
export async function openInBrowser(url: string): Promise<boolean> {
  if (!isWebAddress(url)) return false;
  try {
    if (isDesktopApp()) {
      const { openUrl } = await import('../desktop/opener');
      await openUrl(url);
      return true;
    }
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  } catch {
    return false;
  }
}

/** Opens the web inspector of the desktop window; false in a plain browser or on any error. */
export async function openInspector(): Promise<boolean> {
  if (!isDesktopApp()) return false;
  try {
    await invoke('inspect_app');
    return true;
  } catch {
    return false;
  }
}

/** The user manual: the production service host's page, whatever service the build talks to. */
export const userManualUrl = `${productionServiceBase}/ovla/user-manual`;

/** The English label of a built-in world's palette choice, else "World". */
export function builtInWorldLabel(world: string): string {
  return findChoice({ world })?.choice.label ?? 'World';
}
