import type { RecentWorld } from '../library/recentWorlds';
import { paletteGroups, type PaletteGroup } from '../palette/catalogue';
import { zoomSteps } from '../surface/surfaceLayout';
import { stripWorldExtension } from '../library/worldNames';
import { translate } from '../common/i18n';

/** One item of a menu; `children` makes it a submenu, `checked` a check item. */
export interface MenuItem {
  readonly kind: 'item';
  readonly id: string;
  readonly label: string;
  readonly hint?: string;
  readonly title?: string;
  readonly enabled: boolean;
  readonly checked?: boolean;
  readonly children?: readonly MenuEntry[];
  readonly run?: () => void;
}

export type MenuEntry = MenuItem | { readonly kind: 'separator'; readonly id: string };

export interface Menu {
  readonly id: string;
  readonly title: string;
  readonly items: readonly MenuEntry[];
}

/** What the menu items call. */
export interface MenuActions {
  newWorld(): void;
  open(): void;
  openRecent(id: string): void;
  save(): void;
  saveAs(): void;
  importWorld(): void;
  exportWorld(): void;
  exit(): void;
  undo(): void;
  redo(): void;
  history(): void;
  checkForUpdates(): void;
  clear(): void;
  settings(): void;
  togglePanel(panel: PanelName): void;
  showGroup(categories: readonly string[], shown: boolean): void;
  zoomIn(): void;
  zoomOut(): void;
  resetZoom(): void;
  minimize(): void;
  toggleFullscreen(): void;
  inspect(): void;
  userManual(): void;
  about(): void;
  screenshot(): void;
  video(): void;
  gift(): void;
  invite(): void;
  report(kind: 'bug' | 'feature'): void;
}

export type PanelName = 'edit' | 'properties' | 'library';

/** The state the menus read. */
export interface MenuContext {
  /** The canvas started and did not fail. */
  readonly ready: boolean;
  /** A painting-together session runs. */
  readonly shared: boolean;
  readonly desktop: boolean;
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  readonly canClear: boolean;
  readonly zoom: number;
  readonly fullscreen: boolean;
  readonly development: boolean;
  /** A video is being recorded. */
  readonly recording: boolean;
  readonly recent: readonly RecentWorld[];
  readonly panels: Readonly<Record<PanelName, boolean>>;
  readonly hidden: readonly string[];
  readonly actions: MenuActions;
}

/** Recent world names longer than this are cut, with the whole name as tooltip. */
const recentNameLength = 40;

export const shortcutHints = {
  open: 'Ctrl/⌘ O',
  save: 'Ctrl/⌘ S',
  saveAs: 'Ctrl/⌘ Shift S',
  undo: 'Ctrl/⌘ Z',
  redo: 'Ctrl/⌘ Shift Z',
  screenshot: 'Ctrl/⌘ Shift P',
} as const;

const groupLabels: Record<PaletteGroup, () => string> = {
  world: () => translate('Worlds'),
  brushes: () => translate('Brushes'),
  text: () => translate('Texts'),
  sounds: () => translate('Sounds'),
  colour: () => translate('Colours'),
  texture: () => translate('Textures'),
  material: () => translate('Materials'),
  mood: () => translate('Moods'),
  effect: () => translate('Effects'),
};

const item = (id: string, label: string, enabled: boolean, run?: () => void, extra: Partial<MenuItem> = {}): MenuItem => ({
  kind: 'item',
  id,
  label,
  enabled,
  run,
  ...extra,
});
const separator = (id: string): MenuEntry => ({ kind: 'separator', id });
const when = <T>(condition: boolean, ...entries: T[]): T[] => (condition ? entries : []);

function recentItems({ ready, shared, recent, actions }: MenuContext): MenuEntry[] {
  if (recent.length === 0) return [item('recent-none', translate('No recent worlds'), false)];
  return recent.map((entry) => {
    const name = stripWorldExtension(entry.name);
    const cut = name.length > recentNameLength;
    return item(
      `recent:${entry.id}`,
      cut ? `${name.slice(0, recentNameLength - 1)}…` : name,
      ready && !shared,
      () => actions.openRecent(entry.id),
      {
        ...(cut && { title: name }),
      },
    );
  });
}

