import { afterEach, describe, expect, it } from 'vitest';
import { clampVolume, readPanelPosition, readSetting, readStoredSettings, readStoredVolume, writeSetting, writeVolume } from './settings';

function memoryStorage(entries: Record<string, string> = {}): Storage {
  const map = new Map(Object.entries(entries));
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (k) => map.get(k) ?? null,
    key: (i) => [...map.keys()][i] ?? null,
    removeItem: (k) => void map.delete(k),
    setItem: (k, v) => void map.set(k, String(v)),
  };
}

const throwing: Storage = new Proxy({} as Storage, {
  get: () => () => {
    throw new Error('SecurityError');
  },
});

function useStorage(storage: Storage | 'getter-throws') {
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    get: () => {
      if (storage === 'getter-throws') throw new Error('disabled');
      return storage;
    },
  });
}

afterEach(() => {
  delete (globalThis as { localStorage?: Storage }).localStorage;
});

describe('settings', () => {
  it('fall back to their defaults when storage throws or is disabled', () => {
    for (const storage of [throwing, 'getter-throws'] as const) {
      useStorage(storage);
      expect(readSetting('ovla.language', 'en')).toBe('en');
      expect(() => writeSetting('ovla.language', 'zh-CN')).not.toThrow();
      expect(readStoredSettings()).toEqual({
        volume: 50,
        textPrediction: true,
        outputResolution: '1440p',
        captureWatermark: true,
        development: false,
        autoUpdate: false,
        libraryOpen: false,
        editOpen: false,
        propertiesOpen: false,
        libraryTab: 'worlds',
      });
    }
  });

  it('read each key by its own rule', () => {
    useStorage(
      memoryStorage({
        'ovla.text-prediction': 'maybe',
        'ovla.output-resolution': '4k',
        'ovla.capture-watermark': 'off',
        'ovla.development': 'yes',
        'ovla.autoUpdate': 'on',
        'ovla.library': 'open',
        'ovla.edit': 'OPEN',
        'ovla.library.tab': 'gifts',
      }),
    );
    expect(readStoredSettings()).toMatchObject({
      textPrediction: true,
      outputResolution: '1440p',
      captureWatermark: false,
      development: false,
      autoUpdate: true,
      libraryOpen: true,
      editOpen: false,
      libraryTab: 'gifts',
    });
  });

  it('parse the stored volume as a plain decimal', () => {
    const cases: [string, string, number][] = [
      ['80', 'off', 0],
      ['', 'on', 50],
      ['   ', 'on', 50],
      ['42.6', 'on', 43],
      ['0', 'on', 0],
      ['100', 'on', 100],
      ['101', 'on', 50],
      ['-1', 'on', 50],
      ['loud', 'on', 50],
      ['0x20', 'on', 50],
      ['1e1', 'on', 50],
      ['Infinity', 'on', 50],
      [' 30 ', 'on', 30],
    ];
    for (const [volume, sound, expected] of cases) expect(readStoredVolume(volume, sound), `${volume}/${sound}`).toBe(expected);
    expect([clampVolume(Number.NaN), clampVolume(-5), clampVolume(250), clampVolume(12.5)]).toEqual([50, 0, 100, 13]);
  });

  it('store a new loudness with its mute switch', () => {
    const storage = memoryStorage({ 'ovla.sound.volume': '80', 'ovla.sound': 'off' });
    useStorage(storage);
    expect(readStoredSettings().volume).toBe(0);
    expect(writeVolume(30)).toBe(30);
    expect([storage.getItem('ovla.sound.volume'), storage.getItem('ovla.sound')]).toEqual(['30', 'on']);
    writeVolume(0);
    expect(storage.getItem('ovla.sound')).toBe('off');
  });

  it('keep panels reachable inside the window', () => {
    useStorage(memoryStorage({ 'ovla.edit.position': '{"x": 5000, "y": -40}', 'ovla.properties.position': '{"x": "a", "y": 1}' }));
    expect(readPanelPosition('edit', 1280, 800)).toEqual({ x: 1280 - 216, y: 0 });
    expect(readPanelPosition('properties', 1280, 800)).toEqual({ x: 12, y: 140 });
    expect(readPanelPosition('properties', 100, 100)).toEqual({ x: 0, y: 72 });
  });
});
