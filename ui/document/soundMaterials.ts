import type { SoundKind, SoundLength, SoundMaterial } from './types';

export const SoundLengths: readonly SoundLength[] = ['short', 'mid', 'long'];

/** How long a phrase plays, in seconds. */
export const SoundLengthSeconds: Readonly<Record<SoundLength, number>> = { short: 5, mid: 10, long: 15 };

type Row = readonly [id: string, kind: SoundKind, voice: string, colour: string, extra?: Omit<SoundMaterial, 'kind' | 'voice' | 'colour'>];

const rows: readonly Row[] = [
  ['sound-tone', 'tone', 'pure', '#bca8ed'],
  ['sound-melody', 'melody', 'harp', '#e4be73'],
  ['sound-rhythm', 'rhythm', 'wood', '#e895b2'],
  ['sound-warm', 'tone', 'harp', '#e7b895', { register: -3, duration: 0.9 }],
  ['sound-glass', 'tone', 'glass', '#9edce8', { duration: 1.2 }],
  ['sound-hum', 'tone', 'hum', '#aab5e8', { register: -5, duration: 1.1 }],
  ['sound-bells', 'melody', 'bell', '#f0d88a', { duration: 0.9 }],
  ['sound-musicbox', 'melody', 'glass', '#e5b4dc', { register: 5, duration: 0.45 }],
  ['sound-arpeggio', 'melody', 'harp', '#a2d5bf', { duration: 0.35, grid: 0.125, arpeggio: true }],
  ['sound-pulse', 'rhythm', 'pulse', '#d8a38a', { register: -5, duration: 0.18 }],
  ['sound-ticks', 'rhythm', 'wood', '#e3d3a5', { register: 10, duration: 0.055, grid: 0.125 }],
  ['sound-shuffle', 'rhythm', 'wood', '#c5b2e8', { register: 2, duration: 0.09, grid: 0.25, swing: 1 / 3 }],
  ['sound-flute', 'tone', 'flute', '#a9d8cf', { register: 2, duration: 0.85 }],
  ['sound-reed', 'tone', 'reed', '#c4cd91', { register: -1, duration: 0.65 }],
  ['sound-brass', 'tone', 'brass', '#e1bb6d', { duration: 0.7 }],
  ['sound-strings', 'tone', 'strings', '#d3b1a0', { duration: 1.2 }],
  ['sound-organ', 'tone', 'organ', '#b7bedb', { register: -2, duration: 1 }],
  ['sound-choir', 'tone', 'choir', '#d7c8ed', { duration: 1.4 }],
  ['sound-crystal', 'tone', 'crystal', '#ade5ed', { register: 3, duration: 1.3 }],
  ['sound-electric', 'tone', 'electric', '#aecbfa', { duration: 0.6 }],
  ['sound-lullaby', 'melody', 'flute', '#c9c2ec', { duration: 0.8, grid: 0.25, pattern: [0, 2, 1, 0, -1, 1, 0, -2] }],
  ['sound-ascending', 'melody', 'harp', '#c8df9c', { duration: 0.32, pattern: [0, 1, 2, 3, 4, 5] }],
  ['sound-descending', 'melody', 'glass', '#9fcde4', { duration: 0.55, pattern: [5, 4, 3, 2, 1, 0] }],
  ['sound-pendulum', 'melody', 'bell', '#e9c994', { duration: 0.7, grid: 0.25, pattern: [0, 3, 0, 4] }],
  ['sound-spiral', 'melody', 'reed', '#bed5a2', { duration: 0.4, pattern: [0, 2, 4, 6, 4, 2] }],
  ['sound-starlight', 'melody', 'crystal', '#c5d8f4', { duration: 1.1, grid: 0.25, pattern: [5, 0, 7, 2, 9, 4] }],
  ['sound-echo', 'melody', 'harp', '#c8bde4', { duration: 0.4, grid: 0.25, pattern: [0, 0, 2, 2, 4, 4], accents: [1, 0.4] }],
  ['sound-ostinato', 'melody', 'electric', '#dfb4c7', { duration: 0.3, pattern: [0, 2, 1, 2] }],
  ['sound-kick', 'rhythm', 'kick', '#c8a28a', { duration: 0.25, grid: 0.5 }],
  ['sound-snare', 'rhythm', 'snare', '#e0baae', { duration: 0.18, grid: 0.25 }],
  ['sound-hat', 'rhythm', 'hat', '#d7d3a6', { duration: 0.08, grid: 0.125 }],
  ['sound-clap', 'rhythm', 'clap', '#e7b9a1', { duration: 0.13, grid: 0.5 }],
  ['sound-shaker', 'rhythm', 'shaker', '#d4c3a0', { duration: 0.12, grid: 0.125, swing: 0.2 }],
  ['sound-tom', 'rhythm', 'tom', '#bea3d0', { duration: 0.35, grid: 0.25, pattern: [0, -2, 1, -1] }],
  ['sound-waltz', 'rhythm', 'wood', '#d6b4c4', { duration: 0.16, grid: 0.25, pattern: [-3, 0, 2], accents: [1, 0.45, 0.55] }],
  ['sound-clave', 'rhythm', 'wood', '#c8b487', { duration: 0.14, grid: 0.125, beats: [0, 3, 6, 10, 12] }],
];

/** The 36 sound brushes by base id. */
export const soundMaterials: ReadonlyMap<string, SoundMaterial> = new Map(
  rows.map(([id, kind, voice, colour, extra]) => [id, { kind, voice, colour, ...extra }]),
);

export const soundBaseIds: readonly string[] = rows.map(([id]) => id);

/** The 108 sound ids: the base ids, then each base id's short and long forms. */
export const SoundIds: readonly string[] = [...soundBaseIds, ...soundBaseIds.flatMap((id) => [`${id}-short`, `${id}-long`])];

const lengthOfId: ReadonlyMap<string, SoundLength> = new Map(
  soundBaseIds.flatMap((id) => SoundLengths.map((length) => [soundIdFor(id, length), length] as const)),
);

export function soundIdFor(baseId: string, length: SoundLength): string {
  return length === 'mid' ? baseId : `${baseId}-${length}`;
}

export function soundLengthOf(id: string): SoundLength | undefined {
  return lengthOfId.get(id);
}

export function soundBaseOf(id: string): string | undefined {
  const length = lengthOfId.get(id);
  if (length === undefined) return undefined;
  return length === 'mid' ? id : id.slice(0, -(length.length + 1));
}

export function soundMaterialOf(id: string): SoundMaterial | undefined {
  const base = soundBaseOf(id);
  return base === undefined ? undefined : soundMaterials.get(base);
}

/** The kind of a sound id; the test for a sound stroke. */
export function soundKindOf(id: string): SoundKind | undefined {
  return soundMaterialOf(id)?.kind;
}
