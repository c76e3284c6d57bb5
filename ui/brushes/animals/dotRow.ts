import type { Container, Graphics } from 'pixi.js';
import type { StrokeRecord } from '../../document/types';
import { oval } from './rig';
import { printsAlong, revealedCount, type Print, type PrintRow } from './traces';

/**
 * A row of dots along the revealed path that twinkle: each dot is a piece drawn once and only
 * scaled and faded each frame; dots are added as the path is revealed.
 */
/** How a dot shows this frame. */
export interface DotLook {
  radius: number;
  alpha: number;
}

export class DotRow {
  private readonly dots: Graphics[] = [];
  private prints: Print[] = [];
  private revealed = -1;
  private count = -1;
  private readonly shown: DotLook = { radius: 0, alpha: 0 };

  constructor(
    private readonly layer: Container,
    private readonly row: PrintRow,
    private readonly colour: number,
  ) {}

  /** Places the dots revealed at `age`; `look` fills in each one's radius and alpha. */
  place(stroke: StrokeRecord, age: number, look: (print: Print, shown: DotLook) => void): void {
    const revealed = revealedCount(stroke, age);
    if (revealed !== this.revealed || stroke.points.length !== this.count) {
      this.revealed = revealed;
      this.count = stroke.points.length;
      this.prints = printsAlong(stroke, revealed, this.row);
    }
    const { prints, shown } = this;
    while (this.dots.length < prints.length) this.dots.push(this.layer.addChild(oval(1, 1, this.colour)));
    for (let i = 0; i < this.dots.length; i++) {
      const dot = this.dots[i];
      const at = prints[i];
      dot.visible = at !== undefined;
      if (!at) continue;
      look(at, shown);
      dot.position.set(at.x, at.y);
      dot.scale.set(shown.radius);
      dot.alpha = shown.alpha;
    }
  }
}
