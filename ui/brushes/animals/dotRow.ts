import type { StrokeRecord } from '../../document/types';
import type { MotionMesh } from '../kit/motionMesh';
import { printsAlong, revealedCount, type PrintRow } from './traces';

/**
 * How a row's dots pulse on the world's time: with v = ½ + ½ sin(rate x world + along x
 * distance), a dot's radius is `radius` + `radiusGrowth` v and its alpha `gain` (v - `bias`);
 * under reduced motion v stands at `still`.
 */
export interface DotPulse {
  readonly rate: number;
  readonly along: number;
  readonly radius: number;
  readonly radiusGrowth?: number;
  readonly gain: number;
  readonly bias: number;
  readonly still: number;
}

const turn = 2 * Math.PI;
/** Seconds the world may drift from the view's ambient time before the pulses are laid again for it. */
const leadSlack = 0.05;

/**
 * A row of dots along the revealed path that pulse: laid into a motion mesh of sized discs when
 * more of the path is revealed, and pulsing on the GPU after.
 */
export class DotRow {
  private revealed = -1;
  private count = -1;
  /** The world's lead over the view's ambient time the dots were laid for. */
  private lead = 0;

  constructor(
    private readonly mesh: MotionMesh,
    private readonly row: PrintRow,
    private colour: number,
    private readonly pulse: DotPulse,
  ) {}

  /**
   * Lays the dots revealed at `age` (ms) when they, their colour or `lead` changed: the world's
   * seconds less the view's ambient seconds, which the pulses' phases carry (null while time
   * stands still).
   */
  place(stroke: StrokeRecord, age: number, lead: number | null, colour = this.colour): void {
    const revealed = revealedCount(stroke, age);
    const led = lead === null || Math.abs(lead - this.lead) < leadSlack;
    if (revealed === this.revealed && stroke.points.length === this.count && led && colour === this.colour) return;
    this.colour = colour;
    this.revealed = revealed;
    this.count = stroke.points.length;
    if (lead !== null) this.lead = lead;
    const { rate, along, radius, radiusGrowth = 0, gain, bias, still } = this.pulse;
    const mesh = this.mesh;
    mesh.begin();
    for (const print of printsAlong(stroke, revealed, this.row)) {
      const phase = (rate * this.lead + along * print.distance) % turn;
      mesh.add(print.x, print.y, this.colour, 1, {
        motion: 'pulse',
        rate,
        phase,
        sizeBase: radius,
        sizeGrowth: radiusGrowth,
        gain,
        bias,
        still,
      });
    }
    mesh.end();
  }
}
