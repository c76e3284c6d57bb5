import { useEffect, useState } from 'react';
import type { FileRef } from '../files/fileTypes';
import { useContextActions, type ContextMenuAction } from '../common/ContextMenuProvider';
import { translateInContext } from '../common/i18n';
import { useTranslation } from '../common/i18nReact';
import { readSetting, settingKeys, writeSetting } from '../common/settings';
import type { ScreenshotRecord, VideoRecord } from './captureStore';
import type { CatalogReading } from './catalog';
import type { LibraryWorld } from './catalogFile';
import { CaptureCard, GiftCard, WorldCard } from './LibraryCards';
import { LibraryItemDialog } from './LibraryItemDialog';
import { selectedTab, shownTabs, splitWorlds, type Capture, type LibraryTab } from './libraryItems';
import {
  changeItem,
  copyPath,
  downloadItem,
  isWorldItem,
  itemName,
  libraryCaptures,
  libraryLayer,
  libraryWorlds,
  type ItemChangeMode,
  type LibraryItem,
  type LibraryLayer,
} from './libraryOperations';
import type { ItemAction } from './ItemActions';
import { ScreenshotViewer } from './ScreenshotViewer';
import { VideoPlayer } from './VideoPlayer';
import './library.css';

export interface LibraryPanelProps {
  /** A change reloads the capture lists. */
  refresh: number;
  /** A change synchronises the worlds again. */
  worldsRefresh: number;
  onOpenWorld: (world: LibraryWorld) => void;
  /** Without them the Share submenu's items are disabled. */
  onGiftWorld?: (world: LibraryWorld) => void;
  onPaintTogether?: (world: LibraryWorld) => void;
  onWorldFileChanged: (world: LibraryWorld, next: FileRef | null) => void;
  onClose: () => void;
  onNotice: (text: string) => void;
  /** The file and store operations; tests hand in their own. */
  layer?: LibraryLayer;
}

interface Captures {
  readonly screenshots: readonly ScreenshotRecord[];
  readonly videos: readonly VideoRecord[];
}

const noCaptures: Captures = { screenshots: [], videos: [] };

/** Milliseconds a synchronisation of the worlds runs before the panel shows how far it has come. */
const readingShownAfter = 400;

/** Runs `load` on mount and whenever the keys change; an answer that comes after the panel closed is dropped. */
function useLoaded<T>(load: () => Promise<T>, apply: (value: T) => void, keys: readonly unknown[]): void {
  useEffect(() => {
    let alive = true;
    void load().then((value) => alive && apply(value));
    return () => {
      alive = false;
    };
    // The keys say when to load again.
  }, keys);
}

