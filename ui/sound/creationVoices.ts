import type { PluckKind } from './voices';

const words = (text: string): readonly string[] => text.trim().split(/\s+/);

/** A part of a creation call: the engine's voices, a single pluck, a run of plucks, or sparkles. */
export type CreationPart = 'glide' | 'breath' | 'bell' | 'pluck' | 'run' | 'whoosh' | 'sparkles';

/** The voices of each living brush's creation call. */
// prettier-ignore
const figureVoices: readonly (readonly [parts: string, materials: string])[] = [
  ['bell sparkles', 'firefly embers ice wire ring diamond amethyst pyrite ripples marble obsidian quartz'],
  ['pluck sparkles', 'hummingbird crystals sand pebbles gravel snow twigs brambles cacti peridot flint'],
  ['run sparkles', 'hedgehog stream sparks sprouts gears key garnet bark granite slate'],
  ['breath bell', 'flowers bronzebell lantern anchor sapphire onyx ridge petals jade'],
  ['run whoosh', 'gust whirlwind grass bushes emerald trees birch willow palm'],
  ['breath run', 'turtle lake seaweed candelabra citrine hill banyan'],
  ['breath bell pluck', 'floating roses spot streetlamp ruby basalt'],
  ['pluck whoosh sparkles', 'mist torch dust dunes sandstone chalk'],
  ['run', 'planks ivy bamboo ferns coil chime'],
  ['bell pluck', 'koi seahorse butterfly irongate compass'],
  ['bell pluck sparkles', 'stone pond cliff seeds apple'],
  ['bell run', 'branch clay spring sunflowers topaz'],
  ['bell run sparkles', 'magical-creature vine chandelier maple cherry'],
  ['breath pluck', 'spiral mud log limestone baobab'],
  ['breath run sparkles', 'soil campfire sunbeam moonbeam moonwater'],
  ['pluck run', 'rabbit ladybird oillamp turquoise'],
  ['bell', 'lilies goldenarch strobe'],
  ['bell run whoosh', 'deer moth swan'],
  ['breath bell run', 'roots beacon mushrooms'],
  ['breath bell sparkles', 'lamp bulb lapis'],
  ['breath bell whoosh', 'twister cedar redwood'],
  ['glide breath', 'wolf whale owl'],
  ['pluck', 'rain chain stump'],
  ['pluck whoosh', 'breeze moss reeds'],
  ['run whoosh sparkles', 'jellyfish leaves acacia'],
  ['bell pluck whoosh', 'pumice oak'],
  ['breath pluck sparkles', 'driftwood boulder'],
  ['glide bell sparkles', 'flash glowstick'],
  ['glide run', 'fox bird'],
  ['glide sparkles', 'dragonfly opal'],
  ['pluck run whoosh', 'malachite waves'],
  ['bell whoosh', 'clouds'],
  ['bell whoosh sparkles', 'candle'],
  ['breath bell run sparkles', 'phoenix'],
  ['breath pluck run', 'bee'],
  ['breath pluck whoosh', 'pine'],
  ['breath run whoosh', 'gale'],
  ['breath whoosh', 'ocean'],
  ['breath whoosh sparkles', 'roaring'],
  ['glide bell', 'river'],
  ['glide bell run', 'frog'],
  ['glide breath bell pluck run sparkles', 'fish'],
  ['glide breath bell sparkles', 'neon'],
  ['glide breath run', 'aquamarine'],
  ['glide breath sparkles', 'dragon'],
  ['glide pluck', 'cat'],
  ['glide run whoosh', 'snail'],
  ['whoosh sparkles', 'waterfall'],
];

export const CreationVoices: ReadonlyMap<string, readonly CreationPart[]> = new Map(
  figureVoices.flatMap(([parts, materials]) => words(materials).map((id) => [id, words(parts) as CreationPart[]] as const)),
);

