// @vitest-environment happy-dom
import { Container, Graphics, type GraphicsContext } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { drawingFingerprint } from '../kit/drawingRecord';
import { graphicsUnder } from '../first/testing';
import { SparklePool } from './sparklePool';

/** One frame's glints: discs and crosses of a colour, a line. */
interface Glint {
  readonly kind: 'disc' | 'cross' | 'star' | 'line';
  readonly colour: number;
  readonly at: number;
}

function ask(pool: SparklePool, frame: readonly Glint[]): void {
  pool.begin();
  for (const { kind, colour, at } of frame) {
    if (kind === 'disc') pool.disc(at, 2 * at, 1 + at / 10, colour, 0.5);
    else if (kind === 'line') pool.line(at, 0, at + 4, 3, 1.4, colour, 0.4);
    else pool.cross(at, at, 3 + at / 10, colour, 0.8, kind === 'star');
  }
  pool.end();
}

const frames: Glint[][] = [
  [
    { kind: 'disc', colour: 0xffe28a, at: 1 },
    { kind: 'cross', colour: 0xffffff, at: 2 },
    { kind: 'disc', colour: 0xfff0b0, at: 3 },
  ],
  [
    { kind: 'disc', colour: 0xfff0b0, at: 4 },
    { kind: 'star', colour: 0xffffff, at: 5 },
    { kind: 'line', colour: 0xdbe8ff, at: 6 },
  ],
  [
    { kind: 'disc', colour: 0xfff0b0, at: 7 },
    { kind: 'disc', colour: 0xfff0b0, at: 8 },
    { kind: 'disc', colour: 0xffe28a, at: 9 },
    { kind: 'cross', colour: 0xffe28a, at: 10 },
  ],
  [],
  [{ kind: 'cross', colour: 0xffffff, at: 11 }],
];

describe('sparkle pool', () => {
  test('what the layer holds depends only on this frame, whatever came before', () => {
    const layer = new Container();
    const pool = new SparklePool(layer);
    frames.forEach((frame) => {
      ask(pool, frame);
      const fresh = new Container();
      ask(new SparklePool(fresh), frame);
      expect(drawingFingerprint(layer)).toBe(drawingFingerprint(fresh));
    });
  });

  test('a piece keeps the drawing it was made with when glints change colour from frame to frame', () => {
    const layer = new Container();
    const pool = new SparklePool(layer);
    const drawings = new Map<Graphics, GraphicsContext>();
    for (const frame of [...frames, ...frames.slice().reverse()]) {
      ask(pool, frame);
      for (const piece of graphicsUnder(layer)) {
        if (!drawings.has(piece)) drawings.set(piece, piece.context);
        expect(piece.context).toBe(drawings.get(piece));
      }
    }
    expect(drawings.size).toBeGreaterThan(0);
  });
});
