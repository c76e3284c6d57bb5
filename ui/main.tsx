import { startLanguageReady } from './common/i18n';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { SurfaceFinishes } from './finishes/surfaceFinishes';
import { pageAutosave } from './library/autosave';
import { exposeFilesForTests } from './library/libraryTestHook';
import { AppRoot } from './shell/AppRoot';
import { ContextMenuProvider } from './common/ContextMenuProvider';
import { LaterLetters } from './shell/laterLetters';
import type { SurfaceController, SurfaceFactory } from './shell/surfaceState';
import { SoundEngine } from './sound/soundEngine';
import { LaterBrushes } from './brushes/laterBrushes';
import { PaintingSurface } from './surface/paintingSurface';
import { LaterWorlds } from './worlds/laterWorlds';
import { exposeForTests } from './surface/surfaceTestHook';
import './shell/theme.css';

// Brush code loads once the first frame is up; strokes of a brush not yet in wait for it. The
// letter reader comes first, so that letter views never draw before letters are read. The
// scenery of the worlds other than the island comes beside them; the mark follows all of it.
const brushes = new LaterBrushes();
const letters = new LaterLetters();
const worlds = new LaterWorlds();
const loadBrushes = (surface: PaintingSurface) =>
  requestAnimationFrame(() =>
    setTimeout(() => {
      const scenery = worlds.load();
      void letters.load().then(() =>
        Promise.all([brushes.load(), scenery]).then(() => {
          surface.warmDrawing();
          performance.mark('ovla-brushes-loaded');
        }),
      );
    }),
  );

const createSurface: SurfaceFactory = (host, onChange, link, recoveryFile, together) =>
  new PaintingSurface(host, onChange, link, recoveryFile, {
    registry: brushes.registry,
    sound: new SoundEngine(),
    letters: letters.parts,
    effects: new SurfaceFinishes(),
    scene: worlds.scene,
    autosave: pageAutosave,
    ...(together ? { together } : {}),
  });
const brushStatus = (material: string) => brushes.registry.get(material)?.status;
const onStarted = (surface: SurfaceController) => {
  loadBrushes(surface as PaintingSurface);
  return exposeForTests(surface as PaintingSurface);
};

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
