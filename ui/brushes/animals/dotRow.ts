import type { Container, Graphics } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import { oval } from './rig';
import { printsAlong, revealedCount, type Print, type PrintRow } from './traces';

/**
 * A row of dots along the revealed path that twinkle: each dot is a piece drawn once and only
 * scaled and faded each frame; dots are added as the path is revealed.
 */
export class DotRow {
  private readonly dots: Graphics[] = [];

  constructor(
    private readonly layer: Container,
    private readonly row: PrintRow,
    private readonly colour: number,
  ) {}

  /** Places the dots revealed at `age`; `look` gives each its radius and alpha. */
  place(stroke: StrokeRecord, age: number, look: (print: Print) => { radius: number; alpha: number }): void {
    const prints = printsAlong(stroke, revealedCount(stroke, age), this.row);
    while (this.dots.length < prints.length) this.dots.push(this.layer.addChild(oval(1, 1, this.colour)));
    this.dots.forEach((dot, i) => {
      const at = prints[i];
      dot.visible = at !== undefined;
      if (!at) return;
      const { radius, alpha } = look(at);
      dot.position.set(at.x, at.y);
      dot.scale.set(radius);
      dot.alpha = alpha;
    });
  }
}
