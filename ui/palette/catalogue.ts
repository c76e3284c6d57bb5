import { colourFinishId, paletteColours } from '../document/colours';
import { SoundLengths, soundIdFor } from '../document/soundMaterials';
import type { SoundLength } from '../document/types';
import { translateInContext } from '../common/i18n';

/** One pickable entry of a palette category; exactly one of brush, world, finish, mood is set. */
export interface PaletteChoice {
  readonly id: string;
  readonly label: string;
  readonly glyph: string;
  readonly brush?: string;
  readonly world?: string;
  readonly finish?: string;
  readonly mood?: string;
  readonly soundLength?: SoundLength;
}

export type PaletteGroup = 'world' | 'brushes' | 'text' | 'sounds' | 'colour' | 'texture' | 'material' | 'mood' | 'effect';

export interface PaletteCategory {
  readonly id: string;
  readonly label: string;
  /** `#` and six hexadecimal digits: the strip button's and the tray glyphs' colour. */
  readonly color: string;
  readonly glyph: string;
  readonly group: PaletteGroup;
  readonly choices: readonly PaletteChoice[];
  readonly subcategories?: readonly PaletteCategory[];
}

/** One choice record; the targets left undefined are left out. */
export function makeChoice({ id, label, glyph, brush, world, finish, mood }: Omit<PaletteChoice, 'soundLength'>): PaletteChoice {
  return {
    id,
    label,
    glyph,
    ...(brush !== undefined && { brush }),
    ...(world !== undefined && { world }),
    ...(finish !== undefined && { finish }),
    ...(mood !== undefined && { mood }),
  };
}

type Target = 'brush' | 'world' | 'finish' | 'mood';
/** A choice row: id, label, then the glyph and the target id where they differ from the id. */
type Row = readonly [id: string, label: string, glyph?: string, target?: string];

function choices(target: Target, rows: readonly Row[]): PaletteChoice[] {
  return rows.map(([id, label, glyph = id, to = id]) => makeChoice({ id, label, glyph, [target]: to }));
}

function category(id: string, label: string, color: string, group: PaletteGroup, list: readonly PaletteChoice[]): PaletteCategory {
  return { id, label, color, glyph: `cat-${id}`, group, choices: list };
}

const worlds: Row[] = [
  ['blank', 'Blank'],
  ['island', 'Floating Island'],
  ['valley', 'Valley'],
  ['night', 'Starfield'],
  ['planet', 'Tiny planet'],
  ['dreamscape', 'Dreamscape'],
  ['dawn', 'Orchard', 'orchard'],
  ['dusk', 'Harbour', 'harbour'],
  ['cavern', 'Cavern'],
  ['reef', 'Reef'],
  ['desert', 'Desert'],
  ['tundra', 'Tundra'],
  ['mountains', 'Mountains'],
  ['meadow', 'Meadow'],
];

const grounds: Row[] = [
  ['soil', 'Soil'],
  ['sand', 'Sand'],
  ['clay', 'Clay'],
  ['mud', 'Mud'],
  ['dust', 'Dust'],
  ['cliff', 'Cliff'],
  ['ridge', 'Ridge'],
  ['hill', 'Hill'],
  ['dunes', 'Dunes'],
];

const waters: Row[] = [
  ['river', 'River'],
  ['stream', 'Stream'],
  ['pond', 'Pond'],
  ['lake', 'Lake'],
  ['ocean', 'Ocean'],
  ['waterfall', 'Fall'],
  ['spring', 'Spring', 'spring-water'],
  ['waves', 'Waves'],
  ['ripples', 'Ripples'],
  ['rain', 'Rain'],
  ['mist', 'Mist'],
  ['ice', 'Ice'],
  ['snow', 'Snow'],
];

const winds: Row[] = [
  ['breeze', 'Breeze'],
  ['gust', 'Gust'],
  ['gale', 'Gale'],
  ['whirlwind', 'Whirl'],
  ['twister', 'Twister'],
];

