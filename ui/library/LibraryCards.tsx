import { useRef } from 'react';
import { useTranslation } from '../common/i18nReact';
import { currentLanguage } from '../common/i18n';
import type { LibraryWorld } from './catalogFile';
import { useObjectUrl } from './captureViewerParts';
import { ItemActions, type ItemAction } from './ItemActions';
import { captureName, dateOnly, dateTime, formatDuration, lastWorkedOn, worldZone, type Capture } from './libraryItems';
import { useNearViewport, WorldPreview } from './WorldPreview';

interface CardProps {
  onOpen: () => void;
  onAction: (action: ItemAction) => void;
}

const lines = (...texts: (string | false | undefined | null)[]) => texts.filter(Boolean).join('\n');

const sentTime = (world: LibraryWorld) => {
  const time = world.gift ? Date.parse(world.gift.sentAt) : Number.NaN;
  return Number.isFinite(time) ? time : null;
};

/** A saved world, or a gift already opened. */
export function WorldCard({ world, onOpen, onAction }: CardProps & { world: LibraryWorld }) {
  const { t } = useTranslation();
  const language = currentLanguage();
  const zone = worldZone();
  const worked = lastWorkedOn(world);
  const giftLine = world.gift && t('A gift from {{name}}', { name: world.gift.from });
  const title = lines(
    world.name,
    world.created !== undefined && t('Begun {{time}}', { time: dateTime(world.created, language, zone) }),
    worked !== null && t('Last worked on {{time}}', { time: dateTime(worked, language, zone) }),
    giftLine,
    world.gift?.message,
  );
  return (
    <li className="library-card" data-context-kind="library-world" data-context-id={world.native}>
      <button type="button" className="library-open" title={title} onClick={onOpen}>
        <WorldPreview file={world.previewFile} version={world.modified} className="library-preview" />
        <span className="library-name">{world.name}</span>
        <span className="library-date">{giftLine || (worked !== null ? dateOnly(worked, language, zone) : '')}</span>
      </button>
      <ItemActions onAction={onAction} />
    </li>
  );
}

/** A received gift not opened yet. */
export function GiftCard({ world, onOpen, onAction }: CardProps & { world: LibraryWorld }) {
  const { t } = useTranslation();
  const sent = sentTime(world);
  const giftLine = t('A gift from {{name}}', { name: world.gift?.from ?? '' });
  return (
    <li className="library-card library-gift" data-context-kind="library-gift" data-context-id={world.native}>
      <button type="button" className="library-open" title={lines(world.name, giftLine, world.gift?.message)} onClick={onOpen}>
        <span className="library-preview-box">
          <WorldPreview file={world.previewFile} version={world.modified} className="library-preview" />
          <span className="gift-ribbon">{t('For you')}</span>
        </span>
        <span className="library-name">{world.name}</span>
        <span className="library-date">
          {giftLine}
          {sent !== null && ` · ${dateOnly(sent, currentLanguage(), worldZone())}`}
        </span>
        {world.gift?.message && <span className="gift-message">{world.gift.message}</span>}
      </button>
      <ItemActions onAction={onAction} />
    </li>
  );
}

/** A capture's thumbnail, read once the card comes near the viewport. */
function Thumbnail({ blob }: { blob: Blob }) {
  const box = useRef<HTMLSpanElement>(null);
  const near = useNearViewport(box);
  const url = useObjectUrl(near ? blob : null);
  return (
    <span
      ref={box}
      className="library-preview"
      aria-hidden="true"
      data-preview={url ? 'shown' : 'none'}
      style={url ? { backgroundImage: `url("${url}")` } : undefined}
    />
  );
}

/** A screenshot or a video. */
export function CaptureCard({ capture, onOpen, onAction }: CardProps & { capture: Capture }) {
  const { t } = useTranslation();
  const { record } = capture;
  const language = currentLanguage();
  const time = dateTime(record.takenAt, language);
  const screenshot = capture.kind === 'screenshot';
  const name = { name: record.name, time };
  const label = screenshot
    ? record.name
      ? t('Open screenshot {{name}}', name)
      : t('Open screenshot from {{time}}', name)
    : record.name
      ? t('Play video {{name}}', name)
      : t('Play video from {{time}}', name);
  return (
    <li className="library-card" data-context-kind={`library-${capture.kind}`} data-context-id={record.id}>
      <button type="button" className="library-open" aria-label={label} title={captureName(capture)} onClick={onOpen}>
        <span className="library-preview-box">
          <Thumbnail blob={record.thumb} />
          {capture.kind === 'video' && (
            <span className="play-badge" aria-hidden="true">
              ▶ {formatDuration(capture.record.durationMs)}
            </span>
          )}
        </span>
        {record.name && <span className="library-name">{record.name}</span>}
        <span className="library-date">{dateOnly(record.takenAt, language)}</span>
      </button>
      <ItemActions onAction={onAction} />
    </li>
  );
}
