import { useEffect, useRef, useState } from 'react';
import { Application } from 'pixi.js';
import { appVersion, productName } from './version';

type RendererStatus = 'starting' | 'webgl' | 'failed';

/** The first screen: the product's name and version over a renderer-drawn backdrop. */
export function BootScreen() {
  const host = useRef<HTMLDivElement>(null);
  const [status, setStatus] = useState<RendererStatus>('starting');

  useEffect(() => {
    const app = new Application();
    let alive = true;
    let started = false;
    app
      .init({ preference: 'webgl', resizeTo: window, background: 0xf5f3e9, antialias: true })
      .then(() => {
        started = true;
        if (!alive) {
          app.destroy(true);
          return;
        }
        host.current?.appendChild(app.canvas);
        setStatus(app.renderer.name === 'webgl' ? 'webgl' : 'failed');
      })
      .catch(() => alive && setStatus('failed'));
    return () => {
      alive = false;
      if (started) app.destroy(true);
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
