// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import type { BrushEnvironment } from '../surface/brushView';
import { drawingFingerprint, drawnNumbers } from './kit/drawingRecord';
import { graphicsUnder, waveStroke } from './first/testing';
import { brushRegistry } from './registry';

/** Wet ground and a wind that turns with world time: a view that reads either must keep updating. */
const weather: BrushEnvironment = {
  moisture: (x) => 0.3 + 0.2 * Math.sin(x / 50),
  wind: (x, _y, t) => ({ x: 30 * Math.sin(t * 1.7 + x / 90), y: 4 * Math.cos(t) }),
};
const frame = 40;
/** Long enough for every brush to have grown from the fixture stroke. */
const longest = 14000;

/**
 * What a fresh view draws on its first update under reduced motion: it cannot lean on having
 * drawn before, so a settled view that stopped drawing too soon differs from it.
 */
function freshNumbers(material: string, clock: number): number[] {
  const view = brushRegistry.get(material)!.view(waveStroke(material));
  view.environment?.(weather);
  view.update(clock, 50 + clock / 1000, true);
  const numbers = drawnNumbers(view.container);
  view.destroy();
  return numbers;
}

/** Equal within redraw steps of a hundredth (a gate that redraws in steps of a value). */
function sameNumbers(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((value, i) => Math.abs(value - b[i]) <= 0.01 || Object.is(value, b[i]));
}

/**
 * The clock of the first update after which the view says it is settled (null when it never
 * does), and whether its picture then stood through later frames and a long jump of both clocks.
 */
function settledClaim(material: string, reduced: boolean): { at: number | null; held: boolean } {
  const view = brushRegistry.get(material)!.view(waveStroke(material));
  view.environment?.(weather);
  try {
    for (let clock = 0; clock <= longest; clock += frame) {
      view.update(clock, 50 + clock / 1000, reduced);
      if (!view.settled) continue;
      const picture = drawingFingerprint(view.container);
      const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
      for (const later of [clock + frame, clock + 2 * frame, clock + 777, clock + 61000]) view.update(later, 50 + later / 1000, reduced);
      const held = drawingFingerprint(view.container) === picture && clears.every((c) => c.mock.calls.length === 0);
      return { at: clock, held: held && (!reduced || sameNumbers(drawnNumbers(view.container), freshNumbers(material, clock + 61000))) };
    }
    return { at: null, held: true };
  } finally {
    view.destroy();
  }
}

describe('a view that says it is settled', () => {
  const materials = [...brushRegistry.keys()].filter((id) => !id.startsWith('sound-') || id.endsWith('-short'));

  it.each(materials)('%s keeps its picture through later clocks, with and without reduced motion', (material) => {
    for (const reduced of [false, true]) {
      const claim = settledClaim(material, reduced);
      expect({ reduced, held: claim.held }).toEqual({ reduced, held: true });
    }
  });
});
