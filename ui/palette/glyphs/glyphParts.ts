/** One part of a glyph: SVG path data (stroked), or an element name with its attributes. */
export type GlyphElement = 'path' | 'circle' | 'ellipse' | 'rect' | 'polygon';
export type GlyphPart = string | readonly [GlyphElement, Readonly<Record<string, string | number>>];
export type GlyphParts = readonly GlyphPart[];

const round = (value: number) => Math.round(value * 10) / 10;
const filledWith = (opacity: number) => ({ fill: 'currentColor', 'fill-opacity': opacity });

export const filledPath = (d: string, opacity = 0.15): GlyphPart => ['path', { d, ...filledWith(opacity) }];
export const faintPath = (d: string, opacity = 0.45): GlyphPart => ['path', { d, opacity }];
export const circle = (cx: number, cy: number, r: number): GlyphPart => ['circle', { cx, cy, r }];
export const filledCircle = (cx: number, cy: number, r: number, opacity = 0.15): GlyphPart => [
  'circle',
  { cx, cy, r, ...filledWith(opacity) },
];
export const dot = (cx: number, cy: number, r = 1): GlyphPart => ['circle', { cx, cy, r, fill: 'currentColor', stroke: 'none' }];
export const ellipse = (cx: number, cy: number, rx: number, ry: number, filled = false): GlyphPart => [
  'ellipse',
  { cx, cy, rx, ry, ...(filled && filledWith(0.15)) },
];
export const rectangle = (x: number, y: number, width: number, height: number, rx = 0, filled = false): GlyphPart => [
  'rect',
  { x, y, width, height, ...(rx > 0 && { rx }), ...(filled && filledWith(0.15)) },
];
/** A shape moved, turned and scaled: leaves, stems and petals repeated round a centre. */
export const placedShape = (d: string, x: number, y: number, degrees: number, opacity = 0.15, scale = 1): GlyphPart => [
  'path',
  { d, transform: `translate(${x} ${y}) rotate(${degrees}) scale(${scale})`, ...filledWith(opacity) },
];
export const placedOutline = (d: string, x: number, y: number, degrees: number, scale = 1): GlyphPart => [
  'path',
  { d, transform: `translate(${x} ${y}) rotate(${degrees}) scale(${scale})` },
];

const point = (x: number, y: number) => `${round(x)} ${round(y)}`;
const polar = (x: number, y: number, r: number, angle: number) => point(x + r * Math.cos(angle), y + r * Math.sin(angle));

/** A closed curve through the four tips, its controls .22 r from the centre on the diagonals. */
export function sparkle(x: number, y: number, r: number): GlyphPart {
  const c = 0.22 * r;
  return filledPath(
    `M${point(x, y - r)}Q${point(x + c, y - c)} ${point(x + r, y)}Q${point(x + c, y + c)} ${point(x, y + r)}` +
      `Q${point(x - c, y + c)} ${point(x - r, y)}Q${point(x - c, y - c)} ${point(x, y - r)}Z`,
  );
}

/** Ten corners, alternately at r and .45 r, the first straight up. */
export function star(x: number, y: number, r: number): GlyphPart {
  const corners = Array.from({ length: 10 }, (_, i) => polar(x, y, i % 2 ? 0.45 * r : r, ((-90 + 36 * i) * Math.PI) / 180));
  return filledPath(`M${corners.join('L')}Z`);
}

/** n short strokes starting on the circle, each turned a little from its own radius. */
export function furTufts(x: number, y: number, r: number, n: number): GlyphPart {
  const tufts = Array.from({ length: n }, (_, i) => {
    const angle = (2 * Math.PI * i) / n + 0.3 * Math.sin(7.3 * i);
    const length = 1.4 + 0.4 * ((37 * i) % 7);
    const heading = angle + 0.49 * Math.sin(3.1 * i);
    const start = [x + r * Math.cos(angle), y + r * Math.sin(angle)];
    return `M${point(start[0], start[1])}L${polar(start[0], start[1], length, heading)}`;
  });
  return tufts.join('');
}

