import { Graphics } from 'pixi.js';
import { mixColour } from '../../document/brushHelpers';
import type { Chime, ChimeTube } from './chimeView';

/** A chime's proportions in its sizes: the bar below its top loop, the strings, the bead, a tube's width. */
export const chimeParts = { bar: 3, string: 3.2, bead: 1.1, tubeWidth: 3 };

export const barY = (c: Chime) => chimeParts.bar * c.size;

export const look = {
  hanger: 0xaab6c2,
  dark: 0x6f7d8e,
  halo: 0xf5f8fb,
  body: 0xcfd7df,
  shade: 0xa3afbb,
  tube: 0xc8d1db,
  tubeLight: 0xe4e9ee,
  tubeShade: 0x9eabb9,
  topCap: 0xf3f6f9,
  bottomCap: 0x8996a5,
  bead: 0xd4dbe3,
  sail: 0xd2dae2,
  cord: { under: 0x8794a3, width: 1.4, alpha: 0.65, over: 0xf1f4f7, overWidth: 0.6, overAlpha: 0.9, sag: 0.1, single: 9 },
};

type Stroke = (g: Graphics, points: readonly number[], color: number, width: number, alpha?: number) => void;
/** A round-capped line through flat points, in a piece's own frame. */
const strokeLine: Stroke = (g, points, color, width, alpha = 1) => {
  g.moveTo(points[0], points[1]);
  for (let i = 2; i < points.length; i += 2) g.lineTo(points[i], points[i + 1]);
  g.stroke({ color, width, alpha, cap: 'round', join: 'round' });
};

/** The chime's frame at rest: its hanger, top loop and bar or ring, in the chime's own frame. */
export function framePiece(chime: Chime): Graphics {
  const g = new Graphics();
  const bar = barY(chime);
  const span = Math.max(...chime.tubes.map((tube) => Math.abs(tube.x))) + chimeParts.tubeWidth * chime.size;
  strokeLine(g, [-0.6 * span, bar, 0, 0, 0.6 * span, bar], look.hanger, 0.9);
  g.circle(0, -1.1 * chime.size, 1.1 * chime.size).stroke({ color: look.dark, width: 1.6 });
  g.circle(0, -1.1 * chime.size, 1.1 * chime.size).stroke({ color: 0xeef2f6, width: 0.8 });
  if (chime.ring) {
    for (const [color, width] of [
      [look.halo, 3.4],
      [look.dark, 2.4],
      [look.body, 1.6],
    ] as const) {
      g.ellipse(0, bar, span, 0.24 * span).stroke({ color, width });
    }
  } else {
    for (const [color, width, dy] of [
      [look.halo, 3.4, 0],
      [look.dark, 2.6, 0],
      [look.body, 1.8, 0],
      [look.shade, 0.6, 0.5],
      [0xffffff, 0.5, -0.5],
    ] as const) {
      strokeLine(g, [-span, bar + dy, span, bar + dy], color, width);
    }
  }
  return g;
}

/** A tube on its string, hanging down its own y axis from where it is hung. */
export function tubePiece(chime: Chime, tube: ChimeTube): Graphics {
  const g = new Graphics();
  const string = chimeParts.string * chime.size;
  const reach = string + tube.length;
  strokeLine(g, [0, 0, 0, string], look.hanger, 0.6);
  const colour = mixColour(look.tube, look.tubeLight, tube.tone);
  strokeLine(g, [0, string, 0, reach], look.halo, tube.width + 1.4, 0.6);
  strokeLine(g, [0, string, 0, reach], look.dark, tube.width + 0.8);
  strokeLine(g, [0, string, 0, reach], colour, tube.width);
  const off = 0.28 * tube.width;
  strokeLine(g, [off, string, off, reach], look.tubeShade, 0.5);
  strokeLine(g, [-off, string, -off, reach], 0xffffff, 0.6, 0.9);
  g.circle(0, string, 0.45 * tube.width).fill(look.topCap);
  g.circle(0, reach, 0.45 * tube.width).fill(look.bottomCap);
  return g;
}

/** A line of a fixed length down its own y axis: the striker's string, the sail's rope. */
export function hangerPiece(length: number): Graphics {
  const g = new Graphics();
  strokeLine(g, [0, 0, 0, length], look.hanger, 0.6);
  return g;
}

export function beadPiece(chime: Chime): Graphics {
  const radius = chimeParts.bead * chime.size;
  return new Graphics().circle(0, 0, radius).fill(look.bead).circle(0, 0, radius).stroke({ color: look.dark, width: 0.6 });
}

/** The sail, hung from its top point. */
export function sailPiece(chime: Chime): Graphics {
  const g = new Graphics();
  const w = chime.sailWidth / 2;
  const sh = chime.sailHeight;
  const outline = chime.diamond
    ? [0, 0, w, sh / 2, 0, sh, -w, sh / 2]
    : [0, 0, w, 0.35 * sh, 0.6 * w, 0.8 * sh, 0, sh, -0.6 * w, 0.8 * sh, -w, 0.35 * sh];
  g.poly(outline).fill(look.sail);
  g.poly(outline).stroke({ color: look.dark, width: 0.8 });
  strokeLine(g, [0.3 * w, 0.3 * sh, 0.2 * w, 0.8 * sh], look.shade, 1.2, 0.7);
  strokeLine(g, [-0.35 * w, 0.35 * sh, -0.15 * w, 0.2 * sh], 0xffffff, 1, 0.9);
  return g;
}
