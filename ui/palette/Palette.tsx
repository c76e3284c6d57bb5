import { Fragment, useCallback, useEffect, useRef, useState, type FocusEvent, type KeyboardEvent, type PointerEvent } from 'react';
import { useTranslation } from '../common/i18nReact';
import { defaultColour, finishColour } from '../document/colours';
import { isColourFinish } from '../document/materialIds';
import type { PaintStyle, SoundLength } from '../document/types';
import type { ColourMode } from '../surface/surfaceTypes';
import { BrushCatalogue, isPickable, type PaletteCategory, type PaletteChoice } from './catalogue';
import { CategoryTray } from './CategoryTray';
import { ConfigTray } from './ConfigTray';
import { Glyph } from './glyphs/Glyph';
import { choiceIdOf, followBrush, rememberedChoice, stripDisabled, stripLabel, stripPressed, validColour } from './paletteModel';
import { stripFade, useStripScroll } from './useStripScroll';
import { useTooltip } from './useTooltip';
import './palette.css';

export interface PaletteProps {
  activeBrush: string | null;
  activeFinish: string | null;
  activeMood: string | null;
  activeWorld: string | null;
  /** `#` and six hexadecimal digits, or null. */
  activeColour: string | null;
  colourMode: ColourMode;
  paintStyle: PaintStyle;
  ready: boolean;
  hidden: readonly string[];
  onShownChange: (ids: readonly string[], shown: boolean) => void;
  libraryOpen: boolean;
  onBrushChange: (brush: string) => void;
  onFinishChange: (finish: string) => void;
  onMoodChange: (mood: string) => void;
  onWorldChange: (world: string) => void;
  onColourChange: (colour: string, mode: ColourMode, style: PaintStyle) => void;
}

const configTray = '#config';

