import { clamp } from '../document/brushHelpers';
import { colourNumber } from '../document/colours';

/** A soft radial light of a sky; `x`, `y` are fractions of the sky, `color` is "r,g,b". */
export interface BackdropGlow {
  readonly x: number;
  readonly y: number;
  readonly color: string;
  readonly alpha: number;
  readonly reach: number;
}

/** One gradient stop: position 0..1 from the top, colour "#rrggbb". */
export type BackdropStop = readonly [number, string];

/** A scene's sky: base fill, optional vertical gradient over it, optional glows over both. */
export interface Backdrop {
  readonly base: string;
  readonly gradient?: readonly BackdropStop[];
  readonly glows?: readonly BackdropGlow[];
}

/** The part of a 2-D canvas context that painting a sky uses. */
export type BackdropContext = Pick<
  CanvasRenderingContext2D,
  'fillStyle' | 'fillRect' | 'createLinearGradient' | 'createRadialGradient' | 'save' | 'restore' | 'translate' | 'scale'
>;

const glow = (x: number, y: number, color: string, alpha: number, reach: number): BackdropGlow => ({
  x,
  y,
  color,
  alpha,
  reach,
});

/** The sky of each built-in world. */
export const worldBackdrops = {
  blank: {
    base: '#f5f3e9',
    glows: [
      glow(0.12, 0.77, '221,230,211', 0.48, 0.48),
      glow(0.85, 0.22, '237,225,196', 0.42, 0.43),
      glow(0.45, 0.48, '255,252,246', 0.7, 0.65),
    ],
  },
  island: {
    base: '#d6e8f2',
    gradient: [
      [0, '#bcd9ee'],
      [0.48, '#d6e8f2'],
      [0.82, '#eef1e4'],
      [1, '#f6efdc'],
    ],
    glows: [glow(0.82, 0.15, '255,243,209', 0.6, 0.45)],
  },
  valley: {
    base: '#dfe8d4',
    gradient: [
      [0, '#a7c3d8'],
      [0.3, '#c7dbd9'],
      [0.52, '#e9eed6'],
      [0.7, '#f8ecc6'],
      [1, '#e4e8bf'],
    ],
    glows: [glow(0.5, 0.32, '255,240,196', 0.7, 0.5)],
  },
  night: {
    base: '#16224a',
    gradient: [
      [0, '#0a1129'],
      [0.46, '#16224a'],
      [0.8, '#2a3b69'],
      [1, '#44547f'],
    ],
    glows: [glow(0.2, 0.2, '170,183,238', 0.2, 0.38)],
  },
  dreamscape: {
    base: '#2a5a66',
    gradient: [
      [0, '#15324a'],
      [0.3, '#1f4d5e'],
      [0.5, '#3f6c7c'],
      [0.64, '#a5c8cc'],
      [0.8, '#7f8fb6'],
      [1, '#556796'],
    ],
    glows: [glow(0.64, 0.33, '216,255,226', 0.26, 0.4)],
  },
  dawn: {
    base: '#d9e8b0',
    gradient: [
      [0, '#bfe0d2'],
      [0.26, '#d9ead2'],
      [0.46, '#f8e9c2'],
      [0.5, '#eaf0c6'],
      [0.7, '#c3dc9b'],
      [1, '#a8cc84'],
    ],
    glows: [glow(0.19, 0.17, '255,238,190', 0.6, 0.5)],
  },
  dusk: {
    base: '#e4e4df',
    gradient: [
      [0, '#c4c9d0'],
      [0.28, '#d7dadb'],
      [0.46, '#e9e7df'],
      [0.56, '#f3ebd9'],
      [0.62, '#dde0dd'],
      [1, '#a9b4bd'],
    ],
    glows: [glow(0.62, 0.46, '255,238,205', 0.45, 0.5)],
  },
  cavern: {
    base: '#e2dad0',
    gradient: [
      [0, '#b0a5a3'],
      [0.2, '#cbc6c3'],
      [0.42, '#dddad6'],
      [0.58, '#e0dcd3'],
      [0.8, '#d9cbb9'],
      [1, '#cdb99f'],
    ],
    glows: [glow(0.62, 0.3, '255,226,160', 0.55, 0.5), glow(0.25, 0.5, '208,226,236', 0.4, 0.4)],
  },
  reef: {
    base: '#9cc8ee',
    gradient: [
      [0, '#eaf6fc'],
      [0.1, '#cfe8f8'],
      [0.3, '#a4cdf0'],
      [0.5, '#8fc0ee'],
      [0.6, '#bddaf3'],
      [0.72, '#d3e1ee'],
      [1, '#e9dcc5'],
    ],
    glows: [glow(0.3, 0, '255,248,226', 0.7, 0.6), glow(0.62, 0.58, '236,246,255', 0.5, 0.45)],
  },
  desert: {
    base: '#ecdfc2',
    gradient: [
      [0, '#a6cade'],
      [0.3, '#c9dde0'],
      [0.5, '#eee3c6'],
      [0.62, '#f4e0b4'],
      [1, '#e3bd8b'],
    ],
    glows: [glow(0.74, 0.2, '255,238,196', 0.65, 0.45)],
  },
  tundra: {
    base: '#e6e8f2',
    gradient: [
      [0, '#b4bde6'],
      [0.3, '#cdd0ec'],
      [0.5, '#eddde8'],
      [0.62, '#ebe4f0'],
      [1, '#c4cde6'],
    ],
    glows: [glow(0.3, 0.42, '255,214,196', 0.7, 0.55)],
  },
  mountains: {
    base: '#cfdde9',
    gradient: [
      [0, '#8fb4dc'],
      [0.3, '#b8d2e8'],
      [0.55, '#dfe8ee'],
      [0.7, '#f1eee5'],
      [1, '#cdd7d5'],
    ],
    glows: [glow(0.7, 0.28, '255,240,208', 0.6, 0.45)],
  },
  meadow: {
    base: '#cfe6c4',
    gradient: [
      [0, '#8dc3ea'],
      [0.4, '#c2e0f1'],
      [0.6, '#e9f1cf'],
      [0.78, '#cfe5a1'],
      [1, '#9fcc7b'],
    ],
    glows: [glow(0.2, 0.12, '255,244,206', 0.6, 0.5)],
  },
  planet: {
    base: '#e8dff0',
    gradient: [
      [0, '#c3c1ea'],
      [0.45, '#e3d9f0'],
      [0.78, '#f6dde3'],
      [1, '#fbe9d6'],
    ],
    glows: [glow(0.5, 0.5, '255,246,230', 0.55, 0.5)],
  },
} as const satisfies Record<string, Backdrop>;