/** How a family of brushes sounds: where its line sits, its pluck, its air, its sparkle and its pace. */
export interface Character {
  /** The degree its line centres on. */
  readonly base: number;
  readonly kind: PluckKind;
  /** Centre of its whooshes in Hz. */
  readonly centre: number;
  /** Band of its sparkles in Hz. */
  readonly band: readonly [low: number, high: number];
  /** Seconds between the notes of its runs. */
  readonly gap: number;
  /** Its glides rise (1) or fall (-1). */
  readonly rise: 1 | -1;
}

// prettier-ignore
const characterRows: readonly (readonly [Character, string])[] = [
  [{ base: 3, kind: 'glass', centre: 650, band: [2500, 7000], gap: 0.07, rise: -1 },
    'river stream pond lake ocean waterfall spring mist ice snow moonwater waves ripples rain clouds'],
  [{ base: 5, kind: 'harp', centre: 1400, band: [3000, 8000], gap: 0.06, rise: 1 }, 'breeze gust gale whirlwind twister'],
  [{ base: 2, kind: 'wood', centre: 900, band: [2500, 6500], gap: 0.05, rise: 1 }, 'embers candle campfire roaring floating sparks'],
  [{ base: 7, kind: 'glass', centre: 2400, band: [6000, 12000], gap: 0.06, rise: 1 },
    'torch lamp oillamp bulb flash spot chandelier candelabra neon streetlamp beacon sunbeam moonbeam glowstick strobe'],
  [{ base: 5, kind: 'glass', centre: 1800, band: [5000, 11000], gap: 0.08, rise: -1 },
    'wire irongate bronzebell goldenarch lantern coil gears key anchor chime ring compass chain'],
  [{ base: 8, kind: 'glass', centre: 3000, band: [7000, 13000], gap: 0.05, rise: 1 },
    `diamond ruby emerald sapphire amethyst topaz opal garnet turquoise aquamarine citrine peridot onyx lapis
     malachite pyrite crystals spiral`],
  [{ base: 0, kind: 'wood', centre: 500, band: [2000, 5000], gap: 0.09, rise: -1 },
    'stone pebbles gravel boulder granite marble limestone sandstone slate basalt obsidian quartz flint chalk pumice jade'],
  [{ base: 1, kind: 'wood', centre: 700, band: [1800, 4500], gap: 0.08, rise: -1 }, 'soil clay mud sand dust cliff ridge hill dunes'],
  [{ base: 2, kind: 'wood', centre: 800, band: [2500, 6000], gap: 0.1, rise: -1 }, 'log stump driftwood twigs planks branch roots bark'],
  [{ base: 5, kind: 'harp', centre: 1600, band: [4000, 9000], gap: 0.08, rise: 1 },
    `vine flowers ivy moss grass reeds bamboo ferns roses lilies sunflowers sprouts bushes brambles cacti seaweed
     leaves petals seeds mushrooms`],
  [{ base: 3, kind: 'harp', centre: 1100, band: [3500, 8000], gap: 0.11, rise: 1 },
    'trees oak pine birch willow palm maple cherry apple cedar baobab acacia redwood banyan'],
  [{ base: 4, kind: 'harp', centre: 1000, band: [3500, 9000], gap: 0.07, rise: -1 }, 'fox deer rabbit wolf cat frog turtle hedgehog snail'],
  [{ base: 9, kind: 'glass', centre: 2600, band: [6000, 12000], gap: 0.045, rise: 1 },
    'bird owl swan hummingbird butterfly moth bee dragonfly firefly ladybird'],
  [{ base: 3, kind: 'glass', centre: 600, band: [3000, 8000], gap: 0.065, rise: 1 }, 'fish koi whale jellyfish seahorse'],
  [{ base: 6, kind: 'glass', centre: 1500, band: [4000, 11000], gap: 0.06, rise: 1 }, 'dragon phoenix magical-creature'],
];

export const Characters: ReadonlyMap<string, Character> = new Map(
  characterRows.flatMap(([character, materials]) => words(materials).map((id) => [id, character] as const)),
);
