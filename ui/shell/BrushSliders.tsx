import { useTranslation } from '../common/i18nReact';
import { translate } from '../common/i18n';

/** A brush size is valid from 0.25 to 4, an opacity from 0 to 1; anything else shows as 100 %. */
export const shownPercent = (value: number, low: number, high: number) =>
  Number.isFinite(value) && value >= low && value <= high ? Math.round(value * 100) : 100;

interface SliderProps {
  value: number;
  disabled: boolean;
  onChange: (value: number) => void;
}

const sliders = {
  size: {
    label: () => translate('Brush size'),
    value: (size: number) => translate('{{size}}%', { size }),
    ...{ min: 25, max: 400, step: 5, low: 0.25, high: 4 },
  },
  opacity: {
    label: () => translate('Opacity'),
    value: (opacity: number) => translate('{{opacity}}%', { opacity }),
    ...{ min: 0, max: 100, step: 1, low: 0, high: 1 },
  },
} as const;

function PercentSlider({ kind, value, disabled, onChange }: SliderProps & { kind: keyof typeof sliders }) {
  useTranslation();
  const spec = sliders[kind];
  const percent = shownPercent(value, spec.low, spec.high);
  const shown = spec.value(percent);
  // Named by its label alone, and read as the percentage it shows.
  return (
    <label className="panel-slider">
      <span className="panel-slider-label">{spec.label()}</span>
      <span className="panel-slider-value" aria-hidden="true">
        {shown}
      </span>
      <input
        type="range"
        aria-label={spec.label()}
        aria-valuetext={shown}
        min={spec.min}
        max={spec.max}
        step={spec.step}
        value={percent}
        disabled={disabled}
        onChange={(event) => onChange(Number(event.target.value) / 100)}
      />
    </label>
  );
}

export const BrushSizeSlider = (props: SliderProps) => <PercentSlider kind="size" {...props} />;
export const OpacitySlider = (props: SliderProps) => <PercentSlider kind="opacity" {...props} />;
