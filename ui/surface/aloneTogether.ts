import type { PaintingEngine } from '../document/paintingEngine';
import type { StrokeRecord, StrokeStart } from '../document/types';
import type { Together, TogetherLink } from './collaborators';

/**
 * Painting alone: every operation goes straight to the document and nothing is sent. No other
 * painter changes the document, so the change and painted notices never come.
 */
export class AloneTogether implements Together {
  readonly ready = true;
  readonly alone = true;

  constructor(
    private readonly engine: PaintingEngine,
    readonly link: TogetherLink,
  ) {}

  tick(): void {}

  begin(start: StrokeStart): StrokeRecord | null {
    return this.engine.begin(start);
  }

  append(x: number, y: number, pressure: number, now: number): void {
    this.engine.append(x, y, pressure, now);
  }

  end(): void {
    this.engine.end();
  }

  undo(): void {
    this.engine.undo();
  }

  redo(): void {
    this.engine.redo();
  }

  clear(): void {
    this.engine.clear();
  }

  setMood(mood: string): boolean {
    return this.engine.setMood(mood);
  }

  erase(...args: Parameters<PaintingEngine['erase']>): boolean {
    return this.engine.erase(...args);
  }

  paintFinish(...args: Parameters<PaintingEngine['paintFinish']>): boolean {
    return this.engine.paintFinish(...args);
  }

  subscribe(): () => void {
    return () => {};
  }

  destroy(): void {}
}
