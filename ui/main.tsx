import './shell/i18n';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { brushRegistry, wrappedBrushRegistry } from './brushes/registry';
import { exposeFilesForTests } from './library/libraryTestHook';
import { AppRoot } from './shell/AppRoot';
import { ContextMenuProvider } from './shell/ContextMenuProvider';
import type { SurfaceController } from './shell/surfaceState';
import { SoundEngine } from './sound/soundEngine';
import { PaintingSurface } from './surface/paintingSurface';
import { exposeForTests } from './surface/surfaceTestHook';
import './shell/theme.css';

const createSurface = (host: HTMLElement, onChange: ConstructorParameters<typeof PaintingSurface>[1]) =>
  new PaintingSurface(host, onChange, undefined, undefined, { registry: wrappedBrushRegistry, sound: new SoundEngine() });
const brushStatus = (material: string) => brushRegistry.get(material)?.status;
const onStarted = (surface: SurfaceController) => exposeForTests(surface as PaintingSurface);

exposeFilesForTests();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ContextMenuProvider>
      <AppRoot createSurface={createSurface} brushStatus={brushStatus} onStarted={onStarted} />
    </ContextMenuProvider>
  </StrictMode>,
);
