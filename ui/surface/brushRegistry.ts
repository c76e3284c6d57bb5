import { colourNumber } from '../document/colours';
import { letterBrushes } from '../document/letterBrushes';
import { effectMaterials } from '../document/materialIds';
import { soundBaseOf, SoundIds, soundMaterialOf } from '../document/soundMaterials';
import type { BrushViewFactory } from './brushView';

/** `over`: the view lives in the creations layer; `under`: in the rivers layer beneath it. */
export type BrushLayer = 'over' | 'under';

/** Where a brush's view stands while brush code loads: in, `waiting` for its code, or `lost` (it failed to load). */
export type ViewReadiness = 'ready' | 'waiting' | 'lost';

/** One brush: its canvas invitation ("Drag to …"), status line, tip colour, layer and view. */
export interface BrushEntry {
  readonly action: string;
  readonly status: string;
  readonly colour: number;
  readonly layer: BrushLayer;
  readonly view: BrushViewFactory;
  /** Whether `view` can be called yet; absent, it always can. */
  readonly readiness?: () => ViewReadiness;
}

/** Whether the entry's view can be made now. */
export const readinessOf = (entry: BrushEntry): ViewReadiness => entry.readiness?.() ?? 'ready';

/** Every material id, in registry order, with its entry. */
export type BrushRegistry = ReadonlyMap<string, BrushEntry>;

/** The views a brush family brings, by material id. */
export type BrushViews = Readonly<Record<string, BrushViewFactory>>;

type BrushRow = readonly [id: string, layer: BrushLayer, colour: number, action: string, status: string];
type SoundRow = readonly [id: string, action: string, status: string];

/** The texts of the 36 base sounds; their short and long forms share them. */
const soundBrushes: readonly SoundRow[] = [
  ['sound-tone', 'paint tones', 'Tones are singing'],
  ['sound-melody', 'paint a melody', 'A melody is unfolding'],
  ['sound-rhythm', 'paint a rhythm', 'A rhythm is playing'],
  ['sound-warm', 'paint warm tones', 'Warm tones are singing'],
  ['sound-glass', 'paint glass tones', 'Glass tones are ringing'],
  ['sound-hum', 'paint a hum', 'A gentle hum is sounding'],
  ['sound-bells', 'paint bells', 'Bells are ringing'],
  ['sound-musicbox', 'paint a music box melody', 'A music box is playing'],
  ['sound-arpeggio', 'paint an arpeggio', 'An arpeggio is unfolding'],
  ['sound-pulse', 'paint a pulse', 'A pulse is beating'],
  ['sound-ticks', 'paint ticks', 'Ticks are keeping time'],
  ['sound-shuffle', 'paint a shuffle', 'A shuffle is playing'],
  ['sound-flute', 'paint flute tones', 'A flute is singing'],
  ['sound-reed', 'paint reed tones', 'Reed tones are sounding'],
  ['sound-brass', 'paint brass tones', 'Brass tones are sounding'],
  ['sound-strings', 'paint string tones', 'Strings are singing'],
  ['sound-organ', 'paint organ tones', 'An organ is playing'],
  ['sound-choir', 'paint choir tones', 'A choir is singing'],
  ['sound-crystal', 'paint crystal tones', 'Crystal tones are ringing'],
  ['sound-electric', 'paint electric tones', 'Electric tones are sounding'],
  ['sound-lullaby', 'paint a lullaby', 'A lullaby is playing'],
  ['sound-ascending', 'paint an ascending melody', 'A melody is climbing'],
  ['sound-descending', 'paint a descending melody', 'A melody is descending'],
  ['sound-pendulum', 'paint a pendulum melody', 'A pendulum melody is playing'],
  ['sound-spiral', 'paint a spiralling melody', 'A melody is spiralling'],
  ['sound-starlight', 'paint a starlight melody', 'A starlight melody is twinkling'],
  ['sound-echo', 'paint an echo melody', 'A melody is echoing'],
  ['sound-ostinato', 'paint an ostinato', 'An ostinato is repeating'],
  ['sound-kick', 'paint kick drums', 'Kick drums are beating'],
  ['sound-snare', 'paint snares', 'Snares are playing'],
  ['sound-hat', 'paint hi-hats', 'Hi-hats are ticking'],
  ['sound-clap', 'paint claps', 'Claps are playing'],
  ['sound-shaker', 'paint shakers', 'Shakers are playing'],
  ['sound-tom', 'paint tom drums', 'Tom drums are beating'],
  ['sound-waltz', 'paint a waltz rhythm', 'A waltz rhythm is playing'],
  ['sound-clave', 'paint a clave rhythm', 'A clave rhythm is playing'],
];

