import { useEffect, useRef, type KeyboardEvent } from 'react';
import { useTranslation } from '../common/i18nReact';
import { SoundLengths, SoundLengthSeconds } from '../document/soundMaterials';
import type { PaintStyle, SoundLength } from '../document/types';
import type { ColourMode } from '../surface/surfaceTypes';
import { isPickable, type PaletteCategory, type PaletteChoice } from './catalogue';
import { ChoiceCell } from './ChoiceCell';
import { Glyph } from './glyphs/Glyph';
import { choicePressed, paintStyleLabels, soundLengthLabels, trayChoices, type Remembered } from './paletteModel';
import { useTrayPointer } from './useTrayPointer';

export interface CategoryTrayProps {
  category: PaletteCategory;
  anchor: HTMLElement | null;
  bar: HTMLElement | null;
  query: string;
  onQuery: (query: string) => void;
  subcategory: string | undefined;
  onSubcategory: (id: string) => void;
  soundLength: SoundLength;
  onSoundLength: (length: SoundLength) => void;
  remembered: Remembered;
  colour: { readonly value: string; readonly chosen: boolean };
  colourMode: ColourMode;
  paintStyle: PaintStyle;
  ready: boolean;
  onPick: (choice: PaletteChoice) => void;
  onColourChange: (mode: ColourMode, style: PaintStyle) => void;
}

/** One category's choices above the bar, with its search and the Colours or Sounds options. */
export function CategoryTray(props: CategoryTrayProps) {
  const { t } = useTranslation();
  const { category: cat, ready } = props;
  const { tray, pointer } = useTrayPointer(props.anchor, props.bar);
  const search = useRef<HTMLInputElement>(null);
  const grid = useRef<HTMLDivElement>(null);
  const sub = cat.subcategories?.find((s) => s.id === props.subcategory) ?? cat.subcategories?.[0];
  const holder = sub ?? cat;
  const choices = trayChoices(cat, sub?.id, props.soundLength, props.query);
  const catLabel = t(cat.label);

  useEffect(() => search.current?.focus(), [cat.id]);

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      grid.current?.querySelector<HTMLButtonElement>('button:not(:disabled)')?.focus();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const first = choices.find(isPickable);
      if (ready && first) props.onPick(first);
    }
  };

  return (
    <div ref={tray} className="palette-tray" role="dialog" aria-label={t('{{category}} choices', { category: catLabel })}>
      {pointer}
      <div className="palette-tray-header">
        <span className="palette-tray-title">{catLabel}</span>
        <input
          ref={search}
          type="search"
          value={props.query}
          placeholder={t('Search {{category}}', { category: catLabel })}
          aria-label={t('Search {{category}}', { category: catLabel })}
          autoComplete="off"
          spellCheck={false}
          onChange={(event) => props.onQuery(event.target.value)}
          onKeyDown={onSearchKey}
        />
      </div>
      {cat.id === 'colour' && (
        <div className="palette-options">
          <div role="group" aria-label={t('Colour painting')}>
            {(
              [
                ['paint', t('Paint')],
                ['recolour', t('Repaint')],
              ] as const
            ).map(([mode, label]) => (
              <button
                key={mode}
                type="button"
                aria-pressed={props.colourMode === mode}
                disabled={!ready}
                onClick={() => props.onColourChange(mode, props.paintStyle)}
              >
                {label}
              </button>
            ))}
          </div>
          <div role="radiogroup" aria-label={t('Paint style')}>
            {paintStyleLabels.map(([style, label]) => (
              <button
                key={style}
                type="button"
                role="radio"
                aria-checked={props.paintStyle === style}
                disabled={!ready}
                onClick={() => props.onColourChange(props.colourMode, style)}
              >
                {t(label)}
              </button>
            ))}
          </div>
        </div>
      )}
      {cat.subcategories && (
        <div className="palette-options">
          <div role="radiogroup" aria-label={t('Sound category')}>
            {cat.subcategories.map((s) => (
              <button
                key={s.id}
                type="button"
                role="radio"
                aria-checked={s.id === sub?.id}
                disabled={!ready}
                onClick={() => props.onSubcategory(s.id)}
              >
                <span style={{ color: s.color }}>
                  <Glyph id={s.glyph} size={16} />
                </span>
                {t(s.label)}
              </button>
            ))}
          </div>
          <div role="radiogroup" aria-label={t('Sound length')}>
            {SoundLengths.map((length) => (
              <button
                key={length}
                type="button"
                role="radio"
                aria-checked={props.soundLength === length}
                disabled={!ready}
                onClick={() => props.onSoundLength(length)}
              >
                {t(soundLengthLabels[length])}{' '}
                <span className="palette-seconds">{t('{{seconds}} s', { seconds: SoundLengthSeconds[length] })}</span>
              </button>
            ))}
          </div>
        </div>
      )}
      <div ref={grid} className="palette-grid" role="group" aria-label={t(holder.label)}>
        {choices.map((choice) => (
          <ChoiceCell
            key={choice.id}
            category={cat}
            choice={choice}
            pressed={choicePressed(cat, choice, props.remembered, props.colour)}
            disabled={!ready || !isPickable(choice)}
            onPick={() => props.onPick(choice)}
          />
        ))}
        {choices.length === 0 && <p className="palette-empty">{t('Nothing matches “{{query}}”', { query: props.query.trim() })}</p>}
      </div>
    </div>
  );
}
