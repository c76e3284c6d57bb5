import { clamp, resampleStroke, seededRandom, strokeLength } from './brushHelpers';
import { SoundLengthSeconds, soundLengthOf, soundMaterialOf, soundMaterials } from './soundMaterials';
import type { SoundMaterial, SoundNote, SoundPhrase, StrokePoint, StrokeSample } from './types';

interface SoundStroke {
  readonly material: string;
  readonly seed: number;
  readonly startedAt: number;
  readonly points: readonly StrokePoint[];
}

/** Lane start times of sound strokes, keyed by the stroke's point list so they go with the stroke. */
const soundStarts = new WeakMap<readonly StrokePoint[], number>();

export function soundStartOf(stroke: SoundStroke): number {
  return soundStarts.get(stroke.points) ?? stroke.startedAt;
}

export function setSoundStart(stroke: SoundStroke, ms: number): void {
  soundStarts.set(stroke.points, ms);
}

const arpeggioSteps = [0, 2, 4, 2];
/** How far before the phrase's end the closing note starts, in its own durations. */
const endingLead: Readonly<Record<string, number>> = { pure: 1.6, hum: 1.6, pulse: 1.6, wood: 0.5 };
const toneMaterial = soundMaterials.get('sound-tone') as SoundMaterial;

function materialOf(stroke: SoundStroke): SoundMaterial {
  return soundMaterialOf(stroke.material) ?? toneMaterial;
}

export function soundNote(stroke: SoundStroke, sample: StrokeSample): SoundNote {
  const first = stroke.points[0] ?? sample;
  const m = materialOf(stroke);
  const offset = Math.floor(3 * seededRandom(stroke.seed)());
  const degree = m.kind === 'rhythm' ? -6 + Math.round(2 * sample.pressure) : offset + Math.round(clamp((first.y - sample.y) / 32, -5, 12));
  const duration = m.duration ?? { rhythm: 0.12, melody: 0.5, tone: 0.3 + 0.6 * (1 - clamp(sample.speed)) }[m.kind];
  return {
    x: sample.x,
    y: sample.y,
    bornAt: sample.time,
    degree: degree + (m.register ?? 0),
    level: 0.35 + 0.6 * clamp(sample.pressure),
    duration,
    pan: clamp((sample.x - first.x) / 260, -0.8, 0.8),
    angle: sample.angle,
    offset: 0,
  };
}

/** The looping phrase a sound stroke becomes. */
export function soundPhrase(stroke: SoundStroke): SoundPhrase {
  const m = materialOf(stroke);
  const last = stroke.points[stroke.points.length - 1];
  const seconds = last ? last.time / 1000 : 0;
  const squeeze = seconds > 7.5 ? 7.5 / seconds : 1;
  const spacing = Math.max(28, strokeLength(stroke) / 31);
  const samples = resampleStroke(stroke, () => spacing).slice(0, 32);
  const grid = m.grid ?? (m.kind === 'rhythm' ? 0.25 : 0.125);

  const byOffset = new Map<number, SoundNote>();
  for (const sample of samples) {
    const step = Math.round(((sample.time / 1000) * squeeze) / grid);
    if (m.beats && !m.beats.includes(((step % 16) + 16) % 16)) continue;
    const offset = (step + (step % 2 !== 0 ? (m.swing ?? 0) : 0)) * grid;
    byOffset.set(offset, { ...soundNote(stroke, sample), offset });
  }
  const sorted = [...byOffset.values()].sort((a, b) => a.offset - b.offset);
  const shaped = sorted.map((note, k) => {
    const lift = (m.arpeggio ? arpeggioSteps[k % 4] : 0) + (m.pattern ? m.pattern[k % m.pattern.length] : 0);
    const accent = m.accents ? m.accents[k % m.accents.length] : 1;
    return { ...note, degree: note.degree + lift, level: note.level * accent };
  });

  const duration = SoundLengthSeconds[soundLengthOf(stroke.material) ?? 'mid'];
  const lastOffset = shaped.length > 0 ? shaped[shaped.length - 1].offset : 0;
  const natural = Math.max(2, Math.ceil((lastOffset + 0.5) / 2) * 2);
  const period = Math.min(duration, natural);
  const notes = period < natural ? shaped.map((n) => ({ ...n, offset: (n.offset * period) / natural })) : shaped;
  const closing = notes[notes.length - 1];
  const ending = closing ? { ...closing, offset: Math.max(0, duration - closing.duration * (endingLead[m.voice] ?? 1)) } : null;
  return { kind: m.kind, notes, period, duration, ending };
}

/** The notes sounding in the window [from, to) of the looping phrase, at most its last second, by time. */
export function phraseNotesBetween(phrase: SoundPhrase, from: number, to: number): { note: SoundNote; at: number }[] {
  if (!Number.isFinite(from) || !Number.isFinite(to) || !(to > from)) return [];
  const start = Math.max(0, from, to - 1);
  const end = Math.min(to, phrase.duration);
  if (!(end > start) || !(phrase.period > 0)) return [];
  const found: { note: SoundNote; at: number }[] = [];
  for (let k = Math.floor(start / phrase.period); k <= Math.floor(end / phrase.period); k += 1) {
    for (const note of phrase.notes) {
      const at = k * phrase.period + note.offset;
      if (at >= start && at < end) found.push({ note, at });
    }
  }
  const { ending } = phrase;
  if (
    ending &&
    ending.offset >= start &&
    ending.offset < end &&
    !found.some(({ note, at }) => note.degree === ending.degree && Math.abs(at - ending.offset) < 0.001)
  ) {
    found.push({ note: ending, at: ending.offset });
  }
  return found.sort((a, b) => a.at - b.at);
}
