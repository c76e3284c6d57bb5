import { describe, expect, it } from 'vitest';
import { WorldNavigation } from './worldNavigation';

describe('WorldNavigation world time', () => {
  it('stands still while paused and resumes where it stopped', () => {
    const nav = new WorldNavigation(1000);
    expect(nav.time(11_000)).toBe(10);
    nav.pause(11_000);
    expect(nav.time(13_000)).toBe(10);
    expect(nav.time(16_000)).toBe(10);
    nav.resume(16_000);
    expect(nav.time(16_500)).toBe(10.5);
  });

  it('adds up the lengths of all holds', () => {
    const nav = new WorldNavigation(0);
    nav.pause(1000);
    nav.resume(3000);
    nav.move(5000);
    nav.edit(8000);
    expect(nav.stoppedFor).toBe(5000);
    expect(nav.time(10_000)).toBe(5);
  });

  it('does not restart a hold that is already running', () => {
    const nav = new WorldNavigation(0);
    nav.pause(1000);
    nav.hold(2000);
    nav.move(3000);
    expect(nav.pausedAt).toBe(1000);
    nav.resume(4000);
    expect(nav.stoppedFor).toBe(3000);
  });

  it('goes back to rest on reset', () => {
    const nav = new WorldNavigation(0);
    nav.pause(1000);
    nav.move(1000);
    nav.drag(50, 1);
    nav.strokeTime(1, 1000, false);
    nav.reset(9000);
    expect(nav).toMatchObject({ paused: false, moving: false, editingPaused: false, panX: 0, stoppedFor: 0 });
    expect(nav.time(9500)).toBe(0.5);
    expect(nav.strokeTime(1, 9500, false)).toBe(9500);
  });
});

describe('WorldNavigation states', () => {
  // Each row: the operations from running, then the state they end in.
  const cases: [string, (nav: WorldNavigation) => void, { paused: boolean; editingPaused: boolean; moving: boolean }][] = [
    ['move', (n) => n.move(1), { paused: true, editingPaused: false, moving: true }],
    ['move, edit', (n) => (n.move(1), n.edit(2)), { paused: false, editingPaused: false, moving: false }],
    ['pause', (n) => n.pause(1), { paused: true, editingPaused: true, moving: false }],
    ['pause, resume', (n) => (n.pause(1), n.resume(2)), { paused: false, editingPaused: false, moving: false }],
    ['pause, move', (n) => (n.pause(1), n.move(2)), { paused: true, editingPaused: true, moving: true }],
    ['pause, move, edit', (n) => (n.pause(1), n.move(2), n.edit(3)), { paused: true, editingPaused: true, moving: false }],
    ['pause, move, resume', (n) => (n.pause(1), n.move(2), n.resume(3)), { paused: false, editingPaused: false, moving: false }],
    ['move, pause', (n) => (n.move(1), n.pause(2)), { paused: true, editingPaused: true, moving: true }],
  ];
  it.each(cases)('%s', (_name, run, state) => {
    const nav = new WorldNavigation(0);
    run(nav);
    expect({ paused: nav.paused, editingPaused: nav.editingPaused, moving: nav.moving }).toEqual(state);
  });
});

describe('WorldNavigation pan', () => {
  it('pans only in move mode, with a finite movement and a positive scale', () => {
    const nav = new WorldNavigation(0);
    nav.drag(10, 1);
    expect(nav.panX).toBe(0);
    nav.move(0);
    for (const [dx, scale] of [
      [Number.NaN, 1],
      [Infinity, 1],
      [10, 0],
      [10, -2],
      [10, Number.NaN],
    ])
      nav.drag(dx, scale);
    expect(nav.panX).toBe(0);
    nav.drag(30, 2);
    expect([nav.panX, nav.panned]).toEqual([15, true]);
    nav.centre();
    expect([nav.panX, nav.panned]).toEqual([0, false]);
  });

  it('re-centres on leaving move mode while running, and keeps the pan while the user paused', () => {
    const running = new WorldNavigation(0);
    running.move(0);
    running.drag(40, 1);
    running.edit(10);
    expect(running.panX).toBe(0);

    const paused = new WorldNavigation(0);
    paused.pause(0);
    paused.move(0);
    paused.drag(40, 1);
    paused.edit(10);
    expect(paused.panX).toBe(40);
    paused.resume(20);
    expect(paused.panX).toBe(0);
  });
});

describe('WorldNavigation stroke clocks', () => {
  it('freezes a known stroke during a hold and resumes it where it stopped', () => {
    const nav = new WorldNavigation(0);
    expect(nav.strokeTime(1, 1000, false)).toBe(1000);
    nav.pause(2000);
    expect(nav.strokeTime(1, 4000, false)).toBe(2000);
    expect(nav.strokeTime(1, 4000, true)).toBe(2000);
    nav.resume(5000);
    expect(nav.strokeTime(1, 5500, false)).toBe(2500);
  });

  it('freezes a stroke first seen while held at the time of that first call', () => {
    const nav = new WorldNavigation(0);
    nav.pause(1000);
    expect(nav.strokeTime(2, 3000, false)).toBe(3000);
    expect(nav.strokeTime(2, 7000, false)).toBe(3000);
    nav.resume(8000);
    expect(nav.strokeTime(2, 8000, false)).toBe(3000);
  });

  it('runs a live stroke drawn while held with the page clock', () => {
    const nav = new WorldNavigation(0);
    nav.pause(1000);
    expect(nav.strokeTime(3, 2000, true)).toBe(2000);
    expect(nav.strokeTime(3, 3000, true)).toBe(3000);
    nav.resume(4000);
    expect(nav.strokeTime(3, 4500, false)).toBe(4500);
  });

  it('forgets strokes that are not retained', () => {
    const nav = new WorldNavigation(0);
    nav.strokeTime(1, 0, false);
    nav.strokeTime(2, 0, false);
    nav.pause(1000);
    nav.resume(3000);
    nav.retain(new Set([1]));
    expect(nav.strokeTime(1, 4000, false)).toBe(2000);
    expect(nav.strokeTime(2, 4000, false)).toBe(4000);
  });
});
