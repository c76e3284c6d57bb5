/**
 * A world file of about 30 MB: 300 wind strokes of 700 points each at full precision. Its few
 * strokes give the page no pause of its own while they are read; only parsing can leave it drawing.
 * Self-contained, so that a page can run it from its source.
 */
export function longStrokesWorldText() {
  const strokes = Array.from({ length: 300 }, (_, i) => ({
    material: 'breeze',
    seed: i,
    points: Array.from({ length: 700 }, (_, k) => ({
      x: 40 + ((i * 37) % 1100) + k * 0.123456789012345,
      y: 40 + ((i * 53) % 680) + Math.sin(k) * 1.98765432109876,
      time: 16 * k,
      pressure: 0.5 + Math.cos(k) * 0.123456789012345,
      speed: 0.3 + Math.sin(k * 3) * 0.0123456789012345,
      distance: k * 4.123456789012345,
    })),
  }));
  return JSON.stringify({
    format: 'ovla',
    version: 2,
    width: 1280,
    height: 772,
    world: 'island',
    id: '0b6f5a3e-6c1d-4c8e-9a51-2f7d3c1e4b90',
    strokes,
  });
}