const fires: Row[] = [
  ['candle', 'Candle flame'],
  ['campfire', 'Camp'],
  ['embers', 'Embers'],
  ['roaring', 'Roaring'],
  ['floating', 'Floating flame'],
  ['sparks', 'Sparks'],
];

/** `lt-` lights set the brush named without the prefix and hyphens. */
const lights: Row[] = [
  ['torch', 'Torch'],
  ...(
    [
      ['lamp', 'Lamp'],
      ['oil-lamp', 'Oil lamp'],
      ['bulb', 'Bulb'],
      ['flash', 'Flash'],
      ['spot', 'Spot'],
      ['chandelier', 'Chandelier'],
      ['candelabra', 'Candelabra'],
      ['neon', 'Neon'],
      ['street-lamp', 'Street lamp'],
      ['beacon', 'Beacon'],
      ['sunbeam', 'Sunbeam'],
      ['moonbeam', 'Moonbeam'],
      ['glow-stick', 'Glow stick'],
      ['strobe', 'Strobe'],
    ] as const
  ).map(([name, label]): Row => [`lt-${name}`, label, `lt-${name}`, name.replaceAll('-', '')]),
  ['lt-lantern', 'Lantern', 'lantern', 'lantern'],
];

const woods: Row[] = [
  ['log', 'Log'],
  ['stump', 'Stump'],
  ['driftwood', 'Drift'],
  ['bark', 'Bark'],
  ['twigs', 'Twigs'],
  ['planks', 'Planks'],
];

const metals: Row[] = [
  ['iron-gate', 'Iron gate', 'iron-gate', 'irongate'],
  ['bronze-bell', 'Bronze bell', 'bronze-bell', 'bronzebell'],
  ['copper-spiral', 'Copper spiral', 'copper-spiral', 'spiral'],
  ['silver-chain', 'Silver chain', 'silver-chain', 'chain'],
  ['golden-arch', 'Golden arch', 'golden-arch', 'goldenarch'],
  ['lantern', 'Lantern'],
  ['wire', 'Wire'],
  ['coil', 'Coil'],
  ['gears', 'Gears'],
  ['key', 'Key'],
  ['anchor', 'Anchor'],
  ['chime', 'Chime'],
  ['ring', 'Ring'],
  ['compass', 'Compass'],
];

/** Named stones: id `{name}-stone`, glyph `stone-{name}`, brush `{name}`. */
const namedStones = 'granite marble limestone sandstone slate basalt obsidian quartz flint chalk pumice jade';
const stones: Row[] = [
  ['boulder', 'Boulder'],
  ['stone', 'Flag'],
  ['pebbles', 'Pebbles'],
  ['gravel', 'Gravel'],
  ...namedStones.split(' ').map((name): Row => [`${name}-stone`, capitalised(name), `stone-${name}`, name]),
];

/** Minerals: id `{name}-mineral`, glyph `gem-{name}`, brush `{name}`. */
const minerals: Row[] = [
  'diamond',
  'ruby',
  'emerald',
  'sapphire',
  'amethyst',
  'topaz',
  'opal',
  'garnet',
  'turquoise',
  'aquamarine',
  'citrine',
  'peridot',
  'onyx',
  'lapis',
  'malachite',
  'pyrite',
].map((name): Row => [`${name}-mineral`, name === 'lapis' ? 'Lapis lazuli' : capitalised(name), `gem-${name}`, name]);

const plants: Row[] = labelled(
  'vine ivy moss grass reeds bamboo ferns flowers roses lilies sunflowers sprouts bushes brambles cacti seaweed roots branch leaves petals seeds mushrooms',
);

const trees: Row[] = [
  ...labelled('trees oak pine birch willow palm'),
  ...labelled('maple cherry apple cedar baobab acacia redwood banyan').map(([id, label]): Row => [id, label, `tree-${id}`]),
];

const animals: Row[] = [
  ...labelled(
    'bird owl swan hummingbird fish koi whale jellyfish seahorse butterfly moth bee dragonfly firefly ladybird snail fox deer rabbit wolf cat frog turtle hedgehog dragon phoenix',
  ),
  ['magical-creature', 'Magical creature'],
];

