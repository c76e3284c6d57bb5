import './shell/i18n';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BootScreen } from './shell/BootScreen';
import './shell/theme.css';
import './shell/boot.css';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BootScreen />
  </StrictMode>,
);
