/** The user's settings: plain texts in local storage under `ovla.` keys, each read with a default. */
import { defaultOutputResolution, outputResolutions, type OutputResolutionId } from './outputResolution';

/** Every settings key, spelled as stored. */
export const settingKeys = {
  language: 'ovla.language',
  volume: 'ovla.sound.volume',
  sound: 'ovla.sound',
  textPrediction: 'ovla.text-prediction',
  outputResolution: 'ovla.output-resolution',
  captureWatermark: 'ovla.capture-watermark',
  development: 'ovla.development',
  autoUpdate: 'ovla.autoUpdate',
  library: 'ovla.library',
  edit: 'ovla.edit',
  properties: 'ovla.properties',
  editPosition: 'ovla.edit.position',
  propertiesPosition: 'ovla.properties.position',
  paletteHidden: 'ovla.palette.hidden',
  libraryTab: 'ovla.library.tab',
} as const;

/** The page's local storage, or undefined where reaching it throws (storage disabled, sandboxed pages). */
export function localStorageOf(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The stored text, or the fallback when the key is absent or the storage throws. */
export function readSetting(key: string, fallback: string): string {
  try {
    return localStorageOf()?.getItem(key) ?? fallback;
  } catch {
    return fallback;
  }
}

/** Stores the text; a failure (storage full or disabled) loses only this write. */
export function writeSetting(key: string, value: string): void {
  try {
    localStorageOf()?.setItem(key, value);
  } catch {
    // ignored: settings never stop the page
  }
}

/** A non-finite value gives 50; otherwise clamped to 0..100 and rounded. */
export function clampVolume(value: number): number {
  if (!Number.isFinite(value)) return 50;
  return Math.round(Math.min(100, Math.max(0, value)));
}

/** The loudness from the stored volume text and the mute switch text. */
export function readStoredVolume(volume: string, sound: string): number {
  if (sound === 'off') return 0;
  const text = volume.trim();
  if (text === '') return 50;
  // A plain decimal only: "0x20", "1e2" and "Infinity" are not volumes.
  if (!/^[+-]?(\d+(\.\d*)?|\.\d+)$/.test(text)) return 50;
  const value = Number(text);
  return value >= 0 && value <= 100 ? clampVolume(value) : 50;
}

/** Writes a new loudness: the volume text and the mute switch. Answers the clamped value. */
export function writeVolume(value: number): number {
  const volume = clampVolume(value);
  writeSetting(settingKeys.volume, String(volume));
  writeSetting(settingKeys.sound, volume === 0 ? 'off' : 'on');
  return volume;
}

export { outputResolutions, type OutputResolutionId };

export const libraryTabs = ['worlds', 'screenshots', 'videos', 'gifts'] as const;
export type LibraryTab = (typeof libraryTabs)[number];

const isOn = (key: string, fallback: 'on' | 'off') => readSetting(key, fallback) === 'on';
const notOff = (key: string) => readSetting(key, 'on') !== 'off';

/** The settings as read at start, each by its own rule. */
export interface StoredSettings {
  volume: number;
  textPrediction: boolean;
  outputResolution: OutputResolutionId;
  captureWatermark: boolean;
  development: boolean;
  autoUpdate: boolean;
  libraryOpen: boolean;
  editOpen: boolean;
  propertiesOpen: boolean;
  libraryTab: LibraryTab;
}

export function readStoredSettings(): StoredSettings {
  const resolution = readSetting(settingKeys.outputResolution, defaultOutputResolution);
  const tab = readSetting(settingKeys.libraryTab, 'worlds');
  return {
    volume: readStoredVolume(readSetting(settingKeys.volume, ''), readSetting(settingKeys.sound, 'on')),
    textPrediction: notOff(settingKeys.textPrediction),
    outputResolution: outputResolutions.find((r) => r.id === resolution)?.id ?? defaultOutputResolution,
    captureWatermark: notOff(settingKeys.captureWatermark),
    development: isOn(settingKeys.development, 'off'),
    autoUpdate: isOn(settingKeys.autoUpdate, 'off'),
    libraryOpen: readSetting(settingKeys.library, 'closed') === 'open',
    editOpen: readSetting(settingKeys.edit, 'closed') === 'open',
    propertiesOpen: readSetting(settingKeys.properties, 'closed') === 'open',
    libraryTab: (libraryTabs as readonly string[]).includes(tab) ? (tab as LibraryTab) : 'worlds',
  };
}

/** Writes a switch as `on`/`off`. */
export const writeSwitch = (key: string, on: boolean) => writeSetting(key, on ? 'on' : 'off');
/** Writes a panel as `open`/`closed`. */
export const writePanel = (key: string, open: boolean) => writeSetting(key, open ? 'open' : 'closed');

export interface PanelPosition {
  x: number;
  y: number;
}

/** The panels' width, and the height of a panel that stays reachable. */
const panelWidth = 216;
const reachableHeight = 28;

/** Keeps a panel inside the window: its left edge and its top bar stay reachable. */
export function clampPanelPosition(position: PanelPosition, windowWidth: number, windowHeight: number): PanelPosition {
  const maxX = Math.max(0, windowWidth - Math.min(panelWidth, windowWidth));
  const maxY = Math.max(0, windowHeight - reachableHeight);
  return { x: Math.min(maxX, Math.max(0, position.x)), y: Math.min(maxY, Math.max(0, position.y)) };
}

export const defaultPanelPositions = {
  edit: { x: 12, y: 40 },
  properties: { x: 12, y: 140 },
} as const;

/** The position stored at the end of a drag (an object with two finite numbers), else null. */
export function storedPanelPosition(panel: keyof typeof defaultPanelPositions): PanelPosition | null {
  const key = panel === 'edit' ? settingKeys.editPosition : settingKeys.propertiesPosition;
  try {
    const value: unknown = JSON.parse(readSetting(key, ''));
    if (value && typeof value === 'object' && !Array.isArray(value)) {
      const { x, y } = value as Record<string, unknown>;
      if (typeof x === 'number' && typeof y === 'number' && Number.isFinite(x) && Number.isFinite(y)) return { x, y };
    }
  } catch {
    // unreadable: none
  }
  return null;
}

/** A stored panel position, else the default; then clamped. */
export function readPanelPosition(panel: keyof typeof defaultPanelPositions, windowWidth: number, windowHeight: number): PanelPosition {
  return clampPanelPosition(storedPanelPosition(panel) ?? defaultPanelPositions[panel], windowWidth, windowHeight);
}

export function writePanelPosition(panel: keyof typeof defaultPanelPositions, position: PanelPosition): void {
  writeSetting(panel === 'edit' ? settingKeys.editPosition : settingKeys.propertiesPosition, JSON.stringify(position));
}
