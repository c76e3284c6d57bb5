import { startLanguageReady } from './shell/i18n';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { SurfaceFinishes } from './finishes/surfaceFinishes';
import { letterParts } from './letters/letterParts';
import { pageAutosave } from './library/autosave';
import { exposeFilesForTests } from './library/libraryTestHook';
import { AppRoot } from './shell/AppRoot';
import { ContextMenuProvider } from './shell/ContextMenuProvider';
import type { SurfaceController, SurfaceFactory } from './shell/surfaceState';
import { SoundEngine } from './sound/soundEngine';
import { brushRegistry, wrappedBrushRegistry } from './brushes/registry';
import { PaintingSurface } from './surface/paintingSurface';
import { exposeForTests } from './surface/surfaceTestHook';
import './shell/theme.css';

const createSurface: SurfaceFactory = (host, onChange, link, recoveryFile, together) =>
  new PaintingSurface(host, onChange, link, recoveryFile, {
    registry: wrappedBrushRegistry,
    sound: new SoundEngine(),
    letters: letterParts,
    effects: new SurfaceFinishes(),
    autosave: pageAutosave,
    ...(together ? { together } : {}),
  });
const brushStatus = (material: string) => brushRegistry.get(material)?.status;
const onStarted = (surface: SurfaceController) => exposeForTests(surface as PaintingSurface);

exposeFilesForTests();
// The start language's table is in before the first render, so no text shows in another language first.
await startLanguageReady;
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ContextMenuProvider>
      <AppRoot createSurface={createSurface} brushStatus={brushStatus} onStarted={onStarted} />
    </ContextMenuProvider>
  </StrictMode>,
);