/** The living brushes, in registry order. */
const livingBrushes: readonly BrushRow[] = [
  ['vine', 'over', 0xe6bd61, 'grow a vine', 'Growing a vine'],
  ['river', 'under', 0x8bc8de, 'paint a river', 'Water is flowing'],
  ['flowers', 'over', 0xe7b29e, 'grow flowers', 'Flowers are blooming'],
  ['embers', 'over', 0xf2af55, 'ignite embers', 'Embers are igniting'],
  ['breeze', 'over', 0xbad3c5, 'paint a breeze', 'A breeze is taking shape'],
  ['rain', 'over', 0x8fbad4, 'make it rain', 'Rain is falling'],
  ['clouds', 'over', 0xd3dde8, 'gather clouds', 'Clouds are gathering'],
  ['candle', 'over', 0xf2b867, 'light candle flames', 'Flames are lighting'],
  ['crystals', 'over', 0xb7cdea, 'grow crystals', 'Crystals are growing'],
  ['sand', 'under', 0xe0ca94, 'pour sand', 'Sand is settling'],
  ['branch', 'over', 0xa3825b, 'grow a branch', 'A branch is growing'],
  ['roots', 'over', 0xb59a74, 'spread roots', 'Roots are spreading'],
  ['chain', 'over', 0xc3ccd3, 'cast a chain', 'A chain is forming'],
  ['spiral', 'over', 0xd89462, 'wind a spiral', 'A spiral is winding'],
  ['butterfly', 'over', 0xe8a15a, 'release butterflies', 'Butterflies are taking flight'],
  ['fish', 'over', 0x6aa6c8, 'stock fish', 'Fish are swimming'],
  ['soil', 'under', 0x8a6a48, 'spread soil', 'Soil is settling'],
  ['clay', 'under', 0xc98a62, 'shape clay', 'Clay is taking shape'],
  ['mud', 'under', 0x7b5f45, 'spread mud', 'Mud is spreading'],
  ['stone', 'under', 0xa7a7a0, 'lay stones', 'Stones are settling'],
  ['pebbles', 'under', 0xb9b2a4, 'scatter pebbles', 'Pebbles are rolling into place'],
  ['gravel', 'under', 0x9c9a94, 'spill gravel', 'Gravel is settling'],
  ['stream', 'under', 0x7cc2dc, 'run a stream', 'A stream is bubbling'],
  ['pond', 'under', 0x8fcbd6, 'fill a pond', 'A pond is filling'],
  ['lake', 'under', 0x6fb0d8, 'spread a lake', 'A lake is spreading'],
  ['ocean', 'under', 0x5a9fcc, 'roll the ocean', 'The ocean is rolling'],
  ['waterfall', 'over', 0xa9d8ee, 'drop a waterfall', 'A waterfall is falling'],
  ['spring', 'under', 0x92d3dc, 'wake a spring', 'A spring is welling up'],
  ['mist', 'over', 0xdce9f0, 'raise a mist', 'Mist is rising'],
  ['ice', 'under', 0xbfe3ee, 'freeze ice', 'Ice is forming'],
  ['snow', 'over', 0xf1f5f8, 'let snow fall', 'Snow is falling'],
  ['moonwater', 'under', 0xb7bfe8, 'pour moonwater', 'Moonwater is glowing'],
  ['wire', 'over', 0xc9cfd6, 'draw wire', 'Wire is being drawn'],
  ['waves', 'under', 0x6fb6d6, 'roll waves', 'Waves are rolling'],
  ['ripples', 'over', 0xa8d8e6, 'spread ripples', 'Ripples are spreading'],
  ['irongate', 'over', 0x7f8a96, 'forge an iron gate', 'An iron gate is forging'],
  ['bronzebell', 'over', 0xb98a50, 'cast a bronze bell', 'A bronze bell is ringing'],
  ['goldenarch', 'over', 0xe8c45a, 'raise a golden arch', 'A golden arch is rising'],
  ['lantern', 'over', 0xd8a85a, 'hang lanterns', 'Lanterns are glowing'],
  ['coil', 'over', 0xc2c9cf, 'wind a coil', 'A coil is winding'],
  ['gears', 'over', 0xb4a58c, 'set gears turning', 'Gears are turning'],
  ['key', 'over', 0xd2b45c, 'cast keys', 'Keys are being cast'],
  ['anchor', 'over', 0x7a8794, 'drop an anchor', 'An anchor is dropping'],
  ['chime', 'over', 0xbfd0d8, 'hang chimes', 'Chimes are swinging'],
  ['ring', 'over', 0xd9c26a, 'forge rings', 'Rings are forming'],
  ['compass', 'over', 0xc4a45a, 'set a compass', 'A compass is settling'],
  ['seaweed', 'over', 0x5f9f78, 'grow seaweed', 'Seaweed is swaying up'],
  ['ivy', 'over', 0x6fa86a, 'train ivy', 'Ivy is climbing'],
  ['moss', 'under', 0x8cb66e, 'spread moss', 'Moss is spreading'],
  ['grass', 'over', 0x9cc467, 'sow grass', 'Grass is growing'],
  ['reeds', 'over', 0xa8b878, 'raise reeds', 'Reeds are rising'],
  ['bamboo', 'over', 0x9bbf6a, 'raise bamboo', 'Bamboo is shooting up'],
  ['ferns', 'over', 0x74b074, 'unfurl ferns', 'Ferns are unfurling'],
  ['roses', 'over', 0xe0889a, 'grow roses', 'Roses are blooming'],
  ['lilies', 'over', 0xf0d0dc, 'grow lilies', 'Lilies are opening'],
  ['sunflowers', 'over', 0xf0c850, 'raise sunflowers', 'Sunflowers are rising'],
  ['sprouts', 'over', 0x8fd070, 'plant sprouts', 'Sprouts are coming up'],
  ['bushes', 'over', 0x6aa060, 'grow bushes', 'Bushes are filling out'],
  ['brambles', 'over', 0x7a9a58, 'tangle brambles', 'Brambles are tangling'],
  ['cacti', 'over', 0x7cb88a, 'raise cacti', 'Cacti are rising'],
  ['log', 'over', 0xa88660, 'lay a log', 'A log is settling'],
  ['stump', 'over', 0x9c7d58, 'raise a stump', 'A stump is rising'],
  ['driftwood', 'over', 0xc2b49a, 'wash up driftwood', 'Driftwood is washing in'],
  ['twigs', 'over', 0xb08f66, 'scatter twigs', 'Twigs are scattering'],
  ['planks', 'over', 0xc29a62, 'lay planks', 'Planks are being laid'],
  ['campfire', 'over', 0xf0a45a, 'build a campfire', 'A campfire is catching'],
  ['roaring', 'over', 0xee9448, 'roar a fire', 'A fire is roaring'],
  ['floating', 'over', 0xf4b866, 'float a flame', 'A flame is floating'],
  ['sparks', 'over', 0xf6c46e, 'throw sparks', 'Sparks are flying'],
  ['gust', 'over', 0xb9d8d6, 'send a gust', 'A gust is blowing'],
  ['gale', 'over', 0xa7cdd4, 'raise a gale', 'A gale is rising'],
  ['whirlwind', 'over', 0xb6d4d8, 'spin a whirlwind', 'A whirlwind is spinning'],
  ['twister', 'over', 0xa9c6d0, 'raise a twister', 'A twister is turning'],
  ['dragon', 'over', 0x4fa874, 'wake a dragon', 'A dragon is taking wing'],
  ['phoenix', 'over', 0xff9e3a, 'kindle a phoenix', 'A phoenix is blazing'],
  ['magical-creature', 'over', 0xf2a0be, 'conjure a creature', 'A creature is waking'],
  ['wolf', 'over', 0x9a9fa6, 'run a wolf pack', 'A wolf pack is loping'],
  ['cat', 'over', 0xe39a55, 'let a cat prowl', 'A cat is prowling'],
  ['frog', 'over', 0x7bb25a, 'lay lily pads for frogs', 'Frogs are hopping'],
  ['turtle', 'over', 0x88985a, 'lead a turtle', 'A turtle is plodding'],
  ['hedgehog', 'over', 0x7a5f45, 'send a hedgehog snuffling', 'A hedgehog is snuffling'],
  ['deer', 'over', 0xbb8c5c, 'lead a herd of deer', 'Deer are grazing'],
  ['rabbit', 'over', 0xb8956a, 'set a rabbit hopping', 'A rabbit is hopping'],
  ['fox', 'over', 0xe0793a, 'send a fox trotting', 'A fox is trotting'],
  ['moth', 'over', 0xcdb99a, 'call moths', 'Moths are gathering'],
  ['bee', 'over', 0xf2c23c, 'send a bee', 'A bee is foraging'],
  ['dragonfly', 'over', 0x3f96d0, 'send dragonflies', 'Dragonflies are darting'],
  ['firefly', 'over', 0xd2ef5c, 'release fireflies', 'Fireflies are rising'],
  ['ladybird', 'over', 0xe0483c, 'set ladybirds crawling', 'Ladybirds are crawling'],
  ['snail', 'over', 0xc79a62, 'let snails creep', 'Snails are creeping'],
  ['torch', 'over', 0xf29a45, 'light torches', 'Torches are catching'],
  ['lamp', 'over', 0xf4d28a, 'stand lamps', 'Lamps are glowing'],
  ['oillamp', 'over', 0xe9a73c, 'set oil lamps', 'Oil lamps are burning'],
  ['bulb', 'over', 0xffd98a, 'hang bulbs', 'Bulbs are warming'],
  ['flash', 'over', 0xfff1c4, 'leave flashes', 'Flashes are glimmering'],
  ['spot', 'over', 0xdcebff, 'clamp spotlights', 'Spotlights are shining'],
  ['chandelier', 'over', 0xe6c070, 'hang a chandelier', 'A chandelier is lighting'],
  ['candelabra', 'over', 0xc9ccd4, 'stand candelabra', 'Candles are being lit'],
  ['neon', 'over', 0xff4fa3, 'bend neon', 'Neon is lighting up'],
  ['streetlamp', 'over', 0xffd488, 'light a street', 'Street lamps are coming on'],
  ['beacon', 'over', 0xffd9a0, 'raise beacons', 'Beacons are signalling'],
  ['sunbeam', 'over', 0xffe19a, 'let down sunbeams', 'Sunbeams are falling'],
  ['moonbeam', 'over', 0xc3d3ff, 'let down moonbeams', 'Moonbeams are falling'],
  ['glowstick', 'over', 0xa8ff5a, 'lay glow sticks', 'Glow sticks are lighting'],
  ['strobe', 'over', 0xe8f1ff, 'set strobes', 'Strobes are pulsing'],
  ['diamond', 'over', 0xdbe9ff, 'set diamonds', 'Diamonds are sparkling'],
  ['ruby', 'over', 0xc2233f, 'grow ruby', 'Ruby is growing'],
  ['emerald', 'over', 0x2dbb78, 'grow emerald', 'Emerald is growing'],
  ['sapphire', 'over', 0x2650c0, 'heap sapphires', 'Sapphires are gleaming'],
  ['amethyst', 'over', 0x8e4fc7, 'split a geode', 'Amethyst is growing'],
  ['topaz', 'over', 0xdf9f48, 'grow topaz', 'Topaz is growing'],
  ['opal', 'over', 0xcfe0f5, 'fill a seam with opal', 'Opal is flashing'],
  ['garnet', 'over', 0x8c1830, 'pack garnet', 'Garnet is gathering'],
  ['turquoise', 'over', 0x4fc7c0, 'pour turquoise', 'Turquoise is settling'],
  ['aquamarine', 'over', 0x9edcee, 'grow aquamarine', 'Aquamarine is growing'],
  ['citrine', 'over', 0xe8a21a, 'raise citrine', 'Citrine is growing'],
  ['peridot', 'over', 0x8fb01e, 'pour peridot', 'Peridot is settling'],
  ['onyx', 'over', 0x3a3a4c, 'lay onyx', 'Onyx is gleaming'],
  ['lapis', 'over', 0x1d3790, 'break lapis lazuli', 'Lapis lazuli is glittering'],
  ['malachite', 'over', 0x1f8a5a, 'swell malachite', 'Malachite is banding'],
  ['pyrite', 'over', 0xd9b13a, 'grow pyrite', 'Pyrite is glinting'],
  ['koi', 'over', 0xe8825a, 'let koi swim', 'Koi are swimming'],
  ['whale', 'over', 0x6c88a0, 'call a whale', 'A whale is surfacing'],
  ['jellyfish', 'over', 0xe9a3d6, 'drift jellyfish', 'Jellyfish are drifting'],
  ['seahorse', 'over', 0xf0a35e, 'let seahorses cling', 'Seahorses are swaying'],
  ['bird', 'over', 0x6f93b8, 'release birds', 'Birds are taking flight'],
  ['owl', 'over', 0x9a7b5c, 'perch owls', 'Owls are settling'],
  ['swan', 'over', 0xe8e2d6, 'gather swans', 'Swans are gliding'],
  ['hummingbird', 'over', 0x4fae7c, 'call hummingbirds', 'Hummingbirds are hovering'],
  ['dust', 'under', 0xcdb996, 'stir up dust', 'Dust is rising'],
  ['cliff', 'under', 0xbfa27c, 'raise a cliff', 'A cliff is rising'],
  ['ridge', 'under', 0x8fa3bf, 'raise a ridge', 'A ridge is rising'],
  ['hill', 'under', 0x9cc77a, 'raise a hill', 'A hill is rising'],
  ['dunes', 'under', 0xe2c58f, 'drift dunes', 'Dunes are drifting'],
  ['bark', 'over', 0x8c6a4a, 'peel bark', 'Bark is peeling'],
  ['leaves', 'over', 0xe2b24a, 'shake loose leaves', 'Leaves are falling'],
  ['petals', 'over', 0xf6c3d0, 'let petals drift', 'Petals are drifting'],
  ['seeds', 'over', 0xd6b46a, 'sow seeds', 'Seeds are falling'],
  ['mushrooms', 'over', 0xd2503c, 'raise mushrooms', 'Mushrooms are popping up'],
  ['boulder', 'over', 0x9d958a, 'roll boulders', 'Boulders are landing'],
  ['granite', 'over', 0xc99a8c, 'split granite', 'Granite is tumbling'],
  ['marble', 'under', 0xeeece6, 'cut marble', 'Marble is being laid'],
  ['limestone', 'over', 0xe3dac4, 'lay limestone', 'Limestone is settling'],
  ['sandstone', 'over', 0xd9a273, 'carve sandstone', 'Sandstone is rising'],
  ['slate', 'over', 0x6b7588, 'cleave slate', 'Slate is splitting'],
  ['basalt', 'over', 0x7b8290, 'raise basalt', 'Basalt is rising'],
  ['obsidian', 'over', 0x5f6288, 'shatter obsidian', 'Obsidian is breaking through'],
  ['quartz', 'over', 0xe9e6ee, 'grow quartz', 'Quartz is growing'],
  ['flint', 'under', 0x8e9db0, 'knap flint', 'Flint is being struck'],
  ['chalk', 'under', 0xf4f2ec, 'drag chalk', 'Chalk is crumbling'],
  ['pumice', 'over', 0xd5d0c4, 'float pumice', 'Pumice is floating'],
  ['jade', 'over', 0x6bb596, 'polish jade', 'Jade is gleaming'],
  ['trees', 'over', 0x78b45c, 'plant trees', 'Trees are growing'],
  ['oak', 'over', 0x6fa05a, 'plant an oak', 'An oak is growing'],
  ['pine', 'over', 0x4f8f6c, 'plant pines', 'Pines are rising'],
  ['birch', 'over', 0xb4d36e, 'plant birches', 'Birches are growing'],
  ['willow', 'over', 0x9cc45e, 'plant willows', 'Willows are weeping'],
  ['palm', 'over', 0x5fa05a, 'plant palms', 'Palms are unfurling'],
  ['maple', 'over', 0xe08a3c, 'plant maples', 'Maples are turning'],
  ['cherry', 'over', 0xf0a8be, 'plant cherries', 'Cherries are blossoming'],
  ['apple', 'over', 0xd8453a, 'plant apple trees', 'Apple trees are fruiting'],
  ['cedar', 'over', 0x5f9a8a, 'plant cedars', 'Cedars are spreading'],
  ['baobab', 'over', 0xa59a86, 'plant baobabs', 'Baobabs are swelling'],
  ['acacia', 'over', 0x9fb85a, 'plant acacias', 'Acacias are spreading'],
  ['redwood', 'over', 0x9a5a42, 'raise redwoods', 'Redwoods are towering'],
  ['banyan', 'over', 0x56905a, 'plant banyans', 'Banyans are rooting'],
];

