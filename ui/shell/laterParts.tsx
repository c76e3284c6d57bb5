import { Component, lazy, Suspense, type ComponentType, type ReactNode } from 'react';
import { useTranslation } from '../common/i18nReact';

/** Loads a module once, ahead of need or on first render; a failed load may be tried again. */
function loader<T>(load: () => Promise<T>): () => Promise<T> {
  let loading: Promise<T> | null = null;
  return () =>
    (loading ??= load().catch((error: unknown) => {
      loading = null;
      throw error;
    }));
}

const preloads: (() => Promise<unknown>)[] = [];

/** A component whose code loads when it first renders (or when `preloadLaterParts` runs). */
function later<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  const once = loader(load);
  preloads.push(once);
  return lazy(() => once().then((component) => ({ default: component })));
}

// What the first frame never shows: the Library, the dialogs and painting together.
export const LibraryPanel = later(() => import('../library/LibraryPanel').then((m) => m.LibraryPanel));
export const AboutDialog = later(() => import('./dialogs/AboutDialog').then((m) => m.AboutDialog));
export const HistoryDialog = later(() => import('./dialogs/HistoryDialog').then((m) => m.HistoryDialog));
export const OpenWorldDialog = later(() => import('./dialogs/OpenWorldDialog').then((m) => m.OpenWorldDialog));
export const RecoveryDialog = later(() => import('./dialogs/RecoveryDialog').then((m) => m.RecoveryDialog));
export const SaveAsDialog = later(() => import('./dialogs/SaveAsDialog').then((m) => m.SaveAsDialog));
export const UnsavedChangesDialog = later(() => import('./dialogs/UnsavedChangesDialog').then((m) => m.UnsavedChangesDialog));
export const SettingsDialog = later(() => import('./SettingsDialog').then((m) => m.SettingsDialog));
export const UpdateDialog = later(() => import('../updates/UpdateDialog').then((m) => m.UpdateDialog));
export const GiftDialog = later(() => import('../online/GiftDialog').then((m) => m.GiftDialog));
export const ReportDialog = later(() => import('../online/ReportDialog').then((m) => m.ReportDialog));
export const InviteDialog = later(() => import('../online/InviteDialog').then((m) => m.InviteDialog));
export const TogetherPanel = later(() => import('../online/TogetherPanel').then((m) => m.TogetherPanel));
export const InvitationPrompt = later(() => import('../online/TogetherPrompts').then((m) => m.InvitationPrompt));
export const ClearPrompt = later(() => import('../online/TogetherPrompts').then((m) => m.ClearPrompt));

/** The Library's frame while its code loads: the panel, its title and nothing in it yet; its menu offers nothing. */
export function LibraryLoading() {
  const { t } = useTranslation();
  return (
    <aside className="library-panel" aria-label={t('Library')} aria-busy="true" data-context-kind="library">
      <header className="library-header">
        <h2>{t('Library')}</h2>
      </header>
    </aside>
  );
}

/** Fetches every later part's code, so each shows at once when it opens. */
export function preloadLaterParts(): Promise<unknown> {
  return Promise.allSettled(preloads.map((load) => load()));
}

/**
 * Holds later parts: `loading` while their code loads; nothing (and a console line) when it
 * cannot load, so the canvas and the rest of the window stay.
 */
export class Later extends Component<{ children: ReactNode; loading?: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: unknown) {
    console.error('Ovla could not show a part of the window:', error);
  }

  override render() {
    return this.state.failed ? null : <Suspense fallback={this.props.loading ?? null}>{this.props.children}</Suspense>;
  }
}

/** Runs `work` once the page is idle after its first frames; answers the cancel. */
export function whenIdle(work: () => void): () => void {
  if (typeof requestIdleCallback === 'function') {
    const id = requestIdleCallback(work, { timeout: 2000 });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(work, 200);
  return () => clearTimeout(id);
}
