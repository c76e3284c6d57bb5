// Development page: the palette over a plain canvas, its calls shown as the canvas would take them.
// Query: ?lang=zh-CN&ready=0&library=1
import '../common/i18n';
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { PaintStyle } from '../document/types';
import { loadLanguage, setLanguage } from '../common/i18n';
import { Palette } from '../palette/Palette';
import { usePaletteVisibility } from '../palette/paletteVisibility';
import type { ColourMode } from '../surface/surfaceTypes';
import '../shell/theme.css';

const params = new URLSearchParams(location.search);
if (params.get('lang') === 'zh-CN') await loadLanguage('zh-CN').then(() => setLanguage('zh-CN'));

function PalettePage() {
  const { hidden, setShown } = usePaletteVisibility();
  const [brush, setBrush] = useState<string | null>('vine');
  const [finish, setFinish] = useState<string | null>(null);
  const [mood, setMood] = useState<string | null>(null);
  const [world, setWorld] = useState<string | null>('island');
  const [colour, setColour] = useState<string | null>(null);
  const [mode, setMode] = useState<ColourMode>('paint');
  const [style, setStyle] = useState<PaintStyle>('matte');
  const [calls, setCalls] = useState<string[]>([]);
  const log = (call: string) => setCalls((list) => [...list, call]);
  return (
    <div style={{ position: 'relative', height: '100vh', background: 'var(--paper)' }}>
      <output id="calls" style={{ position: 'absolute', top: 8, left: 8, fontSize: 12 }}>
        {calls.join('\n')}
      </output>
      <Palette
        activeBrush={brush}
        activeFinish={finish}
        activeMood={mood}
        activeWorld={world}
        activeColour={colour}
        colourMode={mode}
        paintStyle={style}
        ready={params.get('ready') !== '0'}
        hidden={hidden}
        onShownChange={setShown}
        libraryOpen={params.get('library') === '1'}
        onBrushChange={(id) => (setBrush(id), setFinish(null), setColour(null), log(`brush ${id}`))}
        onFinishChange={(id) => (setFinish(id), log(`finish ${id}`))}
        onMoodChange={(id) => (setMood(id), log(`mood ${id}`))}
        onWorldChange={(id) => (setWorld(id), log(`world ${id}`))}
        onColourChange={(hex, m, s) => (setColour(hex), setMode(m), setStyle(s), setBrush('colour'), log(`colour ${hex} ${m} ${s}`))}
      />
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <PalettePage />
  </StrictMode>,
);
