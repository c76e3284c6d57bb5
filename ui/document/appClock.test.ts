import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppClock, isTimeZone } from './appClock';

afterEach(() => {
  AppClock.substitute(null);
  vi.restoreAllMocks();
});

describe('AppClock', () => {
  it('reads a substituted source', () => {
    AppClock.substitute({ now: () => Date.UTC(2024, 4, 1, 9, 30), zone: () => 'Europe/Paris' });
    expect(AppClock.now()).toBe(Date.UTC(2024, 4, 1, 9, 30));
    expect(AppClock.date().getTime()).toBe(AppClock.now());
    expect(AppClock.moment()).toEqual({ utc: '2024-05-01T09:30:00.000Z', zone: 'Europe/Paris' });
  });

  it('falls back to the system zone when the source has none, and to UTC for an unusable name', () => {
    AppClock.substitute({ now: () => 0 });
    expect(AppClock.zone()).toBe(Intl.DateTimeFormat().resolvedOptions().timeZone);
    for (const zone of ['Not/AZone', `Europe/${'x'.repeat(60)}`, '', '../etc']) {
      AppClock.substitute({ now: () => 0, zone: () => zone });
      expect(AppClock.zone()).toBe('UTC');
    }
  });

  it('falls back to UTC when the system zone is rejected', () => {
    vi.spyOn(Intl.DateTimeFormat.prototype, 'resolvedOptions').mockReturnValue({
      timeZone: 'Mars/Olympus_Mons',
    } as Intl.ResolvedDateTimeFormatOptions);
    expect(AppClock.zone()).toBe('UTC');
  });

  it('returns to the wall clock', () => {
    AppClock.substitute({ now: () => 5 });
    AppClock.substitute(null);
    expect(Math.abs(AppClock.now() - Date.now())).toBeLessThan(1000);
  });
});

describe('isTimeZone', () => {
  it.each([
    ['Europe/Paris', true],
    ['America/Argentina/Buenos_Aires', true],
    ['UTC', true],
    ['Etc/GMT+5', true],
    ['europe/paris', true],
    ['Europe/Nowhere', false],
    ['Europe//Paris', false],
    ['1Europe', false],
    [42, false],
    [null, false],
  ])('%s -> %s', (value, expected) => {
    expect(isTimeZone(value)).toBe(expected);
  });
});