/** The six menus with every item, enabled by the canvas's readiness and the session. */
export function buildMenus(context: MenuContext): Menu[] {
  const {
    ready,
    shared,
    desktop,
    canUndo,
    canRedo,
    canClear,
    zoom,
    fullscreen,
    development,
    recording,
    panels,
    hidden,
    actions: a,
  } = context;
  const alone = ready && !shared;
  const [smallest, largest] = [zoomSteps[0], zoomSteps[zoomSteps.length - 1]];
  return [
    {
      id: 'file',
      title: translate('File'),
      items: [
        item('new-world', translate('New World'), alone, a.newWorld),
        item('open', translate('Open a World'), alone, a.open, { hint: shortcutHints.open }),
        item('recent', translate('Recent Worlds'), true, undefined, { children: recentItems(context) }),
        separator('file-1'),
        item('save', translate('Save'), ready, a.save, { hint: shortcutHints.save }),
        item('save-as', translate('Save As'), ready, a.saveAs, { hint: shortcutHints.saveAs }),
        separator('file-2'),
        item('import', translate('Import a World'), alone, a.importWorld),
        item('export', translate('Export a World'), ready, a.exportWorld),
        ...when(desktop, separator('file-3'), item('exit', translate('Exit'), true, a.exit)),
      ],
    },
    {
      id: 'edit',
      title: translate('Edit'),
      items: [
        item('undo', translate('Undo'), ready && canUndo, a.undo, { hint: shortcutHints.undo }),
        item('redo', translate('Redo'), ready && canRedo, a.redo, { hint: shortcutHints.redo }),
        item('history', translate('History…'), ready, a.history),
        separator('edit-1'),
        item('clear', translate('Clear'), ready && canClear, a.clear),
        separator('edit-2'),
        item('settings', translate('Settings…'), true, a.settings),
      ],
    },
    {
      id: 'view',
      title: translate('View'),
      items: [
        item('panels', translate('Panels'), true, undefined, {
          children: [
            item('panel-edit', translate('Edit'), true, () => a.togglePanel('edit'), { checked: panels.edit }),
            item('panel-properties', translate('Properties'), true, () => a.togglePanel('properties'), { checked: panels.properties }),
            item('panel-library', translate('Library'), true, () => a.togglePanel('library'), { checked: panels.library }),
          ],
        }),
        item('palette', translate('Palette'), true, undefined, {
          children: paletteGroups.map(({ group, categories }) => {
            const ids = categories.map((c) => c.id);
            const shown = ids.some((id) => !hidden.includes(id));
            return item(`group-${group}`, groupLabels[group](), true, () => a.showGroup(ids, !shown), { checked: shown });
          }),
        }),
        item('world', translate('World'), true, undefined, {
          children: [
            item('zoom-in', translate('Zoom In'), ready && zoom < largest, a.zoomIn),
            item('zoom-out', translate('Zoom Out'), ready && zoom > smallest, a.zoomOut),
            item('reset-zoom', translate('Reset Zoom'), ready && zoom !== 1, a.resetZoom),
          ],
        }),
        item('app-window', translate('App Window'), true, undefined, {
          children: [
            ...when(desktop, item('minimize', translate('Minimize'), true, a.minimize)),
            item('fullscreen', translate('Fullscreen'), !fullscreen, a.toggleFullscreen),
            item('restore', translate('Restore'), fullscreen, a.toggleFullscreen),
          ],
        }),
      ],
    },
    {
      id: 'share',
      title: translate('Share'),
      items: [
        item('paint-together', translate('Paint Together'), true, undefined, {
          children: [item('invite', translate('Invite Others…'), ready, a.invite)],
        }),
        item('gift', translate('Gift a World…'), ready, a.gift),
      ],
    },
    {
      id: 'tools',
      title: translate('Tools'),
      items: [
        item('screenshot', translate('Take a Screenshot'), ready, a.screenshot, { hint: shortcutHints.screenshot }),
        item('video', translate('Record a Video'), ready && !recording, a.video),
        ...when(
          development,
          separator('tools-1'),
          item('development', translate('Development'), desktop, undefined, {
            children: when(desktop, item('inspect', translate('Inspect'), true, a.inspect)),
          }),
        ),
      ],
    },
    {
      id: 'help',
      title: translate('Help'),
      items: [
        item('manual', translate('User Manual'), true, a.userManual),
        item('report-bug', translate('Report an Issue'), true, () => a.report('bug')),
        item('report-feature', translate('Request a Feature'), true, () => a.report('feature')),
        separator('help-1'),
        item('updates', translate('Check for Updates…'), true, a.checkForUpdates),
        item('about', translate('About Ovla'), true, a.about),
      ],
    },
  ];
}
