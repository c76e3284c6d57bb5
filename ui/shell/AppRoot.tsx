import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from '../common/i18nReact';
import { isDesktopApp } from '../desktop/core';
import { worldFileOf } from '../library/libraryOperations';
import { loadRecentWorlds, type RecentWorld } from '../library/recentWorlds';
import { loadGlyphArt } from '../palette/glyphs/Glyph';
import { Palette } from '../palette/Palette';
import { usePaletteVisibility } from '../palette/paletteVisibility';
import { appVersion } from './version';
import { BrushCursor, EraserCursor, type PointerSpot } from './BrushCursor';
import { CanvasFailure } from './CanvasFailure';
import { createCaptureFlows, type RecordingState } from './captureFlows';
import { currentTool } from './currentTool';
import { EditPanel } from './EditPanel';
import { translate } from '../common/i18n';
import {
  AboutDialog,
  ClearPrompt,
  GiftDialog,
  HistoryDialog,
  InvitationPrompt,
  InviteDialog,
  Later,
  LibraryLoading,
  LibraryPanel,
  OpenWorldDialog,
  preloadLaterParts,
  RecoveryDialog,
  ReportDialog,
  SaveAsDialog,
  SettingsDialog,
  TogetherPanel,
  UnsavedChangesDialog,
  UpdateDialog,
  whenIdle,
} from './laterParts';
import { MenuBar } from './MenuBar';
import { buildMenus, type MenuActions, type PanelName } from './menuModel';
import { Notice } from './Notice';
import { useNotice } from './notices';
import { PropertiesPanel } from './PropertiesPanel';
import { RecordingBadge } from './RecordingBadge';
import { readStoredSettings, settingKeys, writePanel } from '../common/settings';
import { builtInWorldLabel, openInBrowser, openInspector, userManualUrl } from './shellOperations';
import { useShortcuts } from './shortcuts';
import { statusLine } from './statusLine';
import { initialSurfaceState, type SurfaceController, type SurfaceFactory, type SurfaceState } from './surfaceState';
import { useSettings } from './useSettings';
import { destroyWindow, minimizeWindow, onWindowCloseRequest, toggleFullscreen, useFullscreen } from './windowOperations';
import { createWorldFlows, unsavedSentences, type SaveAsState, type UnsavedQuestion } from './worldFlows';
import { defaultWorld } from '../document/materialIds';
import type { PaintStyle } from '../document/types';
import type { SavedWorldEntry } from '../library/worldFiles';
import { useUpdateController } from '../updates/useUpdateController';
import { worldFullText } from './worldLimitText';
import { WorldProgress } from './WorldProgress';
import { worldBase } from '../worlds/backdrops';
import { AccountSession, pageSignInEnvironment } from '../online/accountSession';
import { GiftNote } from '../online/GiftNote';
import { OnlineHub, type AccountView } from '../online/onlineHub';
import '../online/online.css';
import type { ReportKind } from '../online/reports';
import { ServiceConnection } from '../online/serviceConnection';
import { quietSnapshot, togetherNotices } from '../online/togetherNotices';
import { useTogether } from '../online/useTogether';
import { exposeOnlineForTests } from '../online/onlineTestHook';
import { libraryLayer, libraryWorlds } from '../library/libraryOperations';
import { createOnlineFlows, type GiftDialogState } from './onlineFlows';
import type { LibraryWorld } from '../library/catalogFile';

export interface AppRootProps {
  createSurface: SurfaceFactory;
  /** The status text of a brush in the registry. */
  brushStatus: (material: string) => string | undefined;
  /** Called once the surface has started (the browser tests' hook); answers its undo. */
  onStarted?: (surface: SurfaceController) => () => void;
}

/** The panels' storage keys. */
const panelKeys: Record<PanelName, string> = { edit: settingKeys.edit, properties: settingKeys.properties, library: settingKeys.library };

function readPanels(): Record<PanelName, boolean> {
  const { editOpen, propertiesOpen, libraryOpen } = readStoredSettings();
  return { edit: editOpen, properties: propertiesOpen, library: libraryOpen };
}

