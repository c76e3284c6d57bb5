import { AlphaFilter, Container } from 'pixi.js';
import { strokeOpacity } from '../document/brushHelpers';
import { allowsOpacity } from '../document/materialIds';
import type { StrokeRecord } from '../document/types';
import type { BrushEnvironment, BrushView, BrushViewFactory } from '../surface/brushView';

/** Fades the whole view of a stroke as one layer; the finish goes on the picture beneath the fade. */
export function withBrushOpacity(stroke: StrokeRecord, factory: BrushViewFactory): BrushView {
  const inner = factory(stroke);
  const opacity = strokeOpacity(stroke);
  if (opacity === 1 || !allowsOpacity(stroke.material)) return inner;
  return new FadedView(inner, opacity);
}

class FadedView implements BrushView {
  readonly container = new Container();
  readonly finishTarget: Container;
  private readonly filter: AlphaFilter;

  constructor(
    private readonly inner: BrushView,
    opacity: number,
  ) {
    this.finishTarget = inner.finishTarget ?? inner.container;
    this.filter = new AlphaFilter({ alpha: opacity, resolution: 'inherit', antialias: 'on' });
    this.container.addChild(inner.container);
    this.container.filters = [this.filter];
    if (opacity === 0) this.container.alpha = 0;
  }

  environment(environment: BrushEnvironment): void {
    this.inner.environment?.(environment);
  }

  update(clock: number, worldSeconds: number, reducedMotion: boolean): void {
    this.inner.update(clock, worldSeconds, reducedMotion);
  }

  destroy(): void {
    this.inner.destroy();
    this.filter.destroy();
    this.container.destroy();
  }
}
