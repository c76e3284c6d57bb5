/** What a screen surface does as its page hides and shows, its host resizes and the page unloads. */
export interface PageEvents {
  hidden(): void;
  shown(): void;
  resized(): void;
  pageHide(persisted: boolean): void;
  beforeUnload(event: BeforeUnloadEvent): void;
}

/** Hears the page and the host's size until `signal` aborts. */
export function watchPage(host: HTMLElement, signal: AbortSignal, on: PageEvents): void {
  document.addEventListener('visibilitychange', () => (document.visibilityState === 'hidden' ? on.hidden() : on.shown()), { signal });
  if (typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver(() => on.resized());
    observer.observe(host);
    signal.addEventListener('abort', () => observer.disconnect());
  }
  window.addEventListener('pagehide', (event) => on.pageHide(event.persisted), { signal });
  window.addEventListener('beforeunload', (event) => on.beforeUnload(event), { signal });
}