/** An ellipse turned by degrees, as two arcs between the ends of its turned minor axis. */
export function turnedEllipse(x: number, y: number, rx: number, ry: number, degrees: number): GlyphPart {
  const a = (degrees * Math.PI) / 180 + Math.PI / 2;
  const from = polar(x, y, ry, a);
  const to = polar(x, y, ry, a + Math.PI);
  const arc = `A${round(rx)} ${round(ry)} ${round(degrees)} 0 1`;
  return `M${from}${arc} ${to}${arc} ${from}`;
}

/** n dots on the golden angle, shrinking outwards. */
export function seedSpiral(x: number, y: number, n: number): GlyphPart[] {
  return Array.from({ length: n }, (_, i) => {
    const f = Math.sqrt((i + 0.5) / n);
    const [px, py] = polar(x, y, 5 + 9 * f, 2.399963 * i)
      .split(' ')
      .map(Number);
    return dot(px, py, f < 0.55 ? 1.2 : f < 0.8 ? 0.9 : 0.65);
  });
}

/** n dots at places from a linear congruential generator, x then y. */
export function scatteredGrains(x0: number, y0: number, x1: number, y1: number, n: number, seed: number, r: number): GlyphPart[] {
  let s = seed;
  const next = () => {
    s = (1103515245 * s + 12345) % 2147483648;
    return s / 2147483648;
  };
  return Array.from({ length: n }, () => {
    const x = x0 + (x1 - x0) * next();
    const y = y0 + (y1 - y0) * next();
    return dot(round(x), round(y), r);
  });
}

/** A shaft with ten barb pairs and a notch on the right, the vane filled through the tips. */
export function feather(): GlyphPart[] {
  const [ax, ay, bx, by] = [8, 24, 26, 5];
  const length = Math.hypot(bx - ax, by - ay);
  const [ux, uy] = [(bx - ax) / length, (by - ay) / length];
  const [nx, ny] = [-uy, ux];
  const barbs = Array.from({ length: 10 }, (_, k) => {
    const f = 0.08 + (0.8 * k) / 9;
    const side = 2.5 + 5.5 * Math.sin(Math.PI * Math.min(1, 1.08 * f));
    const [px, py] = [ax + (bx - ax) * f, ay + (by - ay) * f];
    const tip = (sign: number, cut: number) => [px + (sign * nx * side + ux * 4.5) * cut, py + (sign * ny * side + uy * 4.5) * cut];
    return { base: [px, py], left: tip(-1, 1), right: tip(1, k === 4 || k === 5 ? 0.3 : 1) };
  });
  const line = ([x, y]: number[], [u, v]: number[]) => `M${point(x, y)}L${point(u, v)}`;
  const vane = [...barbs.map((b) => b.right), [bx, by], ...barbs.map((b) => b.left).reverse()];
  return [
    filledPath(`M${vane.map(([x, y]) => point(x, y)).join('L')}Z`),
    line([ax, ay], [bx, by]),
    barbs.map((b) => line(b.base, b.left) + line(b.base, b.right)).join(''),
  ];
}

/** Five thorns along the diagonal, alternately left and right. */
export function thorns(): GlyphPart[] {
  const [ax, ay, bx, by] = [5, 27, 27, 5];
  const length = Math.hypot(bx - ax, by - ay);
  const [ux, uy] = [(bx - ax) / length, (by - ay) / length];
  const spikes = Array.from({ length: 5 }, (_, k) => {
    const f = 0.16 + 0.17 * k;
    const sign = k % 2 ? 1 : -1;
    const [px, py] = [ax + (bx - ax) * f, ay + (by - ay) * f];
    const [tx, ty] = [px - sign * uy * 6, py + sign * ux * 6];
    return filledPath(`M${point(px - ux * 1.6, py - uy * 1.6)}L${point(tx, ty)}L${point(px + ux * 1.6, py + uy * 1.6)}`);
  });
  return [`M${ax} ${ay}L${bx} ${by}`, ...spikes];
}

/** A row of n half circles of width w from (x, y). */
export function scallops(x: number, y: number, n: number, w: number): GlyphPart {
  const r = round(w / 2);
  return `M${point(x, y)}` + Array.from({ length: n }, () => `a${r} ${r} 0 0 1 ${round(w)} 0`).join('');
}
