import type { UpdateStage } from './updateController';

/** What a dialog button does. */
export type UpdateAction = 'dismiss' | 'start' | 'restart' | 'retry';

type Translate = (text: string, params?: Record<string, unknown>) => string;

export interface StageText {
  title: (t: Translate) => string;
  /** The body sentence, if any; the offer's depends on whether a version is known. */
  body: (t: Translate, version: string) => string | null;
  /** The last takes the focus. */
  buttons: readonly { label: (t: Translate) => string; action: UpdateAction }[];
}

const none = () => null;

/** Each stage's title, body and buttons. */
export const stageTexts: Record<UpdateStage, StageText> = {
  offer: {
    title: (t) => t('Check for Updates'),
    body: (t, version) =>
      version
        ? t('Version {{version}} is ready. Would you like to update Ovla?', { version })
        : t('A new version is ready. Would you like to update Ovla?'),
    buttons: [
      { label: (t) => t('Not now'), action: 'dismiss' },
      { label: (t) => t('Update now'), action: 'start' },
    ],
  },
  downloading: {
    title: (t) => t('Downloading the update'),
    body: none,
    buttons: [{ label: (t) => t('Cancel'), action: 'dismiss' }],
  },
  ready: {
    title: (t) => t('The update is ready'),
    body: (t) => t('Ovla needs to close to install the update.'),
    buttons: [
      { label: (t) => t('Later'), action: 'dismiss' },
      { label: (t) => t('Install now'), action: 'restart' },
    ],
  },
  installing: { title: (t) => t('Updating Ovla'), body: (t) => t('Installing the update…'), buttons: [] },
  installed: {
    title: (t) => t('Ovla has been updated'),
    body: (t) => t('Close and reopen Ovla to use the new version.'),
    buttons: [{ label: (t) => t('Close'), action: 'dismiss' }],
  },
  failed: {
    title: (t) => t("Couldn't update Ovla"),
    body: (t) => t('Something went wrong getting the new version. Check your connection and try again.'),
    buttons: [
      { label: (t) => t('Close'), action: 'dismiss' },
      { label: (t) => t('Try again'), action: 'start' },
    ],
  },
  current: {
    title: (t) => t('No update available'),
    body: none,
    buttons: [{ label: (t) => t('OK'), action: 'dismiss' }],
  },
  unreachable: {
    title: (t) => t("Couldn't check for updates"),
    body: (t) => t("Ovla couldn't reach the update server. Check your connection and try again."),
    buttons: [
      { label: (t) => t('Close'), action: 'dismiss' },
      { label: (t) => t('Try again'), action: 'retry' },
    ],
  },
};
