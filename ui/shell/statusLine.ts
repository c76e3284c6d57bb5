import { translate } from '../common/i18n';

/** What the status line reads from the surface's state (a `SurfaceState` satisfies it). */
export interface StatusInput {
  moving: boolean;
  paused: boolean;
  erasing: boolean;
  drawing: boolean;
  dirty: boolean;
  count: number;
  material: string | null;
}

/** The shell's part: whether the canvas started, and the brush's own status text. */
export interface StatusContext {
  ready: boolean;
  failed: boolean;
  /** The status text of a brush in the registry (English). */
  brushStatus: (material: string) => string | undefined;
}

function worldSentence(s: StatusInput): string {
  if (s.moving) return translate('World paused while moving the view.');
  if (s.paused) return translate('World paused. Editing is available. Resume from Edit when ready.');
  return '';
}

function canvasSentence(s: StatusInput, c: StatusContext): string {
  if (c.failed) return translate('Canvas unavailable');
  if (!c.ready) return translate('Preparing canvas');
  if (s.moving) return translate('Move ready. Drag left or right to bring offscreen artwork into view.');
  if (s.erasing) return s.drawing ? translate('Erasing') : translate('Eraser ready. Drag across objects to erase.');
  const status = s.drawing && s.material ? c.brushStatus(s.material) : undefined;
  if (status) return translate(status);
  if (s.count > 0) {
    const strokes = s.count === 1 ? translate('1 brush stroke') : translate('{{number}} brush strokes', { number: s.count });
    return s.dirty ? translate('{{strokes}}, not saved to a file', { strokes }) : translate('{{strokes}}, saved to a file', { strokes });
  }
  return translate('Canvas ready. Choose something from the palette to paint with.');
}

/** The screen readers' status line: the world's sentence and the canvas's, two blanks apart. */
export function statusLine(state: StatusInput, context: StatusContext): string {
  return [worldSentence(state), canvasSentence(state, context)].filter(Boolean).join('  ');
}
