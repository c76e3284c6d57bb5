import { seededRandom } from '../../document/brushHelpers';
import type { SceneRecord, SceneSky } from '../../document/types';
import { circle, draws, group, sceneRecord, u } from './builderKit';

// Blank: an empty sheet with a little floating dust.

export function buildBlank(seed: number, sky: SceneSky): SceneRecord {
  const draw = draws(seededRandom(seed));
  const items = Array.from({ length: 26 }, () => {
    const x = 1280 * draw();
    const y = 720 * draw();
    const phase = 2 * Math.PI * draw();
    const radius = 0.7 + draw();
    return group(x / 1280, y / 720, [circle(0, 0, radius, '#a3a779', 0.24)], {
      life: { wander: { rx: u(8), ry: u(4.8), rate: 0.15 }, twinkle: { rate: 0.3, phase: phase / (2 * Math.PI) } },
    });
  });
  return sceneRecord(seed, sky, items);
}