const letters: Row[] = Array.from({ length: 26 }, (_, i): Row => {
  const letter = String.fromCharCode(65 + i);
  return [`text-${letter.toLowerCase()}`, letter];
});

const textures: Row[] = labelled(`
  smooth rough bumpy grainy fuzzy furry feathery silky velvet woolly scaly spiky prickly ridged wrinkled cracked
  crumbly flaky peeling dotted speckled striped swirled woven knitted quilted lacy braided mesh dappled marbled
  veined pitted pebbled sandy powdery sticky slimy dewy frosted glossy matte shimmering sparkling glittery misty
  hazy bubbly foamy starry`);

/** `-material` choices set the finish without the suffix. */
const materialRows: Row[] = [
  ['stone-material', 'Stone', 'stone', 'stone'],
  ['marble', 'Marble'],
  ['brick', 'Brick'],
  ['clay-material', 'Clay', 'clay', 'clay'],
  ['wood-material', 'Wood', 'wood-material', 'wood'],
  ['bark', 'Bark'],
  ['bamboo', 'Bamboo'],
  ['straw', 'Straw'],
  ['paper', 'Paper'],
  ['cloth', 'Cloth'],
  ['silk', 'Silk'],
  ['leather', 'Leather'],
  ['wool', 'Wool'],
  ['rope', 'Rope'],
  ['glass-material', 'Glass', 'glass-material', 'glass'],
  ['crystal-material', 'Crystal', 'crystal-material', 'crystal'],
  ['ice-material', 'Ice', 'ice', 'ice'],
  ['snow-material', 'Snow', 'snow', 'snow'],
  ['water-material', 'Water', 'water-material', 'water'],
  ['gold', 'Gold'],
  ['silver', 'Silver'],
  ['copper', 'Copper'],
  ['bronze', 'Bronze'],
  ['iron', 'Iron'],
  ['steel', 'Steel'],
  ['pearl', 'Pearl'],
  ['amber', 'Amber'],
  ['jade', 'Jade'],
  ['ruby', 'Ruby'],
  ['opal', 'Opal'],
  ['obsidian', 'Obsidian'],
  ['ceramic', 'Ceramic'],
  ['porcelain', 'Porcelain'],
  ['wax', 'Wax'],
  ['honey', 'Honey'],
  ['jelly', 'Jelly'],
  ['candy', 'Candy'],
  ['chocolate', 'Chocolate'],
  ['smoke', 'Smoke'],
  ['cloud-material', 'Cloud', 'cloud-material', 'cloud'],
  ['light', 'Light'],
  ['shadow', 'Shadow'],
  ['starlight', 'Starlight'],
  ['moonstone', 'Moonstone'],
  ['rainbow', 'Rainbow'],
  ['flame-material', 'Flame', 'flame-material', 'flame'],
  ['lava', 'Lava'],
  ['ink', 'Ink'],
  ['watercolour', 'Watercolour'],
];

const moods: Row[] = [
  ...labelled(`
    natural dawn morning noon golden sunset dusk twilight moonlit midnight foggy misty hazy overcast stormy rainy snowy
    frozen dreamy cozy warm cool fiery vivid muted pastel faded vintage sepia noir neon gloomy cheerful calm mysterious
    eerie haunted tropical`),
  ['spring', 'Spring', 'spring-season'],
  ...labelled('summer autumn winter'),
];

const effects: Row[] = [
  ['fx-particles', 'Particles'],
  ['fx-explosion', 'Explosion'],
  ['lightning', 'Lightning', 'lightning', 'fx-lightning'],
  ['fx-aurora', 'Northern lights'],
  ['fx-bigbang', 'Big bang'],
  ['fx-glow', 'Glow', 'glow'],
  ['starlight', 'Starlight', 'starlight', 'fx-starlight'],
  ['fx-bloom', 'Bloom'],
  ['fx-halo', 'Halo'],
  ['fx-rays', 'Rays'],
  ['fx-flare', 'Flare'],
  ['fx-sparkle', 'Sparkle'],
  ['fx-shimmer', 'Shimmer'],
  ['fx-haze', 'Haze'],
  ['fx-fog', 'Fog', 'fog'],
  ['fx-smoke', 'Smoke', 'smoke'],
  ['fx-blur', 'Blur'],
  ['fx-shadow', 'Shadow'],
  ['fx-outline', 'Outline'],
  ['fx-trail', 'Trail'],
  ['fx-echo', 'Echo'],
  ['fx-prism', 'Prism'],
  ['fx-glitch', 'Glitch'],
  ['fx-pixelate', 'Pixelate'],
];

