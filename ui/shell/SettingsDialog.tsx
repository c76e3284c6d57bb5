import { useEffect, useState } from 'react';
import type { AccountView } from '../online/onlineHub';
import { useTranslation } from '../common/i18nReact';
import { ModalFrame } from '../common/ModalFrame';
import { currentLanguage, languages, loadLanguage, setLanguage, type LanguageCode } from '../common/i18n';
import { clampVolume, outputResolutions, type OutputResolutionId, type StoredSettings } from '../common/settings';

/** The settings the dialog shows; the root keeps them and stores every change. */
export type SettingsValues = Pick<
  StoredSettings,
  'volume' | 'textPrediction' | 'outputResolution' | 'captureWatermark' | 'development' | 'autoUpdate'
>;

export interface SettingsDialogProps {
  values: SettingsValues;
  onChange: <K extends keyof SettingsValues>(key: K, value: SettingsValues[K]) => void;
  /** The automatic-updates switch shows only while updates come from the direct channel. */
  directUpdates: boolean;
  /** The account row, where signing in is available. */
  account?: AccountView & { onSignIn: () => void; onSignOut: () => void };
  onClose: () => void;
}

/** How the loudness reads beside its slider. */
export function loudnessLabel(level: number, t: (text: string, params?: Record<string, unknown>) => string): string {
  if (level === 0) return t('Sound muted');
  if (level === 50) return t('Normal');
  if (level === 100) return t('Maximum');
  return t('{{level}}%', { level });
}

function Switch({ label, detail, on, onToggle }: { label: string; detail: string; on: boolean; onToggle: () => void }) {
  return (
    <button type="button" role="switch" aria-checked={on} className="settings-switch" onClick={onToggle}>
      <span className="settings-switch-text">
        <span className="settings-label">{label}</span>
        <span className="settings-detail">{detail}</span>
      </span>
      <span className="settings-track" data-on={on} aria-hidden="true" />
    </button>
  );
}

/** The modal Settings dialog. */
function AccountRow({ account }: { account: NonNullable<SettingsDialogProps['account']> }) {
  const { t } = useTranslation();
  const { user, signingIn, onSignIn, onSignOut } = account;
  return (
    <div className="settings-row settings-account">
      <span className="settings-label">{t('Account')}</span>
      <span className="settings-detail">
        {user ? t('Signed in as {{name}}', { name: user }) : t('Sign in to paint together with others')}
      </span>
      {user ? (
        <button type="button" onClick={onSignOut}>
          {t('Sign out')}
        </button>
      ) : (
        <button type="button" onClick={onSignIn}>
          {signingIn ? t('Signing in… (cancel)') : t('Sign in')}
        </button>
      )}
    </div>
  );
}

export function SettingsDialog({ values, onChange, directUpdates, account, onClose }: SettingsDialogProps) {
  const { t } = useTranslation();
  // The choice shows at once, also while its texts are still loading.
  const [language, setShownLanguage] = useState<LanguageCode>(currentLanguage);
  const chooseLanguage = (code: LanguageCode) => {
    setShownLanguage(code);
    setLanguage(code);
  };
  // The other languages' tables load while the dialog is open, so a switch shows at once.
  useEffect(() => {
    for (const { code } of languages) loadLanguage(code).catch(() => undefined);
  }, []);
  return (
    <ModalFrame labelledBy="settings-title" onEscape={onClose} onBackdrop={onClose} className="settings-dialog">
      <h2 id="settings-title">{t('Settings')}</h2>
      {account?.available && <AccountRow account={account} />}

      <label className="settings-row">
        <span className="settings-label">{t('Language')}</span>
        <select value={language} onChange={(e) => chooseLanguage(e.target.value as LanguageCode)}>
          {languages.map((l) => (
            <option key={l.code} value={l.code}>
              {l.name}
            </option>
          ))}
        </select>
      </label>

      <div className="settings-row settings-loudness">
        <span className="settings-label">{t('Loudness')}</span>
        <span className="settings-value">{loudnessLabel(values.volume, t)}</span>
        <span className="settings-detail">{t('Adjust all world sounds')}</span>
        <input
          type="range"
          min={0}
          max={100}
          step={1}
          value={values.volume}
          aria-label={t('Loudness')}
          onChange={(e) => onChange('volume', clampVolume(Number(e.target.value)))}
        />
        <span className="settings-marks" aria-hidden="true">
          <span>{t('Mute')}</span>
          <span>{t('Normal')}</span>
          <span>{t('Maximum')}</span>
        </span>
        <button type="button" disabled={values.volume === 50} onClick={() => onChange('volume', 50)}>
          {t('Reset to normal')}
        </button>
      </div>

      <Switch
        label={t('Letter prediction')}
        detail={t('Automatically shape handwriting into letters in Texts')}
        on={values.textPrediction}
        onToggle={() => onChange('textPrediction', !values.textPrediction)}
      />

      <label className="settings-row">
        <span className="settings-label">{t('Output resolution')}</span>
        <span className="settings-detail">{t('PNG screenshots and new video recordings')}</span>
        <select value={values.outputResolution} onChange={(e) => onChange('outputResolution', e.target.value as OutputResolutionId)}>
          {outputResolutions.map((r) => (
            <option key={r.id} value={r.id}>
              {`${r.width} × ${r.height}`}
            </option>
          ))}
        </select>
      </label>

      <Switch
        label={t('Watermark')}
        detail={t('Add “Made in Ovla” to pictures and videos')}
        on={values.captureWatermark}
        onToggle={() => onChange('captureWatermark', !values.captureWatermark)}
      />
      {directUpdates && (
        <Switch
          label={t('Update automatically')}
          detail={t('Get new versions of Ovla when it opens, without asking')}
          on={values.autoUpdate}
          onToggle={() => onChange('autoUpdate', !values.autoUpdate)}
        />
      )}
      <Switch
        label={t('Development')}
        detail={t('Show Development in the Tools menu')}
        on={values.development}
        onToggle={() => onChange('development', !values.development)}
      />

      <button type="button" data-autofocus className="dialog-close" onClick={onClose}>
        {t('Close')}
      </button>
    </ModalFrame>
  );
}
