import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openGallery, serveGallery } from '../../../tools/gallery.mjs';
import { artifacts, launchBrowser } from './harness.mjs';

const creations = 'vine,flowers,embers,breeze,rain,clouds,candle,crystals,branch,roots,chain,spiral,butterfly,fish';
const grounds = 'river,sand,stream,soil,clay,mud,stone,pebbles,gravel';
const marks = 'colour,fx-glow,fx-lightning,fx-particles,sound-tone,sound-rhythm';
// The plant, wood, fire and wind brushes built so far, one line a Part.
const plants = 'seaweed,moss,grass,reeds,bamboo,bushes,cacti';
const woods = 'log,stump,planks';
const fires = 'campfire,floating,sparks';
const winds = 'gust';
// The light, mineral and ground brushes, one line a Part.
const lights = 'torch,lamp,oillamp,bulb,flash,spot,chandelier,candelabra,neon,streetlamp,beacon,sunbeam,moonbeam,glowstick,strobe';
const minerals =
  'diamond,ruby,emerald,sapphire,amethyst,topaz,opal,garnet,turquoise,aquamarine,citrine,peridot,onyx,lapis,malachite,pyrite';
const lands = 'dust,cliff,ridge,hill,dunes';

let server;
let browser;
before(async () => {
  server = await serveGallery();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

for (const [name, query] of [
  ['strokes', `brushes=${creations},${marks}&clock=4000&columns=5`],
  ['taps', `brushes=${creations}&clock=4000&tap=1&columns=5`],
  ['reduced', `brushes=${creations}&clock=4000&reduced=1&columns=5`],
  ['grounds', `brushes=${grounds}&clock=4000&columns=3`],
  ['grounds-taps', `brushes=${grounds}&clock=4000&tap=1&columns=3`],
  ['grounds-wet-reduced', `brushes=${grounds}&clock=4000&wet=1&reduced=1&columns=3`],
  ['grounds-zigzag', `brushes=${grounds}&clock=4000&shape=zigzag&columns=3`],
  ['grounds-hairpin', `brushes=${grounds}&clock=4000&shape=hairpin&columns=3`],
  ['plants', `brushes=${plants}&clock=4000&wind=0.5&columns=3`],
  ['plants-taps', `brushes=${plants}&clock=4000&tap=1&columns=3`],
  ['plants-wet-reduced', `brushes=${plants}&clock=4000&wet=1&reduced=1&columns=3`],
  ['wood', `brushes=${woods}&clock=4000&columns=3`],
  ['fire', `brushes=${fires}&clock=1200&wind=0.5&columns=3`],
  ['wind', `brushes=${winds},${winds}&clock=1500&columns=2`],
  ['wind-tap', `brushes=${winds}&clock=400&tap=1&columns=2`],
  ['lights', `brushes=${lights}&clock=4000&columns=5`],
  ['lights-taps', `brushes=${lights}&clock=4000&tap=1&columns=5`],
  ['minerals', `brushes=${minerals}&clock=4000&columns=4`],
  ['minerals-taps', `brushes=${minerals}&clock=4000&tap=1&columns=4`],
  ['minerals-reduced', `brushes=${minerals}&clock=4000&reduced=1&columns=4`],
  ['lands', `brushes=${lands}&clock=4000&columns=5`],
  ['lands-taps', `brushes=${lands}&clock=600&tap=1&columns=5`],
  ['lands-wet-reduced', `brushes=${lands}&clock=4000&wet=1&reduced=1&columns=5`],
]) {
  test(`the gallery paints every brush on its fixture (${name})`, async () => {
    const page = await openGallery(browser, server.url, query);
    const ink = await page.evaluate(() => window.galleryInk);
    const ids = new URLSearchParams(query).get('brushes').split(',');
    await page.locator('canvas').screenshot({ path: join(artifacts, `gallery-${name}.png`) });
    // The breeze is faint by design; every other brush covers a visible part of its cell.
    ids.forEach((id, i) => assert.ok(ink[i] > (id === 'breeze' ? 0.001 : 0.002), `${id}: ${ink[i]}`));
    await page.close();
  });
}

/** The sum of every channel over each cell of a gallery page: the light each brush leaves. */
async function cellLight(query) {
  const page = await openGallery(browser, server.url, query);
  const sums = await page.evaluate(() =>
    window.galleryCells.map(({ left, top }) =>
      window.galleryPixels(left, top, 320, 230).reduce((sum, v, i) => (i % 4 === 3 ? sum : sum + v), 0),
    ),
  );
  await page.close();
  return sums;
}

test("the neon's hum brightens its tube as well as dims it, about the still tube's light", async () => {
  // Twelve tubes with their own seeds, so their hums stand at twelve phases.
  const query = `brushes=${Array(12).fill('neon').join(',')}&clock=4000&world=2&columns=4`;
  const humming = await cellLight(query);
  const still = await cellLight(`${query}&reduced=1`);
  const ratios = humming.map((light, i) => light / still[i]);
  assert.ok(
    ratios.some((r) => r > 1),
    `brighter: ${ratios}`,
  );
  assert.ok(
    ratios.some((r) => r < 1),
    `dimmer: ${ratios}`,
  );
  // The hum is a few per cent of the tube's light, not of the cell's.
  assert.ok(
    ratios.every((r) => Math.abs(r - 1) < 0.02),
    `${ratios}`,
  );
});