/** Each base sound in three choices, short, mid and long, all under the base label and glyph. */
function soundChoices(bases: readonly (readonly [id: string, label: string])[]): PaletteChoice[] {
  return bases.flatMap(([base, label]) =>
    SoundLengths.map((soundLength) => {
      const id = soundIdFor(base, soundLength);
      return { ...makeChoice({ id, label, glyph: base, brush: id }), soundLength };
    }),
  );
}

const soundSubcategories: readonly PaletteCategory[] = [
  category(
    'tones',
    'Tones',
    '#c8b0e8',
    'sounds',
    soundChoices([
      ['sound-tone', 'Pure'],
      ['sound-warm', 'Warm'],
      ['sound-glass', 'Glass'],
      ['sound-hum', 'Hum'],
      ['sound-flute', 'Flute'],
      ['sound-reed', 'Reed'],
      ['sound-brass', 'Brass'],
      ['sound-strings', 'Strings'],
      ['sound-organ', 'Organ'],
      ['sound-choir', 'Choir'],
      ['sound-crystal', 'Crystal'],
      ['sound-electric', 'Electric'],
    ]),
  ),
  category(
    'melodies',
    'Melodies',
    '#e4be73',
    'sounds',
    soundChoices([
      ['sound-melody', 'Harp'],
      ['sound-bells', 'Bells'],
      ['sound-musicbox', 'Music box'],
      ['sound-arpeggio', 'Arpeggio'],
      ['sound-lullaby', 'Lullaby'],
      ['sound-ascending', 'Ascending'],
      ['sound-descending', 'Descending'],
      ['sound-pendulum', 'Pendulum'],
      ['sound-spiral', 'Spiral'],
      ['sound-starlight', 'Starlight'],
      ['sound-echo', 'Echo'],
      ['sound-ostinato', 'Ostinato'],
    ]),
  ),
  category(
    'rhythms',
    'Rhythms',
    '#e895b2',
    'sounds',
    soundChoices([
      ['sound-rhythm', 'Wood blocks'],
      ['sound-pulse', 'Pulse'],
      ['sound-ticks', 'Ticks'],
      ['sound-shuffle', 'Shuffle'],
      ['sound-kick', 'Kick drum'],
      ['sound-snare', 'Snare'],
      ['sound-hat', 'Hi-hat'],
      ['sound-clap', 'Claps'],
      ['sound-shaker', 'Shaker'],
      ['sound-tom', 'Toms'],
      ['sound-waltz', 'Waltz'],
      ['sound-clave', 'Clave'],
    ]),
  ),
];

/** The paint colours as matte colour finishes, named after the colour. */
const colourChoices = paletteColours.map(([name, hex]) => {
  const id = colourFinishId(hex);
  return makeChoice({ id, label: name, glyph: id, finish: id });
});

