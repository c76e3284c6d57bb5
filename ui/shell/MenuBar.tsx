import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from '../common/i18nReact';
import { runKey } from '../common/keyTable';
import type { Menu, MenuEntry, MenuItem } from './menuModel';

export interface MenuBarProps {
  menus: readonly Menu[];
}

const itemSelector = ':scope > li > [role^="menuitem"]:not(:disabled)';

/** The enabled items of one list (not of its submenus). */
const enabledItems = (list: HTMLElement | null) => [...(list?.querySelectorAll<HTMLElement>(itemSelector) ?? [])];

/** Moves the focus among the enabled items of a list, round the ends. */
function moveFocus(list: HTMLElement | null, step: number): void {
  const items = enabledItems(list);
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  const next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
  items[next].focus();
}

interface MenuListProps {
  entries: readonly MenuEntry[];
  label: string;
  /** Focus the first enabled item when the list appears. */
  focusFirst: boolean;
  onChoose: (item: MenuItem) => void;
  /** Left and Right that the list does not use itself: to the previous or next menu. */
  onSide?: (step: -1 | 1) => void;
  /** A submenu: Left closes it. */
  onBack?: () => void;
  className: string;
  /** What takes the focus when the list has no enabled item (a top-level menu's title). */
  onNothing?: { focus(): void };
}

/** Whether a submenu has something to choose. */
const choosable = (entries: readonly MenuEntry[] | undefined) => Boolean(entries?.some((e) => e.kind === 'item' && e.enabled));

/** One menu or submenu: its items, their submenus, and the keys that move among them. */
function MenuList({ entries, label, focusFirst, onChoose, onSide, onBack, className, onNothing }: MenuListProps) {
  const list = useRef<HTMLUListElement>(null);
  const [sub, setSub] = useState<{ id: string; focus: boolean } | null>(null);
  useLayoutEffect(() => {
    if (focusFirst) (enabledItems(list.current)[0] ?? onNothing)?.focus();
  }, [focusFirst, onNothing]);

  const onKeyDown = (event: KeyboardEvent) => {
    const entry = entries.find((e) => e.kind === 'item' && e.id === (document.activeElement as HTMLElement)?.dataset.itemId);
    const focused = entry?.kind === 'item' ? entry : null;
    const keys: Record<string, () => void> = {
      ArrowDown: () => moveFocus(list.current, 1),
      ArrowUp: () => moveFocus(list.current, -1),
      ArrowRight: () => (choosable(focused?.children) ? setSub({ id: focused!.id, focus: true }) : onSide?.(1)),
      ArrowLeft: () => (onBack ? onBack() : onSide?.(-1)),
    };
    runKey(event, keys);
  };

  return (
    <ul className={className} role="menu" aria-label={label} ref={list} onKeyDown={onKeyDown}>
      {entries.map((entry) => {
        if (entry.kind === 'separator') return <li key={entry.id} role="separator" className="menu-separator" />;
        const open = sub?.id === entry.id;
        return (
          <li
            key={entry.id}
            role="none"
            className="menu-entry"
            onPointerEnter={() => entry.children && entry.enabled && setSub({ id: entry.id, focus: false })}
            onPointerLeave={() => entry.children && setSub((s) => (s?.id === entry.id ? null : s))}
          >
            <button
              type="button"
              role={entry.checked === undefined ? 'menuitem' : 'menuitemcheckbox'}
              aria-checked={entry.checked}
              aria-haspopup={entry.children ? 'menu' : undefined}
              aria-expanded={entry.children ? open : undefined}
              data-item-id={entry.id}
              disabled={!entry.enabled}
              title={entry.title}
              onClick={() => (entry.children ? setSub({ id: entry.id, focus: true }) : onChoose(entry))}
            >
              <span className="menu-check" aria-hidden="true">
                {entry.checked ? '✓' : ''}
              </span>
              <span className="menu-label">{entry.label}</span>
              {entry.hint && <span className="menu-hint">{entry.hint}</span>}
              {entry.children && (
                <span className="menu-arrow" aria-hidden="true">
                  ›
                </span>
              )}
            </button>
            {open && entry.children && (
              <MenuList
                entries={entry.children}
                label={entry.label}
                focusFirst={sub.focus}
                onChoose={onChoose}
                onSide={onSide}
                onBack={() => {
                  setSub(null);
                  list.current?.querySelector<HTMLElement>(`[data-item-id="${CSS.escape(entry.id)}"]`)?.focus();
                }}
                className="menu-items submenu"
              />
            )}
          </li>
        );
      })}
    </ul>
  );
}

/** The application menu bar: six titles, their menus and the keyboard model of a menu bar. */
export function MenuBar({ menus }: MenuBarProps) {
  const { t } = useTranslation();
  // The open menu, and whether its first item takes the focus (opened from the keyboard).
  const [open, setOpen] = useState<{ index: number; focus: boolean } | null>(null);
  const titles = useRef<(HTMLButtonElement | null)[]>([]);
  const count = menus.length;
  const wrap = (index: number) => (index + count) % count;

  useEffect(() => {
    if (!open) return undefined;
    const escape = (event: globalThis.KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      setOpen(null);
      titles.current[open.index]?.focus();
    };
    window.addEventListener('keydown', escape, true);
    return () => window.removeEventListener('keydown', escape, true);
  }, [open]);

  const choose = (entry: MenuItem) => {
    setOpen(null);
    entry.run?.();
  };

  const onTitleKey = (index: number) => (event: KeyboardEvent) => {
    const keys: Record<string, () => void> = {
      ArrowRight: () => {
        titles.current[wrap(index + 1)]?.focus();
        if (open) setOpen({ index: wrap(index + 1), focus: false });
      },
      ArrowLeft: () => {
        titles.current[wrap(index - 1)]?.focus();
        if (open) setOpen({ index: wrap(index - 1), focus: false });
      },
      ArrowDown: () => setOpen({ index, focus: true }),
    };
    runKey(event, keys);
  };

  return (
    <>
      {open && <div className="menu-backdrop" onPointerDown={(event) => (event.preventDefault(), setOpen(null))} />}
      <nav className="menu-bar" role="menubar" aria-label={t('Main menu')}>
        {menus.map((menu, index) => (
          <div key={menu.id} className="menu">
            <button
              ref={(node) => {
                titles.current[index] = node;
              }}
              type="button"
              role="menuitem"
              aria-haspopup="menu"
              aria-expanded={open?.index === index}
              data-menu-id={menu.id}
              onKeyDown={onTitleKey(index)}
              onClick={() => setOpen(open?.index === index ? null : { index, focus: false })}
              onPointerEnter={(event) => {
                if (!open || open.index === index) return;
                // The focus goes along with the open menu, so that the keys and the highlight follow it.
                if (event.currentTarget.closest('.menu-bar')?.contains(document.activeElement)) event.currentTarget.focus();
                setOpen({ index, focus: false });
              }}
            >
              {menu.title}
            </button>
            {open?.index === index && (
              <MenuList
                key={menu.id}
                entries={menu.items}
                label={menu.title}
                focusFirst={open.focus}
                onChoose={choose}
                onSide={(step) => setOpen({ index: wrap(index + step), focus: true })}
                className="menu-items"
                onNothing={titles.current[index] ?? undefined}
              />
            )}
          </div>
        ))}
      </nav>
    </>
  );
}
