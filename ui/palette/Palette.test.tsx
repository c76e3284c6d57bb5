// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BrushCatalogue } from './catalogue';
import { Palette, type PaletteProps } from './Palette';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
let props: PaletteProps;

function render(changes: Partial<PaletteProps> = {}) {
  props = { ...props, ...changes };
  act(() => root.render(<Palette {...props} />));
}

beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  props = {
    activeBrush: null,
    activeFinish: null,
    activeMood: null,
    activeWorld: null,
    activeColour: null,
    colourMode: 'paint',
    paintStyle: 'matte',
    ready: true,
    hidden: [],
    onShownChange: vi.fn(),
    libraryOpen: false,
    onBrushChange: vi.fn(),
    onFinishChange: vi.fn(),
    onMoodChange: vi.fn(),
    onWorldChange: vi.fn(),
    onColourChange: vi.fn(),
  };
  render();
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const $ = <T extends Element = HTMLButtonElement>(selector: string) => host.querySelector<T>(selector)!;
const category = (id: string) => $(`[data-category="${id}"]`);
const choices = () => [...host.querySelectorAll<HTMLButtonElement>('.palette-choice')];
const click = (element: Element) => act(() => (element as HTMLElement).click());
const key = (element: Element, k: string) => act(() => void element.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true })));
function type(text: string) {
  const input = $<HTMLInputElement>('.palette-tray input');
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}
const radio = (label: string) =>
  [...host.querySelectorAll<HTMLButtonElement>('[role="radio"]')].find((b) => b.textContent?.startsWith(label))!;

describe('the palette bar', () => {
  it('shows one button per shown category with a divider between groups', () => {
    expect(host.querySelectorAll('.palette-category')).toHaveLength(20);
    const brushes = BrushCatalogue.filter((c) => c.group === 'brushes').map((c) => c.id);
    render({ hidden: brushes });
    const strip = [...$('.palette-strip').children].map((node) => (node as HTMLElement).dataset.category ?? '|');
    expect(strip.slice(0, 3)).toEqual(['world', '|', 'text']);
    expect(strip.filter((id) => id === '|')).toHaveLength(7);
  });

  it('before the canvas is ready disables Colours and categories that take up a brush or finish', () => {
    render({ activeBrush: 'granite' });
    render({ ready: false });
    expect(['colour', 'stone', 'world', 'water'].map((id) => category(id).disabled)).toEqual([true, true, false, false]);
    click(category('water'));
    expect(choices().length).toBe(13);
    expect(choices().every((c) => c.disabled)).toBe(true);
  });

  it('takes up the remembered choice at once when its button is pressed again', () => {
    render({ activeBrush: 'granite' });
    expect(category('stone').getAttribute('aria-label')).toBe('Stones: Granite');
    expect(category('stone').getAttribute('aria-pressed')).toBe('true');
    click(category('stone'));
    expect(props.onBrushChange).toHaveBeenCalledWith('granite');
    expect($('.palette-tray').getAttribute('aria-label')).toBe('Stones choices');
    click(category('stone'));
    expect(host.querySelector('.palette-tray')).toBeNull();
    expect(props.onBrushChange).toHaveBeenCalledTimes(1);
  });

  it('picks a choice: calls the surface once, remembers it, closes the tray and returns the focus', () => {
    click(category('water'));
    click(choices().find((c) => c.dataset.choice === 'waterfall')!);
    expect(props.onBrushChange).toHaveBeenCalledWith('waterfall');
    expect(host.querySelector('.palette-tray')).toBeNull();
    expect(document.activeElement).toBe(category('water'));
    expect(category('water').getAttribute('aria-label')).toBe('Waters: Fall');
    click(category('mood'));
    click(choices().find((c) => c.dataset.choice === 'sepia')!);
    click(category('world'));
    expect(choices().some((c) => c.dataset.choice === 'island')).toBe(false);
    click(choices().find((c) => c.dataset.choice === 'dawn')!);
    expect([props.onMoodChange, props.onWorldChange].map((f) => vi.mocked(f).mock.calls)).toEqual([[['sepia']], [['dawn']]]);
  });

  it('shows a tooltip for the pointed element and hides it when a tray opens or the window resizes', () => {
    const tip = () => host.querySelector('[role="tooltip"]')?.textContent ?? null;
    act(() => void category('water').dispatchEvent(new PointerEvent('pointerover', { bubbles: true })));
    expect(tip()).toBe('Waters');
    act(() => void window.dispatchEvent(new Event('resize')));
    expect(tip()).toBeNull();
    act(() => void $('.palette-config-button').dispatchEvent(new PointerEvent('pointerover', { bubbles: true })));
    expect(tip()).toBe('Choose what the palette shows');
    click($('.palette-config-button'));
    expect(tip()).toBeNull();
    act(() => void category('water').dispatchEvent(new PointerEvent('pointerover', { bubbles: true })));
    expect(tip()).toBeNull();
  });

  it('forgets the mood when the canvas reports none of its choices', () => {
    render({ activeMood: 'noir' });
    expect(category('mood').getAttribute('aria-label')).toBe('Moods: Noir');
    render({ activeMood: null });
    expect(category('mood').getAttribute('aria-label')).toBe('Moods');
  });
});

