import { useEffect } from 'react';
import { useTranslation } from '../common/i18nReact';
import { paletteGroupLabels, paletteGroups } from './catalogue';
import { Glyph } from './glyphs/Glyph';
import { useTrayPointer } from './useTrayPointer';

export interface ConfigTrayProps {
  anchor: HTMLElement | null;
  bar: HTMLElement | null;
  hidden: readonly string[];
  onShownChange: (ids: readonly string[], shown: boolean) => void;
}

/** Which categories the strip shows: one section per palette group, a check box per category. */
export function ConfigTray({ anchor, bar, hidden, onShownChange }: ConfigTrayProps) {
  const { t } = useTranslation();
  const { tray, pointer } = useTrayPointer(anchor, bar);
  useEffect(() => tray.current?.querySelector('input')?.focus(), [tray]);

  return (
    <div ref={tray} className="palette-tray palette-config" role="dialog" aria-label={t('Choose what the palette shows')}>
      {pointer}
      <h2 className="palette-tray-title">{t('Palette')}</h2>
      <div className="palette-config-body">
        {paletteGroups.map(({ group, categories }) => {
          const ids = categories.map((c) => c.id);
          const shownCount = ids.filter((id) => !hidden.includes(id)).length;
          const heading = paletteGroupLabels[group];
          return (
            <section key={group} className="palette-config-group" data-wide={categories.length > 1}>
              {heading && categories.length > 1 && (
                <label className="palette-config-heading">
                  <input
                    ref={(node) => {
                      if (node) node.indeterminate = shownCount > 0 && shownCount < ids.length;
                    }}
                    type="checkbox"
                    checked={shownCount === ids.length}
                    onChange={() => onShownChange(ids, shownCount !== ids.length)}
                  />
                  {t(heading)}
                </label>
              )}
              {categories.map((cat) => (
                <label key={cat.id} className="palette-config-item">
                  <input
                    type="checkbox"
                    checked={!hidden.includes(cat.id)}
                    onChange={(event) => onShownChange([cat.id], event.target.checked)}
                  />
                  <span style={{ color: cat.color }}>
                    <Glyph id={cat.glyph} size={16} />
                  </span>
                  {t(cat.label)}
                </label>
              ))}
            </section>
          );
        })}
      </div>
    </div>
  );
}
