import { useEffect, useState } from 'react';
import { useTranslation } from '../common/i18nReact';
import type { Capture } from './libraryItems';
import { captureData, type LibraryLayer } from './libraryOperations';

/** An object URL of the blob while it is shown; revoked when the blob changes or the caller goes. */
export function useObjectUrl(blob: Blob | null): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    if (!blob) {
      setUrl(null);
      return undefined;
    }
    const made = URL.createObjectURL(blob);
    setUrl(made);
    return () => URL.revokeObjectURL(made);
  }, [blob]);
  return url;
}

/** A capture's stored data: undefined while it is read, null when it cannot be. */
export function useCaptureData(capture: Capture, layer: LibraryLayer): Blob | null | undefined {
  const [data, setData] = useState<Blob | null | undefined>(undefined);
  const { id } = capture.record;
  useEffect(() => {
    let alive = true;
    setData(undefined);
    void captureData(capture, layer).then((read) => alive && setData(read));
    return () => {
      alive = false;
    };
    // The item is the same while its id is.
  }, [id, layer]);
  return data;
}

/** "Delete", then "Sure?" until the pointer or the focus leaves; the second press deletes. */
export function ConfirmDeleteButton({ onDelete }: { onDelete: () => void }) {
  const { t } = useTranslation();
  const [sure, setSure] = useState(false);
  return (
    <button
      type="button"
      className={sure ? 'capture-delete capture-delete-sure' : 'capture-delete'}
      onClick={() => {
        if (!sure) {
          setSure(true);
          return;
        }
        setSure(false);
        onDelete();
      }}
      onPointerLeave={() => setSure(false)}
      onBlur={() => setSure(false)}
    >
      {sure ? t('Sure?') : t('Delete')}
    </button>
  );
}
