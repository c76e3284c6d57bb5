import { useTranslation } from '../common/i18nReact';
import { currentLanguage } from '../common/i18n';
import { ModalFrame } from '../common/ModalFrame';
import type { ScreenshotRecord } from './captureStore';
import { ConfirmDeleteButton, useCaptureData, useObjectUrl } from './captureViewerParts';
import { captureFileName, captureName, dateTime, type Capture } from './libraryItems';
import type { LibraryLayer } from './libraryOperations';

export interface ScreenshotViewerProps {
  record: ScreenshotRecord;
  layer: LibraryLayer;
  onNotice: (text: string) => void;
  /** The screenshot was deleted: the Library reloads its lists. */
  onDeleted: () => void;
  onClose: () => void;
}

const formatLabels = { jpeg: 'JPEG', webp: 'WebP' } as const;

/** One screenshot at full size, with its download, export and delete. */
export function ScreenshotViewer({ record, layer, onNotice, onDeleted, onClose }: ScreenshotViewerProps) {
  const { t } = useTranslation();
  const capture: Capture = { kind: 'screenshot', record };
  const png = useCaptureData(capture, layer);
  const url = useObjectUrl(png ?? null);
  const thumb = useObjectUrl(record.thumb);
  const when = dateTime(record.takenAt, currentLanguage());

  /** The picture, or null after telling the user it cannot be read. */
  const picture = () => {
    if (png) return png;
    onNotice(t("Couldn't read that screenshot"));
    return null;
  };
  const download = async () => {
    const data = picture();
    if (!data) return;
    const result = await layer.saveToFile('screenshot', captureFileName(capture), Promise.resolve(data));
    if (result.status === 'saved') onNotice(t('Screenshot downloaded'));
    else if (result.status === 'failed') onNotice(t("Couldn't download the screenshot"));
  };
  const exportAs = async () => {
    const data = picture();
    if (!data) return;
    const result = await layer.exportToFile(['jpeg', 'webp'], `${captureName(capture)}.jpg`, (kind) => layer.convertImage(data, kind));
    if (result.status === 'saved') {
      onNotice(t('Exported as {{format}}', { format: formatLabels[result.kind === 'webp' ? 'webp' : 'jpeg'] }));
    } else if (result.status === 'failed') onNotice(t("Couldn't export the screenshot"));
  };
  const remove = async () => {
    try {
      await layer.captures.deleteScreenshot(record.id);
    } catch {
      onNotice(t("Couldn't delete the screenshot"));
      return;
    }
    onNotice(t('Screenshot deleted'));
    onDeleted();
  };

  return (
    <ModalFrame labelledBy="screenshot-title" onEscape={onClose} onBackdrop={onClose} className="capture-viewer">
      <h2 id="screenshot-title" className="visually-hidden">
        {t('Screenshot')}
      </h2>
      <div className="capture-stage">
        {url ? (
          <img src={url} alt={t('Screenshot from {{time}}', { time: when })} />
        ) : (
          thumb && <img src={thumb} alt="" className="capture-loading" />
        )}
      </div>
      <p className="dialog-detail">
        {when} · {record.width} × {record.height}
      </p>
      <div className="dialog-buttons capture-actions">
        <button type="button" title={t('Download the original PNG')} onClick={() => void download()}>
          {t('Download')}
        </button>
        <button type="button" title={t('Export in another image format')} onClick={() => void exportAs()}>
          {t('Export As…')}
        </button>
        <ConfirmDeleteButton onDelete={() => void remove()} />
        <button type="button" data-autofocus onClick={onClose}>
          {t('Close')}
        </button>
      </div>
    </ModalFrame>
  );
}