const letterTexts = { action: 'inscribe a letter', status: 'Letters are taking shape' };
const colourEntry = { action: 'paint with colour', status: 'Painting with colour', colour: 0x5d8fce };
const effectEntry = { action: 'paint an effect', status: 'Painting an effect', colour: 0xb7d6ef };

const soundTexts = new Map(soundBrushes.map(([id, action, status]) => [id, { action, status }]));

/**
 * Every material id's brush: letters, sounds, colour, effects, then the living brushes, each with
 * its view from `familyViews`, else the stand-in made for its colour. Without a stand-in, an id
 * that has no view is an error.
 */
export function makeBrushRegistry(familyViews: BrushViews, standIn?: (colour: number) => BrushViewFactory): BrushRegistry {
  return registryOf((id, colour) => {
    if (Object.hasOwn(familyViews, id)) return { view: familyViews[id] };
    if (standIn) return { view: standIn(colour) };
    throw new Error(`The brush "${id}" has no view.`);
  });
}

/** Views that come later, as brush code loads: a brush's view once it is in, and where it stands. */
export interface LaterViews {
  view(id: string): BrushViewFactory | undefined;
  readiness(id: string): ViewReadiness;
}

/**
 * Every material id's brush, its texts, colour and layer at once and its view from `views` as it
 * comes: making a view before then is an error, which the entry's `readiness` tells beforehand.
 */
