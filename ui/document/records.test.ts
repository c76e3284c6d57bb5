import { describe, expect, it } from 'vitest';
import { colourFinishId, finishColour, finishPaintStyle } from './colours';
import { readPoints } from './strokePoints';
import { readGift, readWorldNotes } from './worldNotes';
import { WorkTimer } from './workTimer';

const point = (time: number, distance: number, extra: object = {}) => ({ x: 1, y: 2, time, pressure: 0.5, speed: 0.5, distance, ...extra });
const gift = { from: 'ana', to: 'ben.k', sentAt: '2024-05-01T09:30:00.000Z', message: 'For you' };

describe('readGift', () => {
  it.each([
    ['a message of 500 characters', { ...gift, message: 'm'.repeat(500) }, true],
    ['a message of 501 characters', { ...gift, message: 'm'.repeat(501) }, false],
    ['a message of spaces', { ...gift, message: '   ' }, false],
    ['a bad user id', { ...gift, from: 'a b' }, false],
    ['an unreadable date', { ...gift, sentAt: 'yesterday' }, false],
    ['a list', [gift], false],
  ])('%s: %s', (_name, value, accepted) => {
    expect(readGift(value) !== undefined).toBe(accepted);
  });

  it('copies only its fields', () => {
    expect(readGift({ ...gift, extra: 1 })).toEqual(gift);
  });
});

describe('readWorldNotes', () => {
  it('keeps each valid field alone and lower-cases the id', () => {
    expect(
      readWorldNotes({
        id: 'ABCDEF01-2345-6789-ABCD-EF0123456789',
        created: '2024-05-01T09:30:00.000Z',
        saved: 'not a date',
        zone: 'Europe/Paris',
        worked: 90.4,
        preview: 'data:image/jpeg;base64,AAAA',
        gift: { ...gift, message: '' },
        extra: 1,
      }),
    ).toEqual({
      id: 'abcdef01-2345-6789-abcd-ef0123456789',
      created: '2024-05-01T09:30:00.000Z',
      zone: 'Europe/Paris',
      worked: 90,
      preview: 'data:image/jpeg;base64,AAAA',
    });
  });

  it.each([null, 'text', 7, []])('gives empty notes for %s', (value) => {
    expect(readWorldNotes(value)).toEqual({});
  });

  it('drops out-of-range work and oversized previews', () => {
    expect(readWorldNotes({ worked: -1 })).toEqual({});
    expect(readWorldNotes({ worked: 3_153_600_000_001 })).toEqual({});
    expect(readWorldNotes({ preview: `data:image/jpeg;base64,${'A'.repeat(80_000)}` })).toEqual({});
    expect(readWorldNotes({ zone: 'Mars/Base' })).toEqual({});
  });
});

describe('readPoints', () => {
  it.each([
    ['an empty list', [], true],
    ['points in order', [point(0, 0), point(0, 0), point(5, 3)], true],
    ['time running back', [point(5, 0), point(4, 1)], false],
    ['distance running back', [point(0, 5), point(1, 4)], false],
    ['a pressure of 1.01', [point(0, 0, { pressure: 1.01 })], false],
    ['a negative speed', [point(0, 0, { speed: -0.1 })], false],
    ['an infinite x', [point(0, 0, { x: Infinity })], false],
    ['a missing field', [{ x: 0, y: 0, time: 0, pressure: 0, speed: 0 }], false],
    ['a text number', [point(0, 0, { y: '2' })], false],
    ['a negative time', [point(-1, 0)], false],
    ['not a list', { 0: point(0, 0) }, false],
  ])('%s: %s', (_name, value, accepted) => {
    expect(readPoints(value) !== null).toBe(accepted);
  });

  it('bounds the first point by the given last point and copies six fields', () => {
    expect(readPoints([point(9, 9)], { time: 10, distance: 0 })).toBeNull();
    expect(readPoints([point(10, 9, { extra: 1 })], { time: 10, distance: 9 })).toEqual([point(10, 9)]);
  });
});

describe('WorkTimer', () => {
  it('counts gaps up to two minutes and never runs backwards', () => {
    const timer = new WorkTimer();
    timer.touch(1000);
    timer.touch(1000 + 10 * 60_000);
    expect(timer.total).toBe(120_000);
    timer.touch(1000);
    timer.touch(31_000);
    timer.touch(Number.NaN);
    expect(timer.total).toBe(150_000);
    timer.reset(5);
    timer.touch(100);
    expect([timer.total, timer.last]).toEqual([5, 100]);
  });
});

describe('colour finishes', () => {
  it('builds and reads colour finish ids', () => {
    expect(colourFinishId('#A1B2C3')).toBe('colour-a1b2c3');
    expect(colourFinishId('#a1b2c3', 'pastel')).toBe('colour-a1b2c3-pastel');
    expect(finishColour('colour-a1b2c3-pastel')).toBe('#a1b2c3');
    expect(finishPaintStyle('colour-a1b2c3-pastel')).toBe('pastel');
    expect(finishPaintStyle('colour-a1b2c3')).toBe('matte');
  });
});
