import { readFileSync, readdirSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { PaintingEngine } from './paintingEngine';
import { seededRandom } from './brushHelpers';
import type { PaintStyle } from './types';
import { readStroke, readWorld, worldVersion, writeWorldText } from './worldFile';
import { worldLimits } from './worldLimits';

const fixtures = new URL('../../tests/fixtures/worlds/', import.meta.url);
const fixture = (name: string) => readFileSync(new URL(name, fixtures), 'utf8');
const stamp = (doc: PaintingEngine) => doc.stamp({ engine: '0.0.1-alpha-3', now: Date.UTC(2024, 4, 1), zone: 'UTC' });

function paint(
  doc: PaintingEngine,
  material: string,
  options: { size?: number; opacity?: number; colour?: string; style?: PaintStyle } = {},
) {
  doc.begin({
    material,
    x: 10,
    y: 10,
    pressure: 0.5,
    startedAt: 0,
    seed: 5,
    colour: options.colour,
    paintStyle: options.style,
    size: options.size,
    opacity: options.opacity,
  });
  doc.append(40, 30, 0.7, 50);
  doc.end();
  return doc.strokes[doc.strokes.length - 1];
}

describe('version ladder', () => {
  it('writes the lowest version that holds the content, each rule raising it once', () => {
    const doc = new PaintingEngine(1280, 720);
    const first = paint(doc, 'vine');
    const versions = [worldVersion({ ...doc.frame, strokes: doc.strokes })];
    const steps: (() => void)[] = [
      () => doc.finish('gold', [first.id], ['hill']),
      () => doc.finish('rough', [first.id], []),
      () => doc.finish('colour-aabbcc', [], ['tree']),
      () => doc.finish('colour-aabbcc-pastel', [], ['tree']),
      () => {
        doc.scene = { seed: 1, sky: { base: '#000000' }, items: [] };
      },
      () => doc.erase([{ id: first.id, points: [{ x: 0.1, y: 0.1, rx: 0.05, ry: 0.05 }] }], []),
      () => paint(doc, 'oak', { size: 2 }),
      () => paint(doc, 'oak', { opacity: 0.5 }),
    ];
    for (const step of steps) {
      step();
      versions.push(doc.export().version as number);
    }
    expect(versions).toEqual([2, 2, 3, 4, 5, 6, 7, 8, 9]);
  });

  it('keeps whole texture and material finishes held as legacy finishes at version 2', () => {
    const doc = new PaintingEngine(1280, 720);
    const stroke = paint(doc, 'vine');
    doc.finish('gold', [stroke.id], ['hill']);
    doc.finish('rough', [], ['cliff']);
    expect(doc.strokes[0].finish).toBe('gold');
    expect(doc.export().version).toBe(2);
  });
});

describe('fixtures', () => {
  const names = readdirSync(fixtures).filter((n) => n.endsWith('.ovla'));

  it.each(names.filter((n) => n.startsWith('refused-')))('refuses %s', (name) => {
    expect(readWorld(fixture(name), 0)).toBeNull();
    expect(new PaintingEngine(100, 100).restore(fixture(name), 0)).toBe(false);
  });

  it.each(names.filter((n) => /^v[2-9]-/.test(n)))('reads %s and writes it back at its version', (name) => {
    const text = fixture(name);
    const doc = new PaintingEngine(100, 100);
    expect(doc.restore(text, 0)).toBe(true);
    expect(doc.export().version).toBe(JSON.parse(text).version);
    expect(doc.worldId).toBe('5f0c2a7e-3b1d-4c8e-9a6f-2d4b8e1c7a90');
  });

  it('opens version 1 strokes as vine', () => {
    const read = readWorld(fixture('v1-river.ovla'), 0);
    expect(read?.strokes.map((s) => s.material)).toEqual(['vine']);
    expect(read?.envelope).toEqual({ worked: 0 });
  });

  it('ignores a leading byte-order mark', () => {
    expect(readWorld(fixture('bom-v2.ovla'), 0)).toEqual(readWorld(fixture('v2-vines.ovla'), 0));
  });

  it('reads the gift and notes of a file and opens strokes fully grown', () => {
    const read = readWorld(fixture('v9-opacity.ovla'), 10_000);
    expect(read?.envelope).toMatchObject({ worked: 61000, zone: 'Europe/Paris', gift: { from: 'ann', message: 'For your desert' } });
    expect(read?.strokes[0].startedAt).toBe(10_000 - 16 - 2000);
  });
});

describe('reading', () => {
  const base = { version: 9, width: 10, height: 10, world: 'reef', strokes: [] };
  const point = { x: 0, y: 0, time: 0, pressure: 0.5, speed: 0, distance: 0 };

  it.each([
    ['a missing size', { ...base, width: undefined }],
    ['a zero height', { ...base, height: 0 }],
    ['an infinite width', { ...base, width: 1e400 }],
    ['version 10', { ...base, version: 10 }],
    ['version 2.5', { ...base, version: 2.5 }],
    ['strokes not a list', { ...base, strokes: {} }],
    ['surfaces as a list', { ...base, surfaces: [] }],
    ['a surfaces key of 65 characters', { ...base, surfaces: { ['x'.repeat(65)]: {} } }],
    ['a scenery erase below version 7', { ...base, version: 6, scenery: { a: 'erase' } }],
    ['an erasure surface below version 7', { ...base, version: 6, surfaces: { a: { erasure: { base: 'erase' } } } }],
    ['an unknown material', { ...base, strokes: [{ material: 'nope', seed: 1, points: [point] }] }],
    ['a stroke without points', { ...base, strokes: [{ material: 'vine', seed: 1, points: [] }] }],
    ['a recipe of 2', { ...base, strokes: [{ material: 'vine', seed: 1, recipe: 2, points: [point] }] }],
    ['a seed past 32 bits', { ...base, strokes: [{ material: 'vine', seed: 2 ** 32, points: [point] }] }],
    ['unparsable text', '{"version":'],
  ])('refuses %s', (_name, file) => {
    expect(readWorld(file, 0)).toBeNull();
  });

  it('repairs what it tolerates', () => {
    const read = readWorld(
      {
        ...base,
        world: 'atlantis',
        mood: 'natural',
        created: 'never',
        scenery: { ok: 'gold', bad: 'nope', ['k'.repeat(65)]: 'gold' },
        strokes: [{ material: 'colour', seed: 1, points: [point], finish: 'nope', surface: { texture: { base: 'rough' } } }],
      },
      0,
    );
    expect(read?.frame).toMatchObject({ world: 'blank', mood: null, scenery: { ok: 'gold' } });
    expect(read?.envelope.created).toBeUndefined();
    expect(read?.strokes[0].surface).toEqual({ colour: { base: 'colour-5d8fce' }, texture: { base: 'rough' } });
    expect(read?.strokes[0].finish).toBeUndefined();
  });

  it('keeps the colour of a colour stroke held as its legacy finish', () => {
    const stroke = readStroke({ material: 'colour', seed: 1, points: [point], finish: 'colour-112233' }, 4, 0);
    expect(stroke?.surface).toBeUndefined();
    expect(stroke?.finish).toBe('colour-112233');
  });

  it('reads a file of an absurd size', () => {
    expect(readWorld({ ...base, width: 1e300, height: 1e-300 }, 0)?.frame).toMatchObject({ width: 1e300, height: 1e-300 });
  });

  it('reads a format key of any value and ignores contributors', () => {
    expect(readWorld({ ...base, format: 'other', contributors: 5 }, 0)).not.toBeNull();
  });
});

describe('writing', () => {
  it('writes keys in order, numbers in shortest form, and reads its own text back', () => {
    const doc = new PaintingEngine(1280.5, 720);
    paint(doc, 'colour', { colour: '#123456', style: 'glossy' });
    doc.setMood('dusk');
    const result = writeWorldText(stamp(doc));
    expect(result.ok).toBe(true);
    const text = result.ok ? result.text : '';
    expect(Object.keys(JSON.parse(text))).toEqual([
      'format',
      'version',
      'width',
      'height',
      'world',
      'strokes',
      'mood',
      'engine',
      'id',
      'created',
      'saved',
      'zone',
      'worked',
    ]);
    expect(Object.keys(JSON.parse(text).strokes[0])).toEqual(['material', 'seed', 'points', 'surface']);
    expect(text).toContain('"width":1280.5');
  });

  it('reports a body that would not open instead of handing it out', () => {
    const doc = new PaintingEngine(100, 100);
    const body = { ...stamp(doc), width: Number.NaN };
    expect(writeWorldText(body)).toEqual({ ok: false, error: 'The world could not be written: it would not open again.' });
  });

  it('refuses a body past the world limits, as the reader would', () => {
    const doc = new PaintingEngine(100, 100);
    paint(doc, 'vine');
    const good = stamp(doc) as Record<string, any>;
    const many = { ...good, strokes: Array.from({ length: worldLimits.strokes + 1 }, () => good.strokes[0]) };
    expect(readWorld(JSON.stringify({ format: 'ovla', ...many }), 0)).toBeNull();
    expect(writeWorldText(many).ok).toBe(false);
    expect(writeWorldText({ ...good, strokes: many.strokes.slice(1) }).ok).toBe(true);
  });

  it('checks each stroke as the reader would, agreeing with a full read-back on damaged bodies', () => {
    const r = seededRandom(4242);
    const doc = new PaintingEngine(640, 480);
    paint(doc, 'colour', { colour: '#123456', style: 'glossy' });
    paint(doc, 'oak', { size: 1.5, opacity: 0.25 });
    const koi = paint(doc, 'koi');
    doc.paintFinish('erase', [{ id: koi.id, points: [{ x: 0.5, y: 0.5, rx: 0.2, ry: 0.2 }] }], []);
    const good = stamp(doc);
    const atoms = [undefined, null, -1, 0, 0.5, 2, 1e9, 2 ** 32, Number.NaN, Infinity, 'vine', 'erase', 'gold', [], {}, true];
    const pick = <T>(list: readonly T[]) => list[Math.floor(r() * list.length)];
    type Loose = Record<string, any>;
    const strokeOf = (f: Loose): Loose =>
      pick(f.strokes.filter((s: unknown) => s && typeof s === 'object' && Array.isArray((s as Loose).points)));
    const damages: ((file: Loose) => void)[] = [
      (f) => (f.version = pick([1, 2, 6, 7, 8, 9, 10, '9'])),
      (f) => (strokeOf(f)[pick(['material', 'seed', 'size', 'opacity', 'finish', 'recipe', 'surface', 'points'])] = pick(atoms)),
      (f) => (pick(strokeOf(f).points as Loose[])[pick(['x', 'y', 'time', 'pressure', 'speed', 'distance'])] = pick(atoms)),
      (f) => strokeOf(f).points.reverse(),
      (f) => (f.strokes[f.strokes.length + 1] = f.strokes[0]), // a hole, which JSON writes as null
      (f) => (strokeOf(f).points.length += 1),
      (f) => (f[pick(['width', 'height', 'world', 'mood', 'scenery', 'surfaces', 'scene', 'zone', 'worked'])] = pick(atoms)),
    ];
    let refused = 0;
    for (let i = 0; i < 3000; i += 1) {
      const file = structuredClone(good);
      for (let n = 1 + Math.floor(r() * 2); n > 0; n -= 1) pick(damages)(file);
      const written = writeWorldText(file);
      const opens = readWorld(JSON.stringify({ format: 'ovla', ...file }), 0) !== null;
      expect(written.ok, JSON.stringify(file)).toBe(opens);
      if (written.ok) expect(readWorld(written.text, 0)).not.toBeNull();
      else refused += 1;
    }
    expect(refused).toBeGreaterThan(500);
  });

  it('writes a world that is still being painted as it was at the time', () => {
    const doc = new PaintingEngine(100, 100);
    doc.begin({ material: 'vine', x: 10, y: 10, pressure: 0.5, startedAt: 0, seed: 5 });
    const body = doc.export(true);
    doc.append(60, 60, 0.5, 40);
    expect((body.strokes as { points: unknown[] }[])[0].points).toHaveLength(1);
  });

  it('replays strokes identically after a round trip', () => {
    const doc = new PaintingEngine(1280, 720);
    paint(doc, 'oak', { size: 1.5, opacity: 0.25 });
    const stroke = paint(doc, 'koi');
    doc.paintFinish('silver', [{ id: stroke.id, points: [{ x: 0.25, y: 0.5, rx: 0.1, ry: 0.3 }] }], []);
    const text = JSON.stringify(doc.export());
    const read = readWorld(text, 0);
    expect(read?.strokes.map(({ startedAt: _s, ...rest }) => rest)).toEqual(
      doc.strokes.map(({ id: _i, author: _a, serial: _n, startedAt: _s, ...rest }) => rest),
    );
    expect(JSON.stringify(new PaintingEngine(1, 1).restore(text, 0) && doc.export())).toBe(text);
  });

  it('round-trips 10,000 strokes', () => {
    const r = seededRandom(77);
    const doc = new PaintingEngine(1280, 720);
    for (let i = 0; i < 10_000; i += 1) {
      const [x, y] = [r() * 1280, r() * 720];
      doc.begin({ material: i % 2 ? 'vine' : 'river', x, y, pressure: r(), startedAt: 0, seed: i });
      doc.append(x + 3 + r() * 20, y + r() * 20, r(), 30);
      doc.end();
    }
    const text = JSON.stringify(doc.export());
    const copy = new PaintingEngine(1, 1);
    expect(copy.restore(text, 0)).toBe(true);
    expect(copy.strokes).toHaveLength(10_000);
    expect(JSON.stringify(copy.export())).toBe(text);
  });
});
