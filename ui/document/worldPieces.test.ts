import { readFileSync, readdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { PaintingEngine } from './paintingEngine';
import { writeWorldSteps, writeWorldText } from './worldFile';
import { worldPieces } from './worldPieces';

const fixtures = new URL('../../tests/fixtures/worlds/', import.meta.url);
const openable = readdirSync(fixtures).filter((name) => !name.startsWith('refused-') && !name.startsWith('bom-'));

/** A stroke of `count` points at full precision. */
const longStroke = (count: number, extra: Record<string, unknown> = {}) => ({
  material: 'breeze',
  seed: count,
  points: Array.from({ length: count }, (_, k) => ({
    x: 40 + k * 0.123456789012345,
    y: 40 + Math.sin(k) * 1.98765432109876,
    time: 16 * k,
    pressure: 0.5,
    speed: 0.3,
    distance: k * 4.123456789012345,
  })),
  ...extra,
});

describe('world pieces', () => {
  it.each([
    ['an empty record', {}],
    ['keys whose values JSON leaves out', { a: undefined, b: () => 1, c: Symbol('c'), d: 1 }],
    ['strokes with holes, undefined entries and long point lists', { strokes: [longStroke(2500), undefined, null, , longStroke(3)] }],
    ['a long stroke with keys after its points and one left out', { strokes: [longStroke(1001, { size: 2, opacity: undefined })] }],
    ['a stroke whose points are not a list', { strokes: [{ points: 'none' }, { points: { 0: 1 } }] }],
    ['texts outside the plain range', { world: 'é 世界 🌊 "\\\n\u2028', gift: { message: '\ud83c' }, strokes: [] }],
    ['numbers of every kind', { a: -0, b: 1e21, c: 5e-324, d: Number.NaN, e: Infinity, strokes: [{ points: [{ x: -0 }] }] }],
    ['a record that writes itself', { strokes: { toJSON: () => [1, 2] }, when: new Date(Date.UTC(2026, 0, 1)) }],
    ['strokes that are not a list', { strokes: 'many' }],
    ['a list in place of the file', [1, 2]],
    ['a stroke list with a record that writes itself', { strokes: [{ toJSON: () => 'stroke', points: Array(2000).fill(1) }] }],
  ])('joined, are the text JSON.stringify makes of %s', (_, value) => {
    expect([...worldPieces(value)].join('')).toBe(JSON.stringify(value));
  });

  it('end between values: a long stroke comes in several pieces', () => {
    const pieces = [...worldPieces({ strokes: [longStroke(3000)] })];
    expect(pieces.length).toBeGreaterThan(4);
    for (const piece of pieces) expect(piece.length).toBeLessThan(200_000);
  });
});

describe('writing a world in steps', () => {
  it.each(openable)('writes %s to the byte as JSON.stringify of the file, its bytes its UTF-8', (name) => {
    const body = JSON.parse(readFileSync(new URL(name, fixtures), 'utf8'));
    delete body.format;
    const written = writeWorldText(body);
    if (!written.ok) throw new Error(written.error);
    const whole = JSON.stringify({ format: 'ovla', ...body });
    expect(written.text).toBe(whole);
    expect(Buffer.from(written.bytes).equals(Buffer.from(whole, 'utf8'))).toBe(true);
  });

  it('writes a stamped document of long strokes and a gift with text beyond ASCII as JSON.stringify does, over many steps', () => {
    const doc = new PaintingEngine(1280, 772);
    const file = { format: 'ovla', ...doc.stamp({ engine: 'test', now: Date.UTC(2026, 0, 1), zone: 'UTC' }) };
    const body = { ...file, strokes: Array.from({ length: 40 }, (_, i) => longStroke(i === 3 ? 5000 : 700)), gift: { message: '给你 🌊' } };
    const steps = writeWorldSteps(body);
    let paused = 0;
    let step = steps.next();
    for (; !step.done; step = steps.next()) paused += 1;
    const written = step.value;
    if (!written.ok) throw new Error(written.error);
    expect(written.text).toBe(JSON.stringify(body));
    expect(Buffer.from(written.bytes).equals(Buffer.from(JSON.stringify(body), 'utf8'))).toBe(true);
    expect(paused).toBeGreaterThan(40 + 20);
  });
});