describe('a category tray', () => {
  it('filters by search, reports no match and picks the first match on Enter', () => {
    click(category('minerals'));
    expect(document.activeElement).toBe($('.palette-tray input'));
    type('mineral');
    expect(choices()).toHaveLength(16);
    type('  zzz ');
    expect($('.palette-empty').textContent).toBe('Nothing matches “zzz”');
    type('lazuli');
    key($('.palette-tray input'), 'Enter');
    expect(props.onBrushChange).toHaveBeenCalledWith('lapis');
  });

  it('moves the focus to the first choice on Down and closes on Escape', () => {
    click(category('fire'));
    key($('.palette-tray input'), 'ArrowDown');
    expect(document.activeElement).toBe(choices()[0]);
    key(document.activeElement!, 'Escape');
    expect(host.querySelector('.palette-tray')).toBeNull();
    expect(document.activeElement).toBe(category('fire'));
  });

  it('closes when a press lands outside the palette, and when its category gets hidden', () => {
    click(category('fire'));
    act(() => void $('.palette-outside').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })));
    expect(host.querySelector('.palette-tray')).toBeNull();
    click(category('fire'));
    render({ hidden: ['fire'] });
    expect(host.querySelector('.palette-tray')).toBeNull();
  });

  it('shows only the sounds of the shown length and follows the active sound', () => {
    click(category('sounds'));
    click(radio('Short'));
    expect(choices().map((c) => c.dataset.choice)).toHaveLength(12);
    expect(choices().every((c) => c.dataset.choice!.endsWith('-short'))).toBe(true);
    render({ activeBrush: 'sound-bells-long' });
    expect([radio('Melodies'), radio('Long')].map((r) => r.getAttribute('aria-checked'))).toEqual(['true', 'true']);
    expect(choices().find((c) => c.getAttribute('aria-pressed') === 'true')!.dataset.choice).toBe('sound-bells-long');
    expect(category('sounds').getAttribute('aria-label')).toBe('Sounds: Bells · Long');
  });

  it('shows a text brush with its style name, in its label and tooltip', () => {
    click(category('text'));
    const a = choices()[0];
    expect([a.textContent, a.getAttribute('aria-label'), a.title]).toEqual([
      'Aurora',
      'A Aurora',
      'A · Aurora. Slanted flowing script in ribbons of northern light',
    ]);
  });

  it('turns a colour choice into a colour with the painting mode and style', () => {
    render({ colourMode: 'recolour', paintStyle: 'metallic' });
    click(category('colour'));
    click(choices().find((c) => c.getAttribute('aria-label') === 'Teal')!);
    expect(props.onColourChange).toHaveBeenLastCalledWith('#4eaaa4', 'recolour', 'metallic');
    expect(props.onFinishChange).not.toHaveBeenCalled();
    click(category('colour'));
    expect(props.onColourChange).toHaveBeenCalledTimes(2);
    expect(
      choices()
        .find((c) => c.getAttribute('aria-pressed') === 'true')!
        .getAttribute('aria-label'),
    ).toBe('Teal');
    click(radio('Glossy'));
    expect(props.onColourChange).toHaveBeenLastCalledWith('#4eaaa4', 'recolour', 'glossy');
  });
});

describe('the configuration tray', () => {
  it('shows and hides one category or the whole Brushes group', () => {
    const brushes = BrushCatalogue.filter((c) => c.group === 'brushes').map((c) => c.id);
    render({ hidden: ['fire'] });
    click($('.palette-config-button'));
    const group = $<HTMLInputElement>('.palette-config-heading input');
    expect([group.checked, group.indeterminate]).toEqual([false, true]);
    click(group);
    expect(props.onShownChange).toHaveBeenLastCalledWith(brushes, true);
    render({ hidden: [] });
    click($('.palette-config-heading input'));
    expect(props.onShownChange).toHaveBeenLastCalledWith(brushes, false);
    const texture = [...host.querySelectorAll('.palette-config-item')].find((l) => l.textContent === 'Textures')!.querySelector('input')!;
    click(texture);
    expect(props.onShownChange).toHaveBeenLastCalledWith(['texture'], false);
  });
});
