import { useRef, useState } from 'react';
import { useTranslation } from '../common/i18nReact';
import { currentLanguage } from '../common/i18n';
import { ModalFrame } from '../common/ModalFrame';
import { videoContainerLabels, videoContainerOf } from '../surface/videoRecording';
import { fileKinds } from '../files/fileTypes';
import type { VideoRecord } from './captureStore';
import { ConfirmDeleteButton, useCaptureData, useObjectUrl } from './captureViewerParts';
import { captureFileName, captureName, dateTime, formatDuration, type Capture } from './libraryItems';
import type { LibraryLayer } from './libraryOperations';

export interface VideoPlayerProps {
  record: VideoRecord;
  layer: LibraryLayer;
  onNotice: (text: string) => void;
  onDeleted: () => void;
  onClose: () => void;
}

/** Far past any real length: seeking there makes a recording without a duration header find its length. */
const farEnd = 1e101;

/** One video playing on a loop, with its download, export and delete. */
export function VideoPlayer({ record, layer, onNotice, onDeleted, onClose }: VideoPlayerProps) {
  const { t } = useTranslation();
  const capture: Capture = { kind: 'video', record };
  const container = videoContainerOf(record.mime);
  const label = videoContainerLabels[container];
  const others = layer.otherVideoContainers(container);
  const data = useCaptureData(capture, layer);
  const url = useObjectUrl(data ?? null);
  const [exporting, setExporting] = useState(false);
  const seeking = useRef(false);
  const when = dateTime(record.takenAt, currentLanguage());

  const video = () => {
    if (data) return data;
    onNotice(t("Couldn't read that video"));
    return null;
  };
  const download = async () => {
    const blob = video();
    if (!blob) return;
    const result = await layer.saveToFile(container, captureFileName(capture), Promise.resolve(blob));
    if (result.status === 'saved') onNotice(t('Video downloaded'));
    else if (result.status === 'failed') onNotice(t("Couldn't download the video"));
  };
  const exportAs = async () => {
    const blob = video();
    if (!blob || others.length === 0) return;
    setExporting(true);
    try {
      const suggested = `${captureName(capture)}.${fileKinds[others[0]].extension}`;
      const result = await layer.exportToFile(others, suggested, (kind) =>
        layer.convertVideo(blob, kind === 'mp4' ? 'mp4' : 'webm', record.durationMs),
      );
      if (result.status === 'saved') {
        onNotice(t('Exported as {{format}}', { format: videoContainerLabels[result.kind === 'mp4' ? 'mp4' : 'webm'] }));
      } else if (result.status === 'failed') onNotice(t("Couldn't export the video"));
    } finally {
      setExporting(false);
    }
  };
  const remove = async () => {
    try {
      await layer.captures.deleteVideo(record.id);
    } catch {
      onNotice(t("Couldn't delete the video"));
      return;
    }
    onNotice(t('Video deleted'));
    onDeleted();
  };

  return (
    <ModalFrame labelledBy="video-title" onEscape={onClose} onBackdrop={onClose} className="capture-viewer">
      <h2 id="video-title" className="visually-hidden">
        {t('Video')}
      </h2>
      <div className="capture-stage">
        {url && (
          <video
            src={url}
            loop
            muted
            playsInline
            controls
            autoPlay
            aria-label={t('Video from {{time}}', { time: when })}
            onLoadedMetadata={(event) => {
              const element = event.currentTarget;
              if (element.duration !== Infinity) return;
              seeking.current = true;
              element.currentTime = farEnd;
            }}
            onTimeUpdate={(event) => {
              if (!seeking.current) return;
              seeking.current = false;
              event.currentTarget.currentTime = 0;
            }}
          />
        )}
      </div>
      <p className="dialog-detail">
        {when} · {formatDuration(record.durationMs)} · {record.width} × {record.height} · {label}
      </p>
      <div className="dialog-buttons capture-actions">
        <button type="button" title={t('Download the original {{format}} file', { format: label })} onClick={() => void download()}>
          {t('Download')}
        </button>
        <button
          type="button"
          disabled={others.length === 0 || exporting}
          title={others.length === 0 ? t("This device can't make another video format") : t('Export in another video format')}
          onClick={() => void exportAs()}
        >
          {exporting ? t('Exporting…') : t('Export As…')}
        </button>
        <ConfirmDeleteButton onDelete={() => void remove()} />
        <button type="button" data-autofocus onClick={onClose}>
          {t('Close')}
        </button>
      </div>
    </ModalFrame>
  );
}