const saveAsProblems = {
  exists: () => translate('A world with that name already exists'),
  failed: () => translate("Couldn't save the world"),
};

/** The root of the interface: owns the painting surface, runs the world flows and lays out the window. */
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
  const fullscreen = useFullscreen();
  const { hidden, setShown } = usePaletteVisibility();
  const [renderer, setRenderer] = useState('starting');
  const [pointer, setPointer] = useState<PointerSpot | null>(null);
  const [panels, setPanels] = useState(readPanels);
  const [recent, setRecent] = useState<readonly RecentWorld[]>([]);
  const [worldsRefresh, setWorldsRefresh] = useState(0);
  const [capturesRefresh, setCapturesRefresh] = useState(0);
  const [recording, setRecording] = useState<RecordingState | null>(null);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [openWorlds, setOpenWorlds] = useState<readonly SavedWorldEntry[] | null>(null);
  const [saveAs, setSaveAs] = useState<SaveAsState | null>(null);
  const [question, setQuestion] = useState<UnsavedQuestion | null>(null);
  const [report, setReport] = useState<ReportKind | null>(null);
  const [giftDialog, setGiftDialog] = useState<GiftDialogState | null>(null);
  const [giftWorlds, setGiftWorlds] = useState<readonly LibraryWorld[] | null>(null);
  const [inviteOpen, setInviteOpen] = useState(false);
  const live = useRef({ ready: false, recent: [] as readonly RecentWorld[], mounted: true, libraryOpen: false });
  live.current.ready = ready && !failed;
  live.current.libraryOpen = panels.library;
  live.current.recent = recent;

  // The flows outlive renders; they read the latest state through `live` and apply results only while mounted.
  const flows = useMemo(() => {
    const whileMounted =
      <A extends unknown[]>(apply: (...args: A) => void) =>
      (...args: A) => {
        if (live.current.mounted) apply(...args);
      };
    return createWorldFlows({
      surface: () => surface.current,
      ready: () => live.current.ready,
      notice: whileMounted((text: string) => showNotice(text)),
      ask: whileMounted(setQuestion),
      showOpenWorlds: whileMounted(setOpenWorlds),
      showSaveAs: whileMounted(setSaveAs),
      showRecent: whileMounted((list: readonly RecentWorld[]) => {
        live.current.recent = list;
        setRecent(list);
      }),
      recent: () => live.current.recent,
      worldsChanged: whileMounted(() => setWorldsRefresh((n) => n + 1)),
      closeWindow: destroyWindow,
    });
  }, [showNotice]);
  const captures = useMemo(() => {
    const whileMounted =
      <A extends unknown[]>(apply: (...args: A) => void) =>
      (...args: A) => {
        if (live.current.mounted) apply(...args);
      };
    return createCaptureFlows({
      surface: () => surface.current,
      notice: whileMounted((text: string) => showNotice(text)),
      libraryOpen: () => live.current.libraryOpen,
      capturesChanged: whileMounted(() => setCapturesRefresh((n) => n + 1)),
      showRecording: whileMounted(setRecording),
    });
  }, [showNotice]);
  // The page's one service connection and account, wired while the root is mounted.
  const [online] = useState(
    () =>
      new OnlineHub({
        connection: new ServiceConnection(),
        account: new AccountSession({ environment: pageSignInEnvironment(openInBrowser) }),
        labelOf: (world) => builtInWorldLabel(typeof world === 'string' ? world : ''),
        notice: (text) => live.current.mounted && showNotice(text),
        onGifts: (received) => {
          if (!live.current.mounted) return;
          setWorldsRefresh((n) => n + 1);
          const last = received.at(-1);
          if (last) showNotice(translate('A gift from {{name}} is in your Library', { name: last.from }));
        },
      }),
  );
  const [account, setAccount] = useState<AccountView>(() => online.view());
  useEffect(() => {
    const stopChanges = online.onChange(() => setAccount(online.view()));
    const stop = online.start();
    const hidden = exposeOnlineForTests(online);
    return () => {
      stopChanges();
      stop();
      hidden();
    };
  }, [online]);
  const onlineFlows = useMemo(
    () =>
      createOnlineFlows(online, flows, {
        notice: (text, hold) => (live.current.mounted ? showNotice(text, hold) : 0),
        clearNotice: (id) => live.current.mounted && clearNotice(id),
        showGift: (dialog) => {
          if (!live.current.mounted) return;
          setGiftDialog(dialog);
          setGiftWorlds(null);
          if (dialog) void libraryWorlds(libraryLayer).then((list) => live.current.mounted && setGiftWorlds(list ?? []));
        },
        showInvite: (open) => live.current.mounted && setInviteOpen(open),
        scope: () => surface.current?.engine.historyScope ?? null,
      }),
    [online, flows, showNotice, clearNotice],
  );
  const together = useTogether(online.session);
  // The notices of painting together, each change compared with the one before.
  useEffect(() => {
    if (!together) return undefined;
    let snapshot = quietSnapshot;
    return together.onChange(() => {
      const { user, host, inSession, participants, error, clearResult, phase } = together;
      const next = togetherNotices(snapshot, { user, host, inSession, people: participants, error, clearResult, phase });
      snapshot = next.snapshot;
      for (const text of next.notices) showNotice(text);
    });
  }, [together, showNotice]);
  const dirty = useRef(false);
  dirty.current = state.dirty;
  // An update restarts Ovla: a world with changes is asked about first, as Exit does.
  const confirmRestart = useCallback(
    (proceed: () => void) =>
      flows.guardUnsaved('updating', async () => {
        const ended = (await surface.current?.endSession().catch(() => false)) ?? true;
        if (ended) proceed();
        else showNotice(translate("Couldn't update Ovla"));
      }),
    [flows, showNotice],
  );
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
    live.current.mounted = true;
    setReady(false);
    setFailed(false);
    const { openFile } = flows;
    const controller = createSurface(
      host.current,
      (next) => {
        // A new scope is a new, opened, joined or restored world: not the old file.
        openFile.see(next.historyScope);
        if (mounted) setState(next);
      },
      { send: (message) => online.connection.send(message as { type: string }) },
      () => openFile.fileIn(controller.engine.historyScope),
      (engine, link) => online.together(engine, link),
    );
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
    void loadRecentWorlds().then((list) => {
      if (!mounted) return;
      live.current.recent = list;
      // An empty list, as at a first start, keeps the one shown: nothing draws again for it.
      setRecent((shown) => (list.length === 0 && shown.length === 0 ? shown : list));
    });
    // Closing the desktop window asks first: the Exit flow, unless it is closing the window already.
    const stopClose = onWindowCloseRequest(() => (flows.closing ? void destroyWindow().catch(() => undefined) : flows.exit()));
    return () => {
      mounted = false;
      live.current.mounted = false;
      stopClose();
      stopped();
      surface.current = null;
      controller.destroy();
    };
  }, [createSurface, onStarted, flows, online]);

  useEffect(() => {
    if (state.full) showNotice(worldFullText());
  }, [state.full, showNotice]);

  const canvasReady = ready && !failed;
  // What the first frame does not show loads once the page is idle after it.
  useEffect(() => {
    if (!ready) return undefined;
    return whenIdle(() => {
      void preloadLaterParts();
      loadGlyphArt().catch(() => undefined);
    });
  }, [ready]);
  const takeScreenshot = () => canvasReady && void captures.takeScreenshot();
  useShortcuts({ save: () => void flows.save(), saveAs: () => void flows.saveAs(), open: flows.open, screenshot: takeScreenshot });

  const shared = together ? !together.alone : false;
  // Palette choices and menu items act on the canvas only once it has started.
  const whenReady =
    <A extends unknown[]>(act: (surface: SurfaceController, ...args: A) => void) =>
    (...args: A) => {
      if (canvasReady && surface.current) act(surface.current, ...args);
    };
  const withSurface = (act: (surface: SurfaceController) => void) => whenReady(act)();
  const togglePanel = (panel: PanelName) =>
    setPanels((open) => {
      writePanel(panelKeys[panel], !open[panel]);
      return { ...open, [panel]: !open[panel] };
    });
  const closePanel = (panel: PanelName) => () => {
    writePanel(panelKeys[panel], false);
    setPanels((open) => ({ ...open, [panel]: false }));
  };
  const failNotice = (text: () => string) => (done: boolean) => done || showNotice(text());
  const windowFailed = () => showNotice(t("Couldn't change the window"));
  const actions: MenuActions = {
    newWorld: () => flows.newWorld(defaultWorld, true),
    open: flows.open,
    openRecent: flows.openRecent,
    save: () => void flows.save(),
    saveAs: () => void flows.saveAs(),
    importWorld: flows.importPicked,
    exportWorld: () => void flows.exportWorld(),
    exit: flows.exit,
    undo: whenReady((s) => s.undo()),
    redo: whenReady((s) => s.redo()),
    history: () => setHistoryOpen(true),
    checkForUpdates: () => void updates.check(),
    clear: whenReady((s) => s.clear()),
    settings: () => setSettingsOpen(true),
    togglePanel,
    showGroup: setShown,
    zoomIn: whenReady((s) => s.zoomIn()),
    zoomOut: whenReady((s) => s.zoomOut()),
    resetZoom: whenReady((s) => s.resetZoom()),
    minimize: () => void minimizeWindow().catch(windowFailed),
    toggleFullscreen: () => void toggleFullscreen().catch(windowFailed),
    inspect: () => void openInspector().then(failNotice(() => t("Couldn't open Inspect"))),
    userManual: () => void openInBrowser(userManualUrl).then(failNotice(() => t("Couldn't open the page in your browser"))),
    about: () => setAboutOpen(true),
    screenshot: takeScreenshot,
    video: () => canvasReady && void captures.recordVideo(),
    gift: () => void onlineFlows.gift(),
    invite: () => void onlineFlows.invite(),
    report: setReport,
  };
  const menus = buildMenus({
    ready: canvasReady,
    shared,
    desktop: isDesktopApp(),
    canUndo: state.canUndo,
    canRedo: state.canRedo,
    canClear: state.canClear,
    zoom: state.zoom,
    fullscreen,
    development: values.development,
    recording: recording !== null,
    recent,
    panels,
    hidden,
    actions,
  });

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
      style={{ background: worldBase(state.world) }}
    >
      <MenuBar menus={menus} />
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
      {state.inscription && <GiftNote gift={state.inscription} />}
      <Palette
        activeBrush={pointing ? state.material : null}
        activeFinish={state.finish}
        activeMood={state.mood}
        activeWorld={state.world}
        activeColour={state.colour}
        colourMode={state.colourMode}
        paintStyle={state.paintStyle}
        ready={canvasReady}
        hidden={hidden}
        onShownChange={setShown}
        libraryOpen={panels.library}
        onBrushChange={whenReady((s, id: string) => s.setMaterial(id))}
        onFinishChange={whenReady((s, id: string) => s.setFinish(id))}
        onMoodChange={whenReady((s, id: string) => s.setMood(id))}
        onColourChange={whenReady((s, colour: string, mode, style: PaintStyle) => s.setColour(colour, mode, style))}
        onWorldChange={(world: string) => flows.newWorld(world, false)}
      />
      {panels.edit && (
        <EditPanel state={state} ready={canvasReady} locked={shared} withSurface={withSurface} onClose={closePanel('edit')} />
      )}
      {panels.properties && (
        <PropertiesPanel state={state} ready={canvasReady} withSurface={withSurface} onClose={closePanel('properties')} />
      )}
      <Later loading={panels.library && <LibraryLoading />}>
        {panels.library && (
          <LibraryPanel
            refresh={capturesRefresh}
            worldsRefresh={worldsRefresh}
            onOpenWorld={flows.openLibraryWorld}
            onGiftWorld={(world) => void onlineFlows.gift(world)}
            onPaintTogether={onlineFlows.paintTogether}
            onWorldFileChanged={(world, next) => void flows.worldFileChanged(worldFileOf(world), next)}
            onClose={closePanel('library')}
            onNotice={showNotice}
          />
        )}
      </Later>
      {recording && <RecordingBadge recording={recording} />}
      {state.autosaveFailed && (
        <div className="autosave-alert" role="alert">
          {t("Autosave couldn't save your changes. Use Save to keep your world safe.")}
        </div>
      )}
      <Later>
        {historyOpen && (
          <HistoryDialog
            history={state.history}
            locked={shared}
            onEdit={(kind, ids) => surface.current?.editHistory(kind, ids)}
            onClose={() => setHistoryOpen(false)}
          />
        )}
      </Later>
      <Later>
        {settingsOpen && (
          <SettingsDialog
            values={values}
            onChange={change}
            directUpdates={updates.directUpdates}
            account={{ ...account, onSignIn: () => void onlineFlows.signIn(), onSignOut: () => void onlineFlows.signOut() }}
            onClose={closeSettings}
          />
        )}
      </Later>
      <Later>
        {openWorlds && (
          <OpenWorldDialog worlds={openWorlds} onOpen={(entry) => void flows.openListed(entry)} onClose={() => setOpenWorlds(null)} />
        )}
      </Later>
      <Later>
        {saveAs && (
          <SaveAsDialog
            current={saveAs.current}
            problem={saveAs.problem && saveAsProblems[saveAs.problem]()}
            onSave={(name) => void flows.saveAsNamed(name)}
            onClose={() => setSaveAs(null)}
          />
        )}
      </Later>
      <Later>{aboutOpen && <AboutDialog onClose={() => setAboutOpen(false)} />}</Later>
      <Later>{report && <ReportDialog kind={report} version={appVersion} onClose={() => setReport(null)} />}</Later>
      <Later>
        {giftDialog && (
          <GiftDialog worlds={giftWorlds} chosen={giftDialog.chosen} onSend={onlineFlows.sendGift} onClose={() => setGiftDialog(null)} />
        )}
      </Later>
      <Later>
        {together?.inSession && (
          <TogetherPanel
            user={together.user}
            host={together.host}
            participants={together.participants}
            joining={together.phase === 'joining'}
            onRemove={(user) => together.remove(user)}
            onLeave={() => together.leave()}
          />
        )}
      </Later>
      <Later>
        {inviteOpen && together && (
          <InviteDialog
            sharing={together.phase === 'starting'}
            results={together.inviteResults}
            error={together.error}
            onInvite={(ids) => together.invite(ids)}
            onClose={() => setInviteOpen(false)}
          />
        )}
      </Later>
      <Later>
        {together?.invitation && (
          <InvitationPrompt invitation={together.invitation} onDecline={() => together.decline()} onJoin={onlineFlows.join} />
        )}
      </Later>
      <Later>{together?.clearAsk && <ClearPrompt ask={together.clearAsk} onAnswer={(yes) => together.answerClear(yes)} />}</Later>
      <Later>
        {question && (
          <UnsavedChangesDialog what={unsavedSentences[question.what]()} onAnswer={(answer) => flows.answer(question, answer)} />
        )}
      </Later>
      <Later>
        {state.recovery && <RecoveryDialog checkpoint={state.recovery} onRecover={flows.recover} onDiscard={flows.discardRecovery} />}
      </Later>
      <Later>{updates.view && !updates.view.hidden && <UpdateDialog view={updates.view} actions={updates} />}</Later>
      <WorldProgress share={state.preparing} />
      <Notice notice={notice} />
      <div className="status-line" role="status" aria-live="polite">
        {statusLine(state, { ready, failed, brushStatus })}
      </div>
    </main>
  );
}