/** The base colour of a built-in world's sky, which the application frame also wears; blank's for an unknown id. */
export function worldBase(world: string): string {
  return (Object.hasOwn(worldBackdrops, world) ? worldBackdrops[world as keyof typeof worldBackdrops] : worldBackdrops.blank).base;
}

/** Relative luminance below which a sky counts as dark. */
const darkLuminance = 0.18;

/** Paints the sky onto a 2-D canvas context of the given size. */
export function paintBackdrop(context: BackdropContext, backdrop: Backdrop, width: number, height: number): void {
  context.fillStyle = backdrop.base;
  context.fillRect(0, 0, width, height);
  if (backdrop.gradient) {
    const gradient = context.createLinearGradient(0, 0, 0, height);
    for (const [stop, colour] of backdrop.gradient) gradient.addColorStop(stop, colour);
    context.fillStyle = gradient;
    context.fillRect(0, 0, width, height);
  }
  for (const light of backdrop.glows ?? []) {
    const cx = light.x * width;
    const cy = light.y * height;
    const rx = Math.max(cx, width - cx) * Math.SQRT2;
    const ry = Math.max(cy, height - cy) * Math.SQRT2;
    // A custom sky may reach past the glow's radius; a gradient stop cannot lie beyond it.
    const reach = clamp(light.reach);
    const gradient = context.createRadialGradient(0, 0, 0, 0, 0, 1);
    gradient.addColorStop(0, `rgba(${light.color},${light.alpha})`);
    gradient.addColorStop(reach, `rgba(${light.color},0)`);
    gradient.addColorStop(1, `rgba(${light.color},0)`);
    context.save();
    context.translate(cx, cy);
    context.scale(rx, ry);
    context.fillStyle = gradient;
    context.fillRect(-1, -1, 2, 2);
    context.restore();
  }
}

/** Whether the sky's colour halfway down is dark enough for moonlight. */
export function isDarkSky(backdrop: Backdrop): boolean {
  const stops: BackdropStop[] = backdrop.gradient?.length
    ? [...backdrop.gradient].sort((a, b) => a[0] - b[0])
    : [
        [0, backdrop.base],
        [1, backdrop.base],
      ];
  const found = stops.findIndex(([position]) => position >= 0.5);
  const lower = found < 0 ? stops[stops.length - 1] : stops[Math.max(0, found - 1)];
  const upper = found < 0 ? stops[stops.length - 1] : stops[found];
  const span = upper[0] - lower[0];
  const mix = span === 0 ? 0 : clamp((0.5 - lower[0]) / span);
  const [r, g, b] = [16, 8, 0].map((shift) => {
    const low = (colourNumber(lower[1]) >> shift) & 0xff;
    const high = (colourNumber(upper[1]) >> shift) & 0xff;
    return linearise((low + (high - low) * mix) / 255);
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b < darkLuminance;
}

function linearise(value: number): number {
  return value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
}
