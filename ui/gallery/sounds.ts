// Development page: every creation call, letter figure and event sound, played in a chosen world.
// Each press plays as the painting would, through the engine's throttles (creation calls 900 ms apart).
import { brushIds, effectMaterials, letterMaterials, worldIds } from '../document/materialIds';
import { SoundEngine } from '../sound/soundEngine';

const engine = new SoundEngine();
const worldSelect = document.querySelector<HTMLSelectElement>('#world')!;
const loudness = document.querySelector<HTMLInputElement>('#loudness')!;
const world = () => worldSelect.value;
let seed = 1;

for (const id of worldIds) worldSelect.add(new Option(id, id, id === 'island', id === 'island'));
loudness.addEventListener('input', () => engine.setVolume(Number(loudness.value), true));

function buttons(fieldset: string, entries: readonly (readonly [label: string, play: () => void])[]) {
  const host = document.querySelector(fieldset)!;
  for (const [label, play] of entries) {
    const button = document.createElement('button');
    button.textContent = label;
    button.addEventListener('click', () => {
      engine.unlock();
      play();
    });
    host.append(button);
  }
}

let answers = 0;
buttons('#events', [
  ['arrive', () => engine.arrive(world())],
  ['saved', () => engine.saved(world())],
  ['shimmer', () => engine.shimmer(world())],
  ['answer', () => engine.answer(world(), 1 + (answers++ % 3))],
]);
buttons(
  '#letters',
  letterMaterials.map((id) => [id.slice(5), () => engine.formed(world(), id, 0.9, seed++)]),
);
buttons(
  '#brushes',
  [...brushIds, ...effectMaterials].map((id) => [id, () => engine.creation(world(), id, 700, seed++)]),
);
