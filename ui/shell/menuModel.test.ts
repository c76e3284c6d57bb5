import { describe, expect, it } from 'vitest';
import { buildMenus, type MenuActions, type MenuContext, type MenuEntry, type MenuItem } from './menuModel';

const actions = new Proxy({}, { get: () => () => undefined }) as MenuActions;
const base: MenuContext = {
  ready: true,
  shared: false,
  desktop: false,
  canUndo: false,
  canRedo: false,
  canClear: false,
  zoom: 1,
  fullscreen: false,
  development: false,
  recording: false,
  recent: [],
  panels: { edit: false, properties: true, library: false },
  hidden: [],
  actions,
};

/** Every item by id, submenus included. */
function items(context: Partial<MenuContext>): Map<string, MenuItem> {
  const all = new Map<string, MenuItem>();
  const walk = (entries: readonly MenuEntry[]) => {
    for (const entry of entries) {
      if (entry.kind !== 'item') continue;
      all.set(entry.id, entry);
      walk(entry.children ?? []);
    }
  };
  for (const menu of buildMenus({ ...base, ...context })) walk(menu.items);
  return all;
}
const enabled = (context: Partial<MenuContext>, ids: readonly string[]) => ids.map((id) => items(context).get(id)?.enabled);

describe('the menus', () => {
  it('hold six titles; Exit, Minimize and Inspect only on the desktop', () => {
    expect(buildMenus(base).map((m) => m.title)).toEqual(['File', 'Edit', 'View', 'Share', 'Tools', 'Help']);
    const desktopOnly = ['exit', 'minimize', 'inspect'];
    expect(desktopOnly.map((id) => items({ development: true }).has(id))).toEqual([false, false, false]);
    expect(desktopOnly.map((id) => items({ development: true, desktop: true }).has(id))).toEqual([true, true, true]);
    expect(items({ desktop: true }).has('development')).toBe(false);
  });

  it('disable what replaces the world while shared, and what needs the canvas until it is ready', () => {
    const recent = [{ id: '/w/Lake.ovla', name: 'Lake.ovla', native: '/w/Lake.ovla', openedAt: 1 }];
    const replacing = ['new-world', 'open', `recent:${recent[0].id}`, 'import'];
    const keeping = ['save', 'save-as', 'export'];
    expect(enabled({ shared: true, recent }, [...replacing, ...keeping])).toEqual([false, false, false, false, true, true, true]);
    expect(enabled({ ready: false, recent }, [...replacing, ...keeping, 'settings', 'about', 'manual'])).toEqual([
      ...Array(7).fill(false),
      true,
      true,
      true,
    ]);
  });

  it('take screenshots once the canvas is ready, and record one video at a time', () => {
    const tools = ['screenshot', 'video'];
    expect(enabled({}, tools)).toEqual([true, true]);
    expect(enabled({ ready: false }, tools)).toEqual([false, false]);
    expect(enabled({ recording: true }, tools)).toEqual([true, false]);
  });

  it('offer zoom within the steps, and fullscreen or restore by the window', () => {
    const zoom = ['zoom-in', 'zoom-out', 'reset-zoom'];
    expect(enabled({ zoom: 3 }, zoom)).toEqual([false, true, true]);
    expect(enabled({ zoom: 0.75 }, zoom)).toEqual([true, false, true]);
    expect(enabled({ zoom: 1 }, zoom)).toEqual([true, true, false]);
    expect(enabled({ fullscreen: true }, ['fullscreen', 'restore'])).toEqual([false, true]);
  });

  it('list recent worlds without their extension, cut long names with the whole one as tooltip, or say there are none', () => {
    expect([...items({}).values()].filter((i) => i.id.startsWith('recent-')).map((i) => [i.label, i.enabled])).toEqual([
      ['No recent worlds', false],
    ]);
    const long = 'A very long name for a world that goes on and on.ovla';
    const listed = items({
      recent: [
        { id: 'handle:Sea.ovla', name: 'Sea.ovla', openedAt: 2 },
        { id: `/w/${long}`, name: long, openedAt: 1 },
      ],
    });
    expect(listed.get('recent:handle:Sea.ovla')?.label).toBe('Sea');
    const cut = listed.get(`recent:/w/${long}`)!;
    expect([cut.label.length, cut.label.endsWith('…'), cut.title]).toEqual([40, true, long.replace('.ovla', '')]);
  });

  it('check the open panels and the palette groups with a shown category', () => {
    const checked = items({ hidden: ['sounds'] });
    expect(['panel-edit', 'panel-properties', 'group-sounds', 'group-brushes'].map((id) => checked.get(id)?.checked)).toEqual([
      false,
      true,
      false,
      true,
    ]);
  });

  it('offer Gift a World once the canvas is ready, and the two reports always', () => {
    const asked: string[] = [];
    const reporting = { ...actions, report: (kind: string) => asked.push(kind) } as MenuActions;
    expect(enabled({ ready: false }, ['gift', 'report-bug', 'report-feature'])).toEqual([false, true, true]);
    expect(enabled({ ready: true }, ['gift'])).toEqual([true]);
    const all = items({ ready: false, actions: reporting });
    all.get('report-bug')?.run?.();
    all.get('report-feature')?.run?.();
    expect(asked).toEqual(['bug', 'feature']);
  });
});
