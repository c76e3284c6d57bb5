import { useEffect, useRef, useState } from 'react';
import { previewUrl } from './catalog';

export interface WorldPreviewProps {
  /** The preview's file name in `previews`. */
  file?: string;
  /** The world's `modified` time: a new one loads the picture again. */
  version: number;
  className?: string;
}

/** How near the viewport a preview box must come before its picture is read. */
const nearMargin = '160px';

/** True once the box has come within the margin of the viewport (at once where that cannot be observed). */
export function useNearViewport(box: React.RefObject<HTMLElement | null>): boolean {
  const [near, setNear] = useState(false);
  useEffect(() => {
    const element = box.current;
    if (!element || typeof IntersectionObserver === 'undefined') {
      setNear(true);
      return undefined;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        setNear(true);
        observer.disconnect();
      },
      { rootMargin: nearMargin },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [box]);
  return near;
}

/** A world's preview picture, cropped to fill its box; read only when the box comes near. */
export function WorldPreview({ file, version, className }: WorldPreviewProps) {
  const box = useRef<HTMLDivElement>(null);
  const near = useNearViewport(box);
  const [url, setUrl] = useState<string | null>(null);

  useEffect(() => {
    setUrl(null);
    if (!near || !file) return undefined;
    let alive = true;
    let made: string | null = null;
    void previewUrl(file).then((next) => {
      if (alive) setUrl((made = next));
      else if (next) URL.revokeObjectURL(next);
    });
    return () => {
      alive = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [near, file, version]);

  return (
    <div
      ref={box}
      className={className}
      aria-hidden="true"
      data-preview={url ? 'shown' : 'none'}
      style={url ? { backgroundImage: `url("${url}")`, backgroundSize: 'cover', backgroundPosition: 'center' } : undefined}
    />
  );
}
