import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from './i18nReact';
import { isDesktopApp } from '../desktop/core';
import type { PaintStyle } from '../document/types';
import { Palette } from '../palette/Palette';
import { usePaletteVisibility } from '../palette/paletteVisibility';
import { appVersion } from './version';
import { BrushCursor, EraserCursor, type PointerSpot } from './BrushCursor';
import { CanvasFailure } from './CanvasFailure';
import { currentTool } from './currentTool';
import { MenuBar } from './MenuBar';
import { Notice } from './Notice';
import { useNotice } from './notices';
import { SettingsDialog } from './SettingsDialog';
import { statusLine } from './statusLine';
import { initialSurfaceState, type SurfaceController, type SurfaceFactory, type SurfaceState } from './surfaceState';
import { useSettings } from './useSettings';
import { UpdateDialog } from '../updates/UpdateDialog';
import { useUpdateController } from '../updates/useUpdateController';
import { worldFullText } from './worldLimitText';
import { WorldProgress } from './WorldProgress';

export interface AppRootProps {
  createSurface: SurfaceFactory;
  /** The status text of a brush in the registry. */
  brushStatus: (material: string) => string | undefined;
  /** Called once the surface has started (the browser tests' hook); answers its undo. */
  onStarted?: (surface: SurfaceController) => () => void;
}

/** Follows the desktop window's fullscreen state: read at mount and on every resize. */
function useDesktopFullscreen(): boolean {
  const [fullscreen, setFullscreen] = useState(false);
  useEffect(() => {
    if (!isDesktopApp()) return undefined;
    let alive = true;
    let stop: (() => void) | undefined;
    void import('../desktop/window').then(async (win) => {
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
      void import('../desktop/window').then(async (win) => {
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

/** The root of the interface: owns the painting surface and lays out the window. */
export function AppRoot({ createSurface, brushStatus, onStarted }: AppRootProps) {
  const { t } = useTranslation();
  const host = useRef<HTMLDivElement>(null);
  const surface = useRef<SurfaceController | null>(null);
  const [state, setState] = useState<SurfaceState>(initialSurfaceState);
  const [ready, setReady] = useState(false);
  const [failed, setFailed] = useState(false);
  const currentSurface = useCallback(() => surface.current, []);
  const { values, change } = useSettings(currentSurface);
  // The settings as read at first render go to the surface before it starts.
  const startSettings = useRef(values);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const closeSettings = useCallback(() => setSettingsOpen(false), []);
  const { notice, showNotice, clearNotice } = useNotice();
  const fullscreen = useDesktopFullscreen();
  const { hidden, setShown } = usePaletteVisibility();
  const [renderer, setRenderer] = useState('starting');
  const [pointer, setPointer] = useState<PointerSpot | null>(null);
  const dirty = useRef(false);
  dirty.current = state.dirty;
  // Until the unsaved-changes dialog stands, a world with changes keeps its recovery
  // checkpoint through the restart (the recovery offers it back); a clean one retires it.
  const confirmRestart = useCallback((proceed: () => void) => {
    const current = surface.current;
    if (dirty.current || !current?.endSession) return proceed();
    void current.endSession().then((ended) => ended && proceed());
  }, []);
  const updates = useUpdateController({
    auto: values.autoUpdate,
    current: appVersion,
    say: showNotice,
    clear: clearNotice,
    confirmRestart,
    isDirty: () => dirty.current,
  });

  useEffect(() => {
    if (!host.current) return undefined;
    let mounted = true;
    setReady(false);
    setFailed(false);
    const controller = createSurface(host.current, (next) => mounted && setState(next));
    surface.current = controller;
    const settings = startSettings.current;
    controller.setVolume(settings.volume);
    controller.setTextPrediction(settings.textPrediction);
    controller.setOutputResolution(settings.outputResolution);
    controller.setCaptureWatermark(settings.captureWatermark);
    let stopped = () => {};
    controller.init().then(
      () => {
        if (!mounted) return;
        setReady(true);
        setRenderer(controller.rendererName ?? 'webgl');
        stopped = onStarted?.(controller) ?? stopped;
      },
      (error: unknown) => {
        console.error('Ovla could not start the painting canvas:', error);
        if (mounted) setFailed(true);
        if (mounted) setRenderer('failed');
      },
    );
    return () => {
      mounted = false;
      stopped();
      surface.current = null;
      controller.destroy();
    };
  }, [createSurface, onStarted]);

  useEffect(() => {
    if (state.full) showNotice(worldFullText());
  }, [state.full, showNotice]);

  // Palette choices act on the canvas only once it has started.
  const whenReady =
    <A extends unknown[]>(act: (surface: SurfaceController, ...args: A) => void) =>
    (...args: A) => {
      if (ready && surface.current) act(surface.current, ...args);
    };
  const pointing = !state.erasing && !state.moving;
  const tool = currentTool(state);
  const place = (event: React.PointerEvent) => setPointer({ x: event.clientX, y: event.clientY });
  const cursor = state.moving ? 'grab' : tool || state.erasing ? 'none' : undefined;

  return (
    <main
      className="app"
      aria-label={t('Ovla world')}
      data-context-kind="app"
      data-ready={ready}
      data-failed={failed}
      data-renderer={renderer}
      data-version={appVersion}
      data-fullscreen={fullscreen}
    >
      <MenuBar onSettings={() => setSettingsOpen(true)} onCheckForUpdates={() => void updates.check()} />
      <div
        className="canvas-host"
        data-context-kind="world"
        ref={host}
        style={{ cursor }}
        onPointerMove={place}
        onPointerDown={place}
        onPointerLeave={() => setPointer(null)}
      />
      {pointer && tool && <BrushCursor tool={tool} at={pointer} />}
      {pointer && state.erasing && <EraserCursor at={pointer} />}
      {failed && <CanvasFailure />}
      <Palette
        activeBrush={pointing ? state.material : null}
        activeFinish={state.finish}
        activeMood={state.mood}
        activeWorld={state.world}
        activeColour={state.colour}
        colourMode={state.colourMode}
        paintStyle={state.paintStyle}
        ready={ready && !failed}
        hidden={hidden}
        onShownChange={setShown}
        libraryOpen={false}
        onBrushChange={whenReady((s, id: string) => s.setMaterial(id))}
        onFinishChange={whenReady((s, id: string) => s.setFinish(id))}
        onMoodChange={whenReady((s, id: string) => s.setMood(id))}
        onColourChange={whenReady((s, colour: string, mode, style: PaintStyle) => s.setColour(colour, mode, style))}
        onWorldChange={whenReady((s, world: string) => void s.newPainting(world))}
      />
      {state.autosaveFailed && (
        <div className="autosave-alert" role="alert">
          {t("Autosave couldn't save your changes. Use Save to keep your world safe.")}
        </div>
      )}
      {settingsOpen && <SettingsDialog values={values} onChange={change} directUpdates={updates.directUpdates} onClose={closeSettings} />}
      {updates.view && !updates.view.hidden && <UpdateDialog view={updates.view} actions={updates} />}
      <WorldProgress share={state.preparing} />
      <Notice notice={notice} />
      <div className="status-line" role="status" aria-live="polite">
        {statusLine(state, { ready, failed, brushStatus })}
      </div>
    </main>
  );
}
