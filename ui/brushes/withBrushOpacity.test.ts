// @vitest-environment happy-dom
import { AlphaFilter, Container } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { straightPath, strokeOf } from '../../tests/fixtures/strokes';
import type { BrushEnvironment, BrushView } from '../surface/brushView';
import { withBrushOpacity } from './withBrushOpacity';

function innerView(finishTarget?: Container) {
  const calls: string[] = [];
  const view: BrushView = {
    container: new Container(),
    finishTarget,
    environment: () => calls.push('environment'),
    update: (clock) => calls.push(`update ${clock}`),
    destroy: () => calls.push('destroy'),
  };
  return { view, calls };
}

const path = straightPath(0, 60, 20);
const environment: BrushEnvironment = { moisture: () => 0, wind: () => ({ x: 0, y: 0 }) };

describe('withBrushOpacity', () => {
  it.each([
    ['full opacity', 'vine', 1],
    ['no opacity set', 'vine', undefined],
    ['a sound brush', 'sound-bells-long', 0.4],
    ['a wind', 'breeze', 0.4],
    ['a painted effect', 'fx-glow', 0.4],
  ])('gives %s the inner view itself', (_name, material, opacity) => {
    const { view } = innerView();
    expect(withBrushOpacity(strokeOf(material, path, { opacity }), () => view)).toBe(view);
  });

  it('fades the inner view through one alpha filter and finishes it beneath the fade', () => {
    const { view, calls } = innerView();
    const faded = withBrushOpacity(strokeOf('vine', path, { opacity: 0.5 }), () => view);
    expect(faded.container.children).toEqual([view.container]);
    expect(faded.container.filters).toHaveLength(1);
    const filter = (faded.container.filters as AlphaFilter[])[0];
    expect(filter).toBeInstanceOf(AlphaFilter);
    expect(filter.alpha).toBe(0.5);
    expect(filter.resolution).toBe('inherit');
    expect(filter.antialias).toBe('on');
    expect(faded.container.alpha).toBe(1);
    expect(faded.finishTarget).toBe(view.container);

    faded.environment!(environment);
    faded.update(16, 0, false);
    faded.destroy();
    expect(calls).toEqual(['environment', 'update 16', 'destroy']);
    expect(faded.container.destroyed).toBe(true);
  });

  it('keeps the inner view’s own finish target', () => {
    const target = new Container();
    const { view } = innerView(target);
    expect(withBrushOpacity(strokeOf('fx-sparkle', path, { opacity: 0.3 }), () => view).finishTarget).toBe(target);
  });

  it('hides a stroke at opacity 0 but keeps updating it', () => {
    const { view, calls } = innerView();
    const faded = withBrushOpacity(strokeOf('vine', path, { opacity: 0 }), () => view);
    expect(faded.container.alpha).toBe(0);
    faded.update(5, 0, false);
    expect(calls).toEqual(['update 5']);
  });

  it('offers an environment even when the inner view takes none', () => {
    const view: BrushView = { container: new Container(), update: () => {}, destroy: () => {} };
    const faded = withBrushOpacity(strokeOf('vine', path, { opacity: 0.5 }), () => view);
    expect(() => faded.environment!(environment)).not.toThrow();
  });
});