/** The side panel of everything kept: worlds and new gifts (desktop), screenshots and videos. */
export function LibraryPanel(props: LibraryPanelProps) {
  const { refresh, worldsRefresh, onOpenWorld, onGiftWorld, onPaintTogether, onWorldFileChanged, onClose, onNotice } = props;
  const layer = props.layer ?? libraryLayer;
  const { t } = useTranslation();
  /** undefined while reading; null when the store cannot be read. */
  const [captures, setCaptures] = useState<Captures | null | undefined>(undefined);
  const [capturesAgain, setCapturesAgain] = useState(0);
  const [worlds, setWorlds] = useState<LibraryWorld[] | null>(null);
  const [worldsAgain, setWorldsAgain] = useState(0);
  /** How far the worlds' synchronisation has come with the files it reads, while it reads them. */
  const [reading, setReading] = useState<CatalogReading | null>(null);
  const [stored, setStored] = useState(() => readSetting(settingKeys.libraryTab, 'worlds'));
  const [dialog, setDialog] = useState<{ mode: ItemChangeMode; item: LibraryItem } | null>(null);
  const [viewer, setViewer] = useState<Capture | null>(null);

  useLoaded(() => libraryCaptures(layer), setCaptures, [refresh, capturesAgain, layer]);
  useLoaded(
    () => {
      // A quick synchronisation shows nothing; a long one shows how far it has come.
      let latest: CatalogReading | null = null;
      let shown = false;
      const showing = setTimeout(() => {
        shown = true;
        setReading(latest);
      }, readingShownAfter);
      return libraryWorlds(layer, (progress) => {
        latest = progress;
        if (shown) setReading(progress);
      }).finally(() => clearTimeout(showing));
    },
    (list) => {
      setReading(null);
      setWorlds(list);
    },
    [worldsRefresh, worldsAgain, layer],
  );

  const { worlds: saved, gifts } = splitWorlds(worlds ?? []);
  const { screenshots, videos } = captures ?? noCaptures;
  const tabs = shownTabs(worlds !== null);
  const tab = selectedTab(stored, tabs);
  const choose = (next: LibraryTab) => {
    writeSetting(settingKeys.libraryTab, next);
    setStored(next);
  };
  const reloadCaptures = () => setCapturesAgain((n) => n + 1);

  const items: Record<LibraryTab, LibraryItem[]> = {
    worlds: saved.map((world) => ({ kind: 'world', world })),
    gifts: gifts.map((world) => ({ kind: 'gift', world })),
    screenshots: screenshots.map((record) => ({ kind: 'screenshot', record })),
    videos: videos.map((record) => ({ kind: 'video', record })),
  };
  const labels: Record<LibraryTab, string> = { worlds: t('Worlds'), screenshots: t('Screenshots'), videos: t('Videos'), gifts: t('Gifts') };
  const empty: Record<LibraryTab, string | null> = {
    worlds: t('No worlds yet. Save a world and it appears here.'),
    gifts: t('No gifts waiting.'),
    screenshots:
      captures === undefined
        ? null
        : captures === null
          ? t("The Library isn't available here.")
          : t('No screenshots yet. Use Tools → Take a Screenshot.'),
    videos: captures ? t('No videos yet. Use Tools → Record a Video.') : null,
  };

  const open = (item: LibraryItem) => (isWorldItem(item) ? onOpenWorld(item.world) : setViewer(item));

  const download = async (item: LibraryItem) => {
    const answer = await downloadItem(item, layer);
    if (answer.notice) onNotice(answer.notice);
    if (!answer.missing) return;
    // A world whose file went leaves the list at the next synchronisation; a capture without data goes now.
    if (isWorldItem(item)) setWorldsAgain((n) => n + 1);
    else {
      const gone = item.kind === 'screenshot' ? layer.captures.deleteScreenshot : layer.captures.deleteVideo;
      await gone(item.record.id).catch(() => undefined);
      reloadCaptures();
    }
  };

  const act = (item: LibraryItem, action: ItemAction) =>
    ({
      open: () => open(item),
      download: () => void download(item),
      rename: () => setDialog({ mode: 'rename', item }),
      delete: () => setDialog({ mode: 'delete', item }),
    })[action]();

  const confirm = async (mode: ItemChangeMode, item: LibraryItem, name: string): Promise<string | null> => {
    const change = await changeItem(mode, item, name, layer);
    if ('problem' in change) return change.problem;
    if (change.world) {
      onWorldFileChanged(change.world.old, change.world.next);
      setWorlds(await libraryWorlds(layer));
    } else {
      if (mode === 'delete' && viewer?.record.id === (item as Capture).record.id) setViewer(null);
      reloadCaptures();
    }
    onNotice(change.notice);
    return null;
  };

  const menuOf = (item: LibraryItem | undefined): ContextMenuAction[] => {
    if (!item) return [];
    const world = isWorldItem(item) ? item.world : null;
    return [
      { label: translateInContext('library', 'Open'), onSelect: () => open(item) },
      { label: t('Download'), onSelect: () => void download(item) },
      ...(world
        ? [
            {
              label: t('Share'),
              children: [
                { label: t('Paint Together'), disabled: !onPaintTogether, onSelect: () => onPaintTogether?.(world) },
                { label: t('Send as gift'), disabled: !onGiftWorld, onSelect: () => onGiftWorld?.(world) },
              ],
            },
          ]
        : []),
      {
        label: t('Copy path'),
        disabled: !world,
        title: world ? undefined : t('Stored in Library without a file path.'),
        onSelect: () => world && void copyPath(world, layer).then(onNotice),
      },
      { label: t('Rename'), onSelect: () => setDialog({ mode: 'rename', item }) },
      { label: t('Delete'), onSelect: () => setDialog({ mode: 'delete', item }) },
    ];
  };
  const byId = (list: LibraryItem[], id: string) =>
    list.find((item) => (isWorldItem(item) ? item.world.native === id : item.record.id === id));
  useContextActions('library-world', (id) => menuOf(byId(items.worlds, id)));
  useContextActions('library-gift', (id) => menuOf(byId(items.gifts, id)));
  useContextActions('library-screenshot', (id) => menuOf(byId(items.screenshots, id)));
  useContextActions('library-video', (id) => menuOf(byId(items.videos, id)));

  const shown = items[tab];
  return (
    <>
      <aside className="library-panel" aria-label={t('Library')} data-context-kind="library" data-context-id={tab}>
        <header className="library-header">
          <h2>{t('Library')}</h2>
          <button type="button" className="library-close" aria-label={t('Close Library')} title={t('Close')} onClick={onClose}>
            ×
          </button>
        </header>
        <div className="library-tabs" role="tablist">
          {tabs.map((id) => (
            <button key={id} type="button" role="tab" aria-selected={id === tab} onClick={() => choose(id)}>
              {labels[id]}
              {items[id].length > 0 && <span className="library-count">{items[id].length}</span>}
            </button>
          ))}
        </div>
        {reading && (
          <p className="library-reading" role="status">
            {t('Reading worlds… {{read}} of {{count}}', { read: reading.read, count: reading.count })}
          </p>
        )}
        <div className="library-scroll" role="tabpanel" aria-label={labels[tab]}>
          {shown.length > 0 ? (
            <ul className="library-grid">
              {shown.map((item) => {
                const card = { onOpen: () => open(item), onAction: (action: ItemAction) => act(item, action) };
                if (item.kind === 'world') return <WorldCard key={item.world.native} world={item.world} {...card} />;
                if (item.kind === 'gift') return <GiftCard key={item.world.native} world={item.world} {...card} />;
                return <CaptureCard key={item.record.id} capture={item} {...card} />;
              })}
            </ul>
          ) : (
            empty[tab] && <p className="library-empty">{empty[tab]}</p>
          )}
        </div>
      </aside>
      {dialog && (
        <LibraryItemDialog
          mode={dialog.mode}
          item={dialog.item}
          name={itemName(dialog.item)}
          onConfirm={(name) => confirm(dialog.mode, dialog.item, name)}
          onClose={() => setDialog(null)}
        />
      )}
      {viewer?.kind === 'screenshot' && (
        <ScreenshotViewer
          record={viewer.record}
          layer={layer}
          onNotice={onNotice}
          onDeleted={() => {
            setViewer(null);
            reloadCaptures();
          }}
          onClose={() => setViewer(null)}
        />
      )}
      {viewer?.kind === 'video' && (
        <VideoPlayer
          key={viewer.record.id}
          record={viewer.record}
          layer={layer}
          onNotice={onNotice}
          onDeleted={() => {
            setViewer(null);
            reloadCaptures();
          }}
          onClose={() => setViewer(null)}
        />
      )}
    </>
  );
}
