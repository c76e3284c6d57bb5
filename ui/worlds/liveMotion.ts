import { clamp } from '../document/brushHelpers';
import type { BrushEnvironment } from '../surface/brushView';
import { windStepAt } from '../surface/windField';
import type { LiveInstance } from './sceneTypes';
import type { WakeTraces } from './strokeWakes';

const turn = 6.2832;
/** A wake below this base answers: it turns on at the upper level and off below the lower one. */
const answering = { below: 0.6, on: 0.6, off: 0.5 };

/** What one scene update gives every live instance. */
export interface MotionFrame {
  readonly t: number;
  readonly frozen: boolean;
  readonly environment: BrushEnvironment | null;
  readonly unit: number;
  readonly width: number;
  readonly traces: WakeTraces;
  /** The strokes a wake reads changed since the last update. */
  readonly stirred: boolean;
}

/** Whether an instance changes with time (and not only with the strokes near it). */
export function moves(instance: LiveInstance): boolean {
  return instance.life !== undefined || instance.pulse > 0;
}

/**
 * Whether an instance moves, turns or fades by itself as time goes (a sway without amplitude only
 * leans in painted wind): such a node is drawn apart from the scenery that stands still.
 */
export function movesByItself(instance: Pick<LiveInstance, 'life' | 'pulse'>): boolean {
  const { life } = instance;
  if (instance.pulse > 0) return true;
  if (!life) return false;
  return Boolean(life.drift || life.rise || life.wander || life.orbit || life.spin || life.twinkle || (life.sway && life.sway.amp !== 0));
}

const wrap = (a: number) => Math.atan2(Math.sin(a), Math.cos(a));
const positiveMod = (a: number, m: number) => ((a % m) + m) % m;

/** Moves, turns and fades one live instance for a frame; returns whether it answers the painting. */
export function stepInstance(instance: LiveInstance, frame: MotionFrame): boolean {
  const { t, frozen, environment, unit, width } = frame;
  const { life, wake, phase } = instance;
  const r = frozen ? 0 : t;
  let x = instance.x;
  let y = instance.y;
  let rotation = instance.rotation;
  let p = 1;
  const airy = life?.drift !== undefined && life.drift.air !== false;
  // A part drawn with the still scenery leans in the wind's steps: each step packs its batch again.
  const windTime = movesByItself(instance) ? t : windStepAt(t);
  const wind = !frozen && environment && (life?.sway || airy) ? environment.wind(instance.x, instance.y, windTime) : null;
  if (life?.sway) {
    const { amp, rate } = life.sway;
    rotation += frozen ? 0 : Math.sin(r * rate + phase) * amp + (wind ? clamp(wind.x, -2, 2) * (life.sway.wind ?? 0.35) : 0);
  }
  if (life?.spin) rotation += r * life.spin.rate;
  if (life?.twinkle) {
    const { rate, phase: own } = life.twinkle;
    p *= frozen ? 0.75 : 0.55 + 0.35 * Math.sin(r * rate + (own !== undefined ? own * turn : phase));
  }
  if (life?.drift) {
    const { speed, start, at, span, margin } = life.drift;
    const m = margin !== undefined ? margin * unit : 0.6 * width;
    const length = span !== undefined ? span * unit : margin !== undefined ? width + 2 * m : 2.2 * width;
    const from = start !== undefined ? start * unit : at !== undefined ? at * length : instance.startX;
    x = positiveMod(from + speed * unit * r, length) - m;
    if (airy && wind) {
      x += 50 * wind.x;
      y = instance.y + 30 * wind.y;
    }
  }
  if (life?.rise) {
    const { height, rate, phase: own } = life.rise;
    const e = frozen ? 0.4 : positiveMod(r * rate + (own !== undefined ? own : phase / turn), 1);
    y = instance.y - e * height * unit;
    x = instance.x + Math.sin(7 * e + phase) * 2.2 * unit;
    p *= Math.sin(Math.PI * e);
  }
  if (life?.wander) {
    const { rx, ry, rate, phase: own } = life.wander;
    const a = (own !== undefined ? own * turn : phase) + r * rate;
    x = instance.x + (Math.sin(a) * rx + Math.sin(0.7 * a) * rx * 0.2) * unit;
    y = instance.y + Math.sin(1.3 * a) * ry * unit;
  }
  if (life?.orbit) {
    const { rx, ry, rate, phase: own, lean } = life.orbit;
    const a = (own !== undefined ? own * turn : phase) + r * rate;
    x = instance.x + Math.cos(a) * rx * unit;
    y = instance.y + Math.sin(a) * ry * unit;
    if (lean) rotation = instance.rotation + lean * wrap(Math.atan2(ry * Math.sin(a), rx * Math.cos(a)) + Math.PI / 2);
  }
  if (instance.pulse && !frozen) p *= 1 + 0.08 * Math.sin(r * instance.pulse + phase);
  if (wake) {
    if (frame.stirred || Number.isNaN(instance.stir)) {
      instance.stir = frame.traces.stir(instance.x, instance.y, wake.kinds, wake.reach * unit);
    }
    const level = clamp(wake.base + wake.gain * instance.stir);
    if (instance.lit) instance.lit.alpha = level;
    else p *= level;
    if (wake.base < answering.below && !wake.quiet) {
      instance.on = instance.on ? level >= answering.off : level >= answering.on;
    }
  }
  const { node } = instance;
  node.alpha = instance.base * p;
  node.rotation = rotation;
  if (life && (life.drift || life.rise || life.wander || life.orbit)) node.position.set(x, y);
  return instance.on;
}
