import { useEffect, useRef, useState } from 'react';
import { PaintingSurface } from '../surface/paintingSurface';
import { exposeForTests } from '../surface/surfaceTestHook';
import { appVersion, productName } from './version';

type RendererStatus = 'starting' | 'webgl' | 'failed';

/** Until the application shell arrives, the page paints with this brush. */
const defaultBrush = 'vine';

/** The first screen: the painting surface full-window, with the product's name and version. */
export function BootScreen() {
  const host = useRef<HTMLDivElement>(null);
  const [status, setStatus] = useState<RendererStatus>('starting');

  useEffect(() => {
    const element = host.current;
    if (!element) return;
    const surface = new PaintingSurface(element, () => {});
    let alive = true;
    let hidden = () => {};
    surface
      .init()
      .then(() => {
        if (!alive) return;
        surface.setMaterial(defaultBrush);
        hidden = exposeForTests(surface);
        setStatus(surface.rendererName === 'webgl' ? 'webgl' : 'failed');
      })
      .catch((error: unknown) => {
        console.error('Ovla could not start the painting surface:', error);
        if (alive) setStatus('failed');
      });
    return () => {
      alive = false;
      hidden();
      surface.destroy();
    };
  }, []);

  return (
    <main className="boot" data-renderer={status}>
      <div className="boot-canvas" ref={host} />
      <h1 className="boot-title">
        {productName} <span className="boot-version">{appVersion}</span>
      </h1>
    </main>
  );
}
