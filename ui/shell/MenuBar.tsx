import { useEffect, useRef, useState } from 'react';
import { useTranslation } from './i18nReact';

export interface MenuBarProps {
  onSettings: () => void;
  onCheckForUpdates: () => void;
}

/** The application menu bar. */
export function MenuBar({ onSettings, onCheckForUpdates }: MenuBarProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState<string | null>(null);
  const bar = useRef<HTMLElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const away = (event: PointerEvent) => !bar.current?.contains(event.target as Node) && setOpen(null);
    const escape = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        setOpen(null);
      }
    };
    window.addEventListener('pointerdown', away);
    window.addEventListener('keydown', escape);
    return () => {
      window.removeEventListener('pointerdown', away);
      window.removeEventListener('keydown', escape);
    };
  }, [open]);

  const menus = [
    { id: 'edit', title: t('Edit'), items: [{ label: t('Settings…'), run: onSettings }] },
    { id: 'help', title: t('Help'), items: [{ label: t('Check for Updates…'), run: onCheckForUpdates }] },
  ];

  return (
    <nav className="menu-bar" role="menubar" aria-label={t('Main menu')} ref={bar}>
      {menus.map((menu) => (
        <div key={menu.id} className="menu">
          <button
            type="button"
            role="menuitem"
            aria-haspopup="menu"
            aria-expanded={open === menu.id}
            onClick={() => setOpen(open === menu.id ? null : menu.id)}
          >
            {menu.title}
          </button>
          {open === menu.id && (
            <div className="menu-items" role="menu">
              {menu.items.map((item) => (
                <button
                  key={item.label}
                  type="button"
                  role="menuitem"
                  onClick={() => {
                    setOpen(null);
                    item.run();
                  }}
                >
                  {item.label}
                </button>
              ))}
            </div>
          )}
        </div>
      ))}
    </nav>
  );
}
