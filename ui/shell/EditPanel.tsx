import { useRef } from 'react';
import { useTranslation } from '../common/i18nReact';
import { FloatingPanel } from './FloatingPanel';
import { HistoryStepMenu } from './HistoryStepMenu';
import type { SurfaceController, SurfaceState } from './surfaceState';

export interface EditPanelProps {
  state: SurfaceState;
  ready: boolean;
  /** Painting together: the history drop-downs are locked. */
  locked: boolean;
  /** Runs an action on the surface while the canvas is ready. */
  withSurface: (act: (surface: SurfaceController) => void) => void;
  onClose: () => void;
}

/** The Edit panel: undo and redo with their history, pause, move, centre, eraser and clear. */
export function EditPanel({ state, ready, locked, withSurface, onClose }: EditPanelProps) {
  const { t } = useTranslation();
  const undoButton = useRef<HTMLButtonElement>(null);
  const redoButton = useRef<HTMLButtonElement>(null);
  const run = (act: (s: SurfaceController) => void) => () => withSurface(act);
  const choose = (direction: 'undo' | 'redo', id: number) => withSurface((s) => s.editHistory(direction, [id]));
  const paused = state.paused ? t('Resume world') : t('Pause world');
  const buttons = [
    { label: t('Move view'), enabled: ready, pressed: state.moving, act: run((s) => s.setMove()) },
    { label: t('Centre view'), enabled: ready && state.panned, act: run((s) => s.centreView()) },
    { label: t('Eraser'), enabled: ready, pressed: state.erasing, act: run((s) => s.setEraser()) },
    { label: t('Clear canvas'), enabled: ready && state.canClear, act: run((s) => s.clear()) },
  ];
  return (
    <FloatingPanel
      name="edit"
      title={t('Edit')}
      foldLabel={t('Fold Edit')}
      openLabel={t('Open Edit')}
      closeLabel={t('Close Edit')}
      onClose={onClose}
    >
      <div className="panel-buttons">
        <div className="panel-pair">
          <button
            ref={undoButton}
            type="button"
            title={t('Undo')}
            aria-keyshortcuts="Control+Z Meta+Z"
            disabled={!ready || !state.canUndo}
            onClick={run((s) => s.undo())}
          >
            {t('Undo')}
          </button>
          <HistoryStepMenu direction="undo" history={state.history} disabled={!ready || locked} owner={undoButton} onChoose={choose} />
        </div>
        <div className="panel-pair">
          <button
            ref={redoButton}
            type="button"
            title={t('Redo')}
            aria-keyshortcuts="Control+Shift+Z Meta+Shift+Z"
            disabled={!ready || !state.canRedo}
            onClick={run((s) => s.redo())}
          >
            {t('Redo')}
          </button>
          <HistoryStepMenu direction="redo" history={state.history} disabled={!ready || locked} owner={redoButton} onChoose={choose} />
        </div>
        <button type="button" title={paused} aria-pressed={state.paused} disabled={!ready} onClick={run((s) => s.togglePause())}>
          {paused}
        </button>
        {buttons.map((b) => (
          <button key={b.label} type="button" title={b.label} aria-pressed={b.pressed} disabled={!b.enabled} onClick={b.act}>
            {b.label}
          </button>
        ))}
      </div>
    </FloatingPanel>
  );
}
