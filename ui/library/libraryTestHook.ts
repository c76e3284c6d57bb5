import { testHookWanted } from '../surface/surfaceTestHook';

type FileOperations = typeof import('../files/fileAccess') &
  typeof import('../files/convertImage') &
  typeof import('./worldFiles') &
  typeof import('./catalog');

declare global {
  interface Window {
    /** Present only when the page was opened with `?test`: the file layer and the Library's operations. */
    __ovlaFiles?: () => Promise<FileOperations>;
  }
}

/** Offers the file operations to the end-to-end tests when the page was opened with `?test`. */
export function exposeFilesForTests(): void {
  if (!testHookWanted()) return;
  window.__ovlaFiles = async () => ({
    ...(await import('../files/fileAccess')),
    ...(await import('../files/convertImage')),
    ...(await import('./worldFiles')),
    ...(await import('./catalog')),
  });
}
