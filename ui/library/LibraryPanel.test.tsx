// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadLanguage, setLanguage } from '../common/i18n';
import { ContextMenuProvider } from '../common/ContextMenuProvider';
import type { ScreenshotRecord, VideoRecord } from './captureStore';
import type { LibraryWorld } from './catalogFile';
import { LibraryPanel, type LibraryPanelProps } from './LibraryPanel';
import { libraryLayer, type LibraryLayer } from './libraryOperations';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const lake: LibraryWorld = { name: 'Lake', native: '/w/Lake.ovla', modified: 1 };
const gift: LibraryWorld = {
  name: 'Present',
  native: '/w/Gifts/Present.ovla',
  modified: 2,
  isNew: true,
  gift: { from: 'Ana', to: 'me', sentAt: '2026-01-01T00:00:00Z', message: 'For your wall' },
};
const shot: ScreenshotRecord = { id: 's1', takenAt: 10, width: 2560, height: 1440, world: 'island', thumb: new Blob() };
const clip: VideoRecord = {
  id: 'v1',
  takenAt: 20,
  thumb: new Blob(),
  mime: 'video/webm',
  durationMs: 75_000,
  width: 1280,
  height: 720,
  world: 'island',
};

let root: Root;
let host: HTMLElement;

function layerWith(worlds: LibraryWorld[] | null, captures: 'none' | 'some' | 'unreadable' = 'some'): LibraryLayer {
  const list = <T,>(items: T[]) =>
    captures === 'unreadable' ? () => Promise.reject(new Error('blocked')) : async () => (captures === 'some' ? items : []);
  return {
    ...libraryLayer,
    syncCatalog: async () => worlds,
    captures: { ...libraryLayer.captures, listScreenshots: list([shot]), listVideos: list([clip]) },
  } as LibraryLayer;
}

async function show(layer: LibraryLayer, props: Partial<LibraryPanelProps> = {}) {
  await act(async () => {
    root.render(
      <ContextMenuProvider>
        <LibraryPanel
          refresh={0}
          worldsRefresh={0}
          onOpenWorld={() => {}}
          onWorldFileChanged={() => {}}
          onClose={() => {}}
          onNotice={() => {}}
          layer={layer}
          {...props}
        />
      </ContextMenuProvider>,
    );
  });
}

const tabs = () =>
  [...host.querySelectorAll('[role="tab"]')].map((tab) => `${tab.textContent}${tab.getAttribute('aria-selected') === 'true' ? '*' : ''}`);
const click = (element: Element | null) => act(async () => (element as HTMLElement).click());

beforeEach(() => {
  host = document.createElement('div');
  host.id = 'root';
  document.body.appendChild(host);
  root = createRoot(host);
  localStorage.clear();
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => 'blob:thumb');
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
});
afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

describe('the Library panel', () => {
  it('shows only the capture tabs without a worlds list, and opens the first one', async () => {
    localStorage.setItem('ovla.library.tab', 'worlds');
    await show(layerWith(null));
    expect(tabs()).toEqual(['Screenshots1*', 'Videos1']);
    expect(
      host.querySelector(
        '[aria-label="Open screenshot from ' + new Intl.DateTimeFormat('en', { dateStyle: 'medium', timeStyle: 'short' }).format(10) + '"]',
      ),
    ).not.toBeNull();
  });

  it('shows how far a long synchronisation of the worlds has come, in both languages, and nothing for a quick one', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      const reading = () => host.querySelector('.library-reading[role="status"]')?.textContent ?? null;
      let progress: ((reading: { read: number; count: number }) => void) | undefined;
      let finish: (list: LibraryWorld[]) => void = () => {};
      const slow = {
        ...layerWith([lake]),
        syncCatalog: (heard?: typeof progress) => {
          progress = heard;
          heard?.({ read: 1, count: 12 });
          return new Promise<LibraryWorld[]>((resolve) => (finish = resolve));
        },
      } as LibraryLayer;
      await show(slow);
      expect(reading()).toBeNull();
      await act(async () => vi.advanceTimersByTime(450));
      expect(reading()).toBe('Reading worlds… 1 of 12');
      await act(async () => progress?.({ read: 7, count: 12 }));
      expect(reading()).toBe('Reading worlds… 7 of 12');
      await act(async () => {
        await loadLanguage('zh-CN');
        setLanguage('zh-CN');
      });
      expect(reading()).toBe('正在读取世界…第 7 个，共 12 个');
      await act(async () => setLanguage('en'));
      await act(async () => finish([lake]));
      expect(reading()).toBeNull();
      expect(tabs()).toEqual(['Worlds1*', 'Screenshots1', 'Videos1', 'Gifts']);

      await show(layerWith([lake]), { worldsRefresh: 1 });
      await act(async () => vi.advanceTimersByTime(450));
      expect(reading()).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('counts saved worlds and new gifts apart, and keeps the chosen tab', async () => {
    await show(layerWith([lake, gift]));
    expect(tabs()).toEqual(['Worlds1*', 'Screenshots1', 'Videos1', 'Gifts1']);
    await click(host.querySelectorAll('[role="tab"]')[3]);
    expect(localStorage.getItem('ovla.library.tab')).toBe('gifts');
    expect(host.querySelector('.gift-ribbon')?.textContent).toBe('For you');
    expect(host.querySelector('.gift-message')?.textContent).toBe('For your wall');
    await click(host.querySelectorAll('[role="tab"]')[2]);
    expect(host.querySelector('.play-badge')?.textContent).toContain('1:15');
  });

  it('says when the captures cannot be read, and shows no videos text then', async () => {
    localStorage.setItem('ovla.library.tab', 'screenshots');
    await show(layerWith(null, 'unreadable'));
    expect(host.querySelector('.library-empty')?.textContent).toBe("The Library isn't available here.");
    await click(host.querySelectorAll('[role="tab"]')[1]);
    expect(host.querySelector('.library-empty')).toBeNull();
  });

  it('opens a world through the flows and rename asks with the name selected', async () => {
    const onOpenWorld = vi.fn();
    await show(layerWith([lake]), { onOpenWorld });
    await click(host.querySelector('.library-open'));
    expect(onOpenWorld).toHaveBeenCalledWith(lake);
    await click(host.querySelector('.item-action[aria-label="Rename"]'));
    const field = document.querySelector<HTMLInputElement>('.library-item-dialog input');
    expect(field?.value).toBe('Lake');
    expect(document.activeElement).toBe(field);
  });

  it('offers the Library menu on a card, with Copy path disabled for captures', async () => {
    localStorage.setItem('ovla.library.tab', 'screenshots');
    await show(layerWith(null));
    const card = host.querySelector('[data-context-kind="library-screenshot"]')!;
    await act(async () => card.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, clientX: 20, clientY: 20 })));
    const items = [...document.querySelectorAll<HTMLButtonElement>('.context-menu [role="menuitem"]')];
    expect(items.map((item) => item.textContent)).toEqual(['Open', 'Download', 'Copy path', 'Rename', 'Delete']);
    expect(items[2].disabled).toBe(true);
    expect(items[2].title).toBe('Stored in Library without a file path.');
  });
});
