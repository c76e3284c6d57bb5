import { useCallback, useState } from 'react';
import type { SettingsValues } from './SettingsDialog';
import { readStoredSettings, settingKeys, writeSetting, writeSwitch, writeVolume } from '../common/settings';
import type { SurfaceController } from './surfaceState';

/** What a change of each setting stores and tells the surface, in that order. */
const apply: { [K in keyof SettingsValues]: (value: SettingsValues[K], surface: SurfaceController | null) => SettingsValues[K] } = {
  volume: (value, surface) => {
    const volume = writeVolume(value);
    surface?.setVolume(volume, true);
    return volume;
  },
  textPrediction: (on, surface) => {
    writeSwitch(settingKeys.textPrediction, on);
    surface?.setTextPrediction(on);
    return on;
  },
  outputResolution: (id, surface) => {
    writeSetting(settingKeys.outputResolution, id);
    surface?.setOutputResolution(id);
    return id;
  },
  captureWatermark: (on, surface) => {
    writeSwitch(settingKeys.captureWatermark, on);
    surface?.setCaptureWatermark(on);
    return on;
  },
  development: (on) => {
    writeSwitch(settingKeys.development, on);
    return on;
  },
  autoUpdate: (on) => {
    writeSwitch(settingKeys.autoUpdate, on);
    return on;
  },
};

/** The settings as the root keeps them: read once from storage, each change stored at once. */
export function useSettings(surface: () => SurfaceController | null) {
  const [values, setValues] = useState<SettingsValues>(() => {
    const { volume, textPrediction, outputResolution, captureWatermark, development, autoUpdate } = readStoredSettings();
    return { volume, textPrediction, outputResolution, captureWatermark, development, autoUpdate };
  });
  const change = useCallback(
    <K extends keyof SettingsValues>(key: K, value: SettingsValues[K]) => {
      const shown = apply[key](value, surface());
      setValues((current) => ({ ...current, [key]: shown }));
    },
    [surface],
  );
  return { values, change };
}