/** The twenty palette categories in strip order. */
export const BrushCatalogue: readonly PaletteCategory[] = [
  category('world', 'Worlds', '#aeb7d4', 'world', choices('world', worlds)),
  category('ground', 'Grounds', '#d2b48a', 'brushes', choices('brush', grounds)),
  category('water', 'Waters', '#7fc4e6', 'brushes', choices('brush', waters)),
  category('wind', 'Winds', '#a9d6d6', 'brushes', choices('brush', winds)),
  category('fire', 'Fires', '#f2a56a', 'brushes', choices('brush', fires)),
  category('lights', 'Lights', '#f4d88a', 'brushes', choices('brush', lights)),
  category('wood', 'Woods', '#cfa972', 'brushes', choices('brush', woods)),
  category('metal', 'Metals', '#c3ccd1', 'brushes', choices('brush', metals)),
  category('stone', 'Stones', '#b9b2aa', 'brushes', choices('brush', stones)),
  category('minerals', 'Minerals', '#c9a0e0', 'brushes', choices('brush', minerals)),
  category('plants', 'Plants', '#8fcf7a', 'brushes', choices('brush', plants)),
  category('tree', 'Trees', '#78ab6c', 'brushes', choices('brush', trees)),
  category('animals', 'Animals', '#d8b9a2', 'brushes', choices('brush', animals)),
  category('text', 'Texts', '#c8afe8', 'text', choices('brush', letters)),
  {
    ...category(
      'sounds',
      'Sounds',
      '#c8b0e8',
      'sounds',
      soundSubcategories.flatMap((sub) => sub.choices),
    ),
    subcategories: soundSubcategories,
  },
  category('colour', 'Colours', '#a7c8dc', 'colour', colourChoices),
  category('texture', 'Textures', '#c7a6e8', 'texture', choices('finish', textures)),
  category('material', 'Materials', '#e6c76a', 'material', choices('finish', materialRows)),
  category('mood', 'Moods', '#f0a6c0', 'mood', choices('mood', moods)),
  category('effect', 'Effects', '#9ec0f0', 'effect', choices('brush', effects)),
];

export const paletteCategoryIds: readonly string[] = BrushCatalogue.map((c) => c.id);

/** Runs of consecutive categories with the same group, in catalogue order. */
export const paletteGroups: readonly { readonly group: PaletteGroup; readonly categories: readonly PaletteCategory[] }[] =
  BrushCatalogue.reduce<{ group: PaletteGroup; categories: PaletteCategory[] }[]>((runs, cat) => {
    const last = runs.at(-1);
    if (last?.group === cat.group) last.categories.push(cat);
    else runs.push({ group: cat.group, categories: [cat] });
    return runs;
  }, []);

/** The heading of the only group with more than one member. */
export const paletteGroupLabels: Readonly<Partial<Record<PaletteGroup, string>>> = { brushes: 'Brushes' };

export function isPickable(choice: PaletteChoice): boolean {
  return Boolean(choice.brush ?? choice.world ?? choice.finish ?? choice.mood);
}

/** The tray never offers the world `island`; File > New World reaches it. */
export function shownInTray(choice: PaletteChoice): boolean {
  return !(choice.world === 'island');
}

/** The subcategory holding the choice (by id), else the category itself. */
export function subcategoryOf(cat: PaletteCategory, choice: PaletteChoice): PaletteCategory {
  return cat.subcategories?.find((sub) => sub.choices.some((c) => c.id === choice.id)) ?? cat;
}

/** The choice's label translated in the context of the category or subcategory that holds it. */
export function choiceLabel(cat: PaletteCategory, choice: PaletteChoice): string {
  return translateInContext(subcategoryOf(cat, choice).id, choice.label);
}

/** What a choice sets, by kind. */
export type ChoiceTarget = Partial<Pick<PaletteChoice, 'brush' | 'world' | 'finish' | 'mood'>>;

/** The first category (in strip order) with a choice setting this target, and that choice. */
export function findChoice(target: ChoiceTarget): { category: PaletteCategory; choice: PaletteChoice } | undefined {
  const [kind, value] = Object.entries(target).find(([, v]) => v !== undefined) ?? [];
  if (kind === undefined) return undefined;
  for (const cat of BrushCatalogue) {
    const choice = cat.choices.find((c) => c[kind as keyof ChoiceTarget] === value);
    if (choice) return { category: cat, choice };
  }
  return undefined;
}

export function categoryById(id: string): PaletteCategory | undefined {
  return BrushCatalogue.find((c) => c.id === id);
}

function capitalised(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

/** Rows whose label is the capitalised id. */
function labelled(ids: string): Row[] {
  return ids
    .trim()
    .split(/\s+/)
    .map((id): Row => [id, capitalised(id)]);
}
