import { useTranslation } from '../common/i18nReact';
import { allowsOpacity } from '../document/materialIds';
import { BrushSizeSlider, OpacitySlider } from './BrushSliders';
import { propertiesTool } from './currentTool';
import { FloatingPanel } from './FloatingPanel';
import type { SurfaceController, SurfaceState } from './surfaceState';

export interface PropertiesPanelProps {
  state: SurfaceState;
  ready: boolean;
  /** Runs an action on the surface while the canvas is ready. */
  withSurface: (act: (surface: SurfaceController) => void) => void;
  onClose: () => void;
}

/** The Properties panel: the current tool and its size and opacity. */
export function PropertiesPanel({ state, ready, withSurface, onClose }: PropertiesPanelProps) {
  const { t } = useTranslation();
  const tool = propertiesTool(state);
  const sized = tool !== null && tool.id !== 'move';
  const opaque = sized && !state.erasing && !state.finish && state.material !== null && allowsOpacity(state.material);
  return (
    <FloatingPanel
      name="properties"
      title={t('Properties')}
      foldLabel={t('Fold Properties')}
      openLabel={t('Open Properties')}
      closeLabel={t('Close Properties')}
      onClose={onClose}
      contextKind="properties"
      contextId={tool?.id}
    >
      <div className="properties-body">
        {tool ? (
          <>
            <h3 className="properties-tool">{tool.label}</h3>
            {sized ? (
              <>
                <BrushSizeSlider value={state.brushSize} disabled={!ready} onChange={(v) => withSurface((s) => s.setBrushSize(v))} />
                {opaque && (
                  <OpacitySlider value={state.brushOpacity} disabled={!ready} onChange={(v) => withSurface((s) => s.setBrushOpacity(v))} />
                )}
              </>
            ) : (
              <p className="panel-note">{t('No properties defined yet.')}</p>
            )}
          </>
        ) : (
          <p className="panel-note">{t('Select a tool to see its properties.')}</p>
        )}
      </div>
    </FloatingPanel>
  );
}
