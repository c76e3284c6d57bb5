import { createContext, useContext, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from './i18nReact';
import { runKey } from './keyTable';

/** One entry of a context menu. */
export interface ContextMenuAction {
  label: string;
  disabled?: boolean;
  title?: string;
  children?: ContextMenuAction[];
  onSelect?: () => void;
}

type ActionsProvider = (id: string) => ContextMenuAction[];
type Registry = Map<string, { current: ActionsProvider }>;

const RegistryContext = createContext<Registry | null>(null);

/** Registers the actions of a context kind while the calling component is mounted. */
export function useContextActions(kind: string, provider: ActionsProvider): void {
  const registry = useContext(RegistryContext);
  const latest = useRef(provider);
  latest.current = provider;
  useEffect(() => {
    if (!registry) return undefined;
    const entry = latest;
    registry.set(kind, entry);
    return () => {
      if (registry.get(kind) === entry) registry.delete(kind);
    };
  }, [registry, kind]);
}

/** The only kind whose right click shows the product's menu. */
const menuKinds = new Set(['library']);
/** How close a menu may come to the window's edges. */
const edge = 4;
const focusableSelector = 'button, a[href], input, textarea, select, [tabindex]:not([tabindex="-1"])';
const itemSelector = ':scope > li > [role="menuitem"]:not(:disabled)';

interface OpenMenu {
  x: number;
  y: number;
  actions: ContextMenuAction[];
  /** Where the focus goes back when the menu closes. */
  back: HTMLElement | null;
}

/** The menu for a target: inside the Library and not inside a menu bar or menu; else none. */
function menuFor(target: Element, registry: Registry): ContextMenuAction[] | null {
  if (target.closest('[role="menubar"], [role="menu"], [role="menuitem"]')) return null;
  if (!target.closest('[data-context-kind="library"]')) return null;
  const holder = target.closest<HTMLElement>('[data-context-kind]');
  const kind = holder?.dataset.contextKind;
  if (!holder || !kind || !menuKinds.has(kind.split('-')[0])) return null;
  const id = holder.dataset.contextId;
  return id === undefined ? [] : (registry.get(kind)?.current(id) ?? []);
}

const itemsOf = (list: HTMLElement | null) => [...(list?.querySelectorAll<HTMLElement>(itemSelector) ?? [])];

/** Keeps a box at least `edge` pixels inside the window. */
function inside(x: number, y: number, width: number, height: number) {
  return {
    x: Math.max(edge, Math.min(x, window.innerWidth - width - edge)),
    y: Math.max(edge, Math.min(y, window.innerHeight - height - edge)),
  };
}

interface ListProps {
  actions: ContextMenuAction[];
  at: { x: number; y: number };
  /** A submenu beside its item: the item's box. */
  beside?: DOMRect;
  onChoose: (action: ContextMenuAction) => void;
  onBack?: () => void;
  label: string;
  sub: boolean;
}

function ActionList({ actions, at, beside, onChoose, onBack, label, sub }: ListProps) {
  const { t } = useTranslation();
  const list = useRef<HTMLUListElement>(null);
  const [place, setPlace] = useState(at);
  const [child, setChild] = useState<{ index: number; box: DOMRect } | null>(null);
  useLayoutEffect(() => {
    const node = list.current;
    if (!node) return;
    const { width, height } = node.getBoundingClientRect();
    if (beside) {
      const right = beside.right + width > window.innerWidth - edge;
      setPlace(inside(right ? beside.left - width : beside.right, beside.top, width, height));
    } else setPlace(inside(at.x, at.y, width, height));
    itemsOf(node)[0]?.focus();
  }, [at, beside]);

  const openChild = (index: number, button: HTMLElement) => setChild({ index, box: button.getBoundingClientRect() });
  const onKeyDown = (event: KeyboardEvent) => {
    const items = itemsOf(list.current);
    const at = items.indexOf(document.activeElement as HTMLElement);
    const focus = (index: number) => items[(index + items.length) % items.length]?.focus();
    const index = Number((document.activeElement as HTMLElement | null)?.dataset.index);
    const keys: Record<string, () => void> = {
      ArrowDown: () => focus(at + 1),
      ArrowUp: () => focus(at < 0 ? -1 : at - 1),
      Home: () => focus(0),
      End: () => focus(-1),
      ArrowRight: () => actions[index]?.children && !actions[index].disabled && openChild(index, document.activeElement as HTMLElement),
      ArrowLeft: () => onBack?.(),
      ...(sub && { Escape: () => onBack?.() }),
    };
    runKey(event, keys);
  };

  return (
    <ul
      ref={list}
      className={`context-menu${sub ? ' context-submenu' : ''}`}
      role="menu"
      aria-label={label}
      style={{ left: place.x, top: place.y }}
      onKeyDown={onKeyDown}
    >
      {actions.length === 0 && (
        <li role="none">
          <button type="button" role="menuitem" disabled>
            {t('No actions available')}
          </button>
        </li>
      )}
      {actions.map((action, index) => (
        <li
          key={`${index}-${action.label}`}
          role="none"
          onPointerEnter={(event) =>
            action.children && !action.disabled && openChild(index, event.currentTarget.firstElementChild as HTMLElement)
          }
          onPointerLeave={() => setChild((c) => (c?.index === index ? null : c))}
        >
          <button
            type="button"
            role="menuitem"
            data-index={index}
            disabled={action.disabled}
            title={action.title}
            aria-haspopup={action.children ? 'menu' : undefined}
            aria-expanded={action.children ? child?.index === index : undefined}
            onClick={(event) => (action.children ? openChild(index, event.currentTarget) : onChoose(action))}
          >
            {action.label}
            {action.children && <span aria-hidden="true"> ›</span>}
          </button>
          {child?.index === index && action.children && (
            <ActionList
              actions={action.children}
              at={{ x: child.box.right, y: child.box.top }}
              beside={child.box}
              onChoose={onChoose}
              onBack={() => {
                setChild(null);
                list.current?.querySelector<HTMLElement>(`[data-index="${index}"]`)?.focus();
              }}
              label={action.label}
              sub
            />
          )}
        </li>
      ))}
    </ul>
  );
}

/** Where the focus returns: the target's nearest focusable element, else what had the focus. */
function returnTarget(target: Element): HTMLElement | null {
  return target.closest<HTMLElement>(focusableSelector) ?? (document.activeElement as HTMLElement | null);
}

/**
 * Around the whole page: the browser's own context menu never shows inside it, and the
 * product's menu opens on the Library with the actions its items registered.
 */
export function ContextMenuProvider({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const registry = useRef<Registry>(new Map());
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const root = document.getElementById('root') ?? document.body;
    const openAt = (target: Element, x: number, y: number) => {
      const actions = menuFor(target, registry.current);
      setMenu(actions ? { x, y, actions, back: returnTarget(target) } : null);
    };
    const onContextMenu = (event: MouseEvent) => {
      event.preventDefault();
      if (box.current?.contains(event.target as Node)) return;
      openAt(event.target as Element, event.clientX, event.clientY);
    };
    const onKey = (event: globalThis.KeyboardEvent) => {
      const element = document.activeElement;
      if (!(event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey)) || !element || !root.contains(element)) return;
      event.preventDefault();
      const { left, bottom } = element.getBoundingClientRect();
      openAt(element, left, bottom);
    };
    root.addEventListener('contextmenu', onContextMenu);
    document.addEventListener('keydown', onKey);
    return () => {
      root.removeEventListener('contextmenu', onContextMenu);
      document.removeEventListener('keydown', onKey);
    };
  }, []);

  useEffect(() => {
    if (!menu) return undefined;
    const close = () => setMenu(null);
    const away = (event: Event) => !box.current?.contains(event.target as Node) && close();
    const listeners: [EventTarget, string, (event: Event) => void, boolean?][] = [
      [window, 'pointerdown', away, true],
      [window, 'scroll', close, true],
      [window, 'resize', close],
      [window, 'blur', close],
    ];
    for (const [target, type, handler, capture] of listeners) target.addEventListener(type, handler, capture);
    return () => {
      for (const [target, type, handler, capture] of listeners) target.removeEventListener(type, handler, capture);
    };
  }, [menu]);

  const close = (refocus: boolean) => {
    const back = menu?.back;
    setMenu(null);
    if (refocus && back?.isConnected) back.focus();
  };

  return (
    <RegistryContext.Provider value={registry.current}>
      {children}
      {menu &&
        createPortal(
          <div
            ref={box}
            className="context-menu-layer"
            onKeyDown={(event) => {
              if (event.key === 'Escape') close(true);
              else if (event.key === 'Tab') {
                event.preventDefault();
                close(false);
              }
            }}
          >
            <ActionList
              actions={menu.actions}
              at={{ x: menu.x, y: menu.y }}
              onChoose={(action) => {
                close(true);
                action.onSelect?.();
              }}
              label={t('Context menu')}
              sub={false}
            />
          </div>,
          document.body,
        )}
    </RegistryContext.Provider>
  );
}
