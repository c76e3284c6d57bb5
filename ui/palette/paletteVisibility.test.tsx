// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { settingKeys } from '../common/settings';
import { readHiddenCategories, usePaletteVisibility } from './paletteVisibility';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const stored = () => localStorage.getItem(settingKeys.paletteHidden);

describe('readHiddenCategories', () => {
  afterEach(() => localStorage.clear());

  it.each([
    [null, []],
    ['not json', []],
    ['{"0":"world"}', []],
    ['"world"', []],
    ['["world","texture"]', ['world', 'texture']],
    ['["tones","melodies","rhythms","no-such-category"]', ['sounds']],
    ['["tones","melodies"]', []],
    ['["mood","tones","sounds","melodies","rhythms","mood",7]', ['mood', 'sounds']],
  ])('reads %j as %j', (text, expected) => {
    if (text !== null) localStorage.setItem(settingKeys.paletteHidden, text);
    expect(readHiddenCategories()).toEqual(expected);
  });
});

describe('usePaletteVisibility', () => {
  afterEach(() => localStorage.clear());

  it('shows and hides categories and stores the list after every change and once at start', () => {
    localStorage.setItem(settingKeys.paletteHidden, '["tones","melodies","rhythms"]');
    let api: ReturnType<typeof usePaletteVisibility> | undefined;
    function Probe() {
      api = usePaletteVisibility();
      return null;
    }
    const root = createRoot(document.createElement('div'));
    act(() => root.render(<Probe />));
    expect(stored()).toBe('["sounds"]');
    act(() => api!.setShown(['world', 'sounds', 'mood'], false));
    expect(api!.hidden).toEqual(['sounds', 'world', 'mood']);
    act(() => api!.setShown(['sounds', 'texture'], true));
    expect(api!.hidden).toEqual(['world', 'mood']);
    expect(stored()).toBe('["world","mood"]');
    act(() => root.unmount());
  });
});