/** The bar at the bottom of the canvas: one button per shown category, and its tray of choices. */
export function Palette(props: PaletteProps) {
  const { t } = useTranslation();
  const { activeBrush, activeMood, activeWorld, activeColour, colourMode, paintStyle, ready, hidden } = props;
  const [soundLength, setSoundLength] = useState<SoundLength>('mid');
  const [open, setOpen] = useState<string | null>(null);
  const [query, setQuery] = useState('');
  const [subcategories, setSubcategories] = useState<Record<string, string>>({});
  const [remembered, setRemembered] = useState<Record<string, string>>({});
  const [colour, setColour] = useState({ value: defaultColour, chosen: false });
  const root = useRef<HTMLDivElement>(null);
  const bar = useRef<HTMLDivElement>(null);
  const buttons = useRef(new Map<string, HTMLButtonElement>());
  const tooltip = useTooltip(open !== null);

  const remember = useCallback((categoryId: string, choiceId: string) => {
    setRemembered((current) => (current[categoryId] === choiceId ? current : { ...current, [categoryId]: choiceId }));
  }, []);

  useEffect(() => {
    const following = followBrush(activeBrush);
    if (!following) return;
    setRemembered((current) => ({ ...current, ...following.remembered }));
    if (following.soundLength) setSoundLength(following.soundLength);
    const sub = following.subcategory;
    if (sub) setSubcategories((current) => ({ ...current, [sub[0]]: sub[1] }));
  }, [activeBrush]);

  useEffect(() => {
    const id = choiceIdOf('world', activeWorld);
    if (id) remember('world', id);
  }, [activeWorld, remember]);

  useEffect(() => {
    const id = choiceIdOf('mood', activeMood);
    setRemembered((current) => {
      if (id) return current.mood === id ? current : { ...current, mood: id };
      if (!('mood' in current)) return current;
      const { mood: _forgotten, ...rest } = current;
      return rest;
    });
  }, [activeMood]);

  useEffect(() => {
    const value = validColour(activeColour);
    if (value) setColour({ value, chosen: true });
  }, [activeColour]);

  useEffect(() => {
    if (open !== null && hidden.includes(open)) setOpen(null);
  }, [hidden, open]);

  const openNow = useRef(open);
  openNow.current = open;
  const close = useCallback((refocus: boolean) => {
    if (refocus && openNow.current !== null) buttons.current.get(openNow.current)?.focus();
    setOpen(null);
  }, []);

  const toggle = (id: string) => {
    setQuery('');
    setOpen((current) => (current === id ? null : id));
  };

  const pressCategory = (cat: PaletteCategory) => {
    if (open !== cat.id) {
      const choice = rememberedChoice(cat, remembered);
      if (cat.id === 'colour' && colour.chosen) props.onColourChange(colour.value, colourMode, paintStyle);
      else if (choice && isPickable(choice)) {
        if (choice.brush) props.onBrushChange(choice.brush);
        else if (choice.finish) props.onFinishChange(choice.finish);
      }
    }
    toggle(cat.id);
  };

  const pick = (cat: PaletteCategory, choice: PaletteChoice) => {
    remember(cat.id, choice.id);
    if (choice.brush) props.onBrushChange(choice.brush);
    if (cat.id === 'colour' && choice.finish && isColourFinish(choice.finish)) {
      const value = finishColour(choice.finish);
      setColour({ value, chosen: true });
      props.onColourChange(value, colourMode, paintStyle);
    } else if (choice.finish) props.onFinishChange(choice.finish);
    if (choice.mood) props.onMoodChange(choice.mood);
    if (choice.world) props.onWorldChange(choice.world);
    close(true);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && open !== null) {
      event.preventDefault();
      close(true);
    }
  };
  const onBlur = (event: FocusEvent) => {
    tooltip.leave(event.relatedTarget);
    const next = event.relatedTarget as Node | null;
    if (next && !root.current?.contains(next)) close(false);
  };
  const onOutsidePress = (event: PointerEvent) => {
    event.preventDefault();
    event.stopPropagation();
    close(true);
  };

  const shown = BrushCatalogue.filter((cat) => !hidden.includes(cat.id));
  const strip = useStripScroll(shown.map((cat) => cat.id).join());
  const openCategory = shown.find((cat) => cat.id === open);
  const configLabel = t('Choose what the palette shows');

  return (
    <>
      {open !== null && <div className="palette-outside" onPointerDown={onOutsidePress} />}
      <div ref={root} className="palette" data-library-open={props.libraryOpen} onKeyDown={onKeyDown} onBlur={onBlur} {...tooltip.handlers}>
        {openCategory && (
          <CategoryTray
            category={openCategory}
            anchor={buttons.current.get(openCategory.id) ?? null}
            bar={bar.current}
            query={query}
            onQuery={setQuery}
            subcategory={subcategories[openCategory.id]}
            onSubcategory={(id) => {
              setQuery('');
              setSubcategories((current) => ({ ...current, [openCategory.id]: id }));
            }}
            soundLength={soundLength}
            onSoundLength={(length) => {
              setQuery('');
              setSoundLength(length);
            }}
            remembered={remembered}
            colour={colour}
            colourMode={colourMode}
            paintStyle={paintStyle}
            ready={ready}
            onPick={(choice) => pick(openCategory, choice)}
            onColourChange={(mode, style) => props.onColourChange(colour.value, mode, style)}
          />
        )}
        {open === configTray && (
          <ConfigTray
            anchor={buttons.current.get(configTray) ?? null}
            bar={bar.current}
            hidden={hidden}
            onShownChange={props.onShownChange}
          />
        )}
        <div ref={bar} className="palette-bar" role="toolbar" aria-label={t('Painting tools')}>
          <button
            ref={(node) => void (node ? buttons.current.set(configTray, node) : buttons.current.delete(configTray))}
            type="button"
            className="palette-config-button"
            aria-label={configLabel}
            aria-expanded={open === configTray}
            data-tooltip={configLabel}
            onClick={() => toggle(configTray)}
          >
            <svg
              width="19"
              height="19"
              viewBox="0 0 32 32"
              fill="none"
              stroke="currentColor"
              strokeWidth={1.6}
              strokeLinecap="round"
              aria-hidden="true"
            >
              <path d="M6 9h20M6 16h20M6 23h20" />
              <circle cx="11" cy="9" r="2.5" fill="currentColor" />
              <circle cx="21" cy="16" r="2.5" fill="currentColor" />
              <circle cx="14" cy="23" r="2.5" fill="currentColor" />
            </svg>
          </button>
          <div ref={strip} className="palette-strip" style={{ ['--strip-fade' as string]: `${stripFade}px` }}>
            {shown.map((cat, i) => {
              const choice = rememberedChoice(cat, remembered);
              const divider = i > 0 && shown[i - 1].group !== cat.group;
              return (
                <Fragment key={cat.id}>
                  {divider && <span className="palette-divider" aria-hidden="true" />}
                  <button
                    ref={(node) => void (node ? buttons.current.set(cat.id, node) : buttons.current.delete(cat.id))}
                    type="button"
                    className="palette-category"
                    data-category={cat.id}
                    style={{ color: cat.color }}
                    aria-label={stripLabel(cat, choice)}
                    aria-pressed={stripPressed(cat, choice, props)}
                    aria-expanded={open === cat.id}
                    data-tooltip={t(cat.label)}
                    disabled={stripDisabled(cat, choice, ready)}
                    onClick={() => pressCategory(cat)}
                  >
                    <Glyph id={cat.glyph} size={19} />
                  </button>
                </Fragment>
              );
            })}
          </div>
        </div>
        {tooltip.element}
      </div>
    </>
  );
}
