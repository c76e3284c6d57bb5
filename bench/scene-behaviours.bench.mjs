// Scene behaviours in headless Chromium: the per-frame update time of each built-in world's
// behaviours (as the worlds name them: the same behaviours, several of some) on the world
// preview page, with no strokes and with 300 strokes painted over them, moving and frozen; and
// the geometry a frame of them uploads, updated and drawn with no strokes. Not a test: it prints.
import { openGallery, serveGallery } from '../tools/gallery.mjs';
import { launchBrowser } from '../tests/e2e/browser/harness.mjs';
import { countGeometryUploads } from './geometryUploads.mjs';

const worlds = {
  valley: ['rising-motes', 'bird-flock'],
  night: ['shooting-star'],
  meadow: ['windmill', 'wind-grass', 'wildflowers', 'pollen-drift', 'bee', 'bee'],
  mountains: [
    'alpenglow',
    'banner-cloud',
    'eagle',
    'cloud-layer',
    'cloud-layer',
    'cloud-layer',
    'stroke-lights',
    'alpine-flowers',
    'alpine-flowers',
  ],
  tundra: ['passing-haze', 'snowfall', 'snowfall', 'frost', 'snowfall'],
  reef: ['caustic-net', 'light-shafts', 'table-anemone', 'table-anemone', 'living-coral', 'marine-snow', 'bubble-vent', 'bubble-vent'],
  cavern: ['light-shaft', 'stroke-echoes', 'light-drop', 'light-drop'],
  dusk: ['lighthouse-beam', 'water-glints', 'boats', 'soaring-bird', 'soaring-bird'],
  desert: ['soaring-bird', 'sand-veils', 'sand-veils', 'sand-veils', 'sand-bloom', 'stroke-lights'],
  dawn: ['fruit-trees'],
  dreamscape: ['aurora-ribbon', 'aurora-ribbon', 'aurora-ribbon', 'door-light', 'floor-reflections', 'wisps'],
  planet: ['planet-ground', 'village-lamp', 'village-lamp', 'village-lamp', 'village-lamp', 'planet-life'],
};

const median = `(xs) => xs.sort((a, b) => a - b)[xs.length >> 1]`;

async function figures(browser, url, names) {
  const record = { seed: 1, sky: { base: '#8090a0', stops: [[0, '#8090a0']] }, items: names.map((name) => ({ t: 'behaviour', name })) };
  const page = await openGallery(browser, url, `scene=${encodeURIComponent(JSON.stringify(record))}&width=1280&height=720`);
  try {
    return await page.evaluate(
      ([medianText, countText]) => {
        const median = eval(medianText);
        const countGeometryUploads = eval(`(${countText})`);
        const scene = window.worldScene;
        const materials = ['river', 'campfire', 'vine', 'breeze', 'stone', 'flowers', 'lake'];
        const strokes = Array.from({ length: 300 }, (_, i) => ({
          id: i + 1,
          seed: 7919 * (i + 1),
          material: materials[i % materials.length],
          points: Array.from({ length: 40 }, (_, k) => ({
            x: ((i * 53) % 1280) + 6 * k,
            y: 200 + ((i * 37) % 500) + 6 * Math.sin(k),
            time: 16 * k,
            pressure: 0.5,
            speed: 0.3,
            distance: 6 * k,
          })),
        }));
        const timed = (frozen, painting) => {
          let t = 0;
          for (let i = 0; i < 120; i++) scene.update((t += 1 / 60), frozen, painting);
          return median(
            Array.from({ length: 24 }, () => {
              const start = performance.now();
              for (let k = 0; k < 10; k++) scene.update((t += 1 / 60), frozen, painting);
              return (performance.now() - start) / 10;
            }),
          );
        };
        // Bytes of geometry a drawn frame uploads, over 30 frames after 30 to warm up.
        const uploads = () => {
          let t = 0;
          const frame = () => {
            scene.update((t += 1 / 60), false, []);
            window.worldRender();
          };
          for (let i = 0; i < 30; i++) frame();
          const counting = countGeometryUploads(window.worldRenderer.gl);
          for (let i = 0; i < 30; i++) frame();
          return counting.stop() / 30;
        };
        return { none: timed(false, []), painted: timed(false, strokes), frozen: timed(true, strokes), uploaded: uploads() };
      },
      [median, countGeometryUploads.toString()],
    );
  } finally {
    await page.close();
  }
}

const gallery = await serveGallery();
const browser = await launchBrowser();
try {
  const url = gallery.url.replace('gallery.html', 'worlds.html');
  // The first page warms the browser up; its figures are not printed.
  await figures(browser, url, worlds.meadow);
  for (const [world, names] of Object.entries(worlds)) {
    const f = await figures(browser, url, names);
    console.log(
      `${world.padEnd(11)} ${String(names.length).padStart(2)} behaviours · update: 0 strokes ${f.none.toFixed(3)} ms, ` +
        `300 strokes ${f.painted.toFixed(3)} ms, frozen with 300 strokes ${f.frozen.toFixed(3)} ms · drawn, 0 strokes: ` +
        `${(f.uploaded / 1024).toFixed(1)} KiB of geometry uploaded a frame`,
    );
  }
} finally {
  await browser.close();
  await gallery.close();
}