export function makeLaterBrushRegistry(views: LaterViews): BrushRegistry {
  return registryOf((id) => ({
    view: (stroke) => {
      const view = views.view(id);
      if (!view) throw new Error(`The brush "${id}" is not loaded.`);
      return view(stroke);
    },
    readiness: () => views.readiness(id),
  }));
}

function registryOf(viewOf: (id: string, colour: number) => Pick<BrushEntry, 'view' | 'readiness'>): BrushRegistry {
  const entry = (id: string, layer: BrushLayer, colour: number, action: string, status: string): [string, BrushEntry] => [
    id,
    { action, status, colour, layer, ...viewOf(id, colour) },
  ];
  return new Map([
    ...letterBrushes.map((letter) => entry(letter.id, 'over', colourNumber(letter.colour), letterTexts.action, letterTexts.status)),
    ...SoundIds.map((id) => {
      const texts = soundTexts.get(soundBaseOf(id)!)!;
      return entry(id, 'over', colourNumber(soundMaterialOf(id)!.colour), texts.action, texts.status);
    }),
    entry('colour', 'over', colourEntry.colour, colourEntry.action, colourEntry.status),
    ...effectMaterials.map((id) => entry(id, 'over', effectEntry.colour, effectEntry.action, effectEntry.status)),
    ...livingBrushes.map((row) => entry(...row)),
  ]);
}
