// @vitest-environment happy-dom
import { Container, Graphics, Mesh, Sprite } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { straightPath, strokeOf } from '../../../tests/fixtures/strokes';
import type { StrokeRecord } from '../../document/types';
import { createBehaviour } from '../behaviourRegistry';
import type { SceneBehaviour } from '../sceneTypes';
import { strokeSummaries } from './strokeInputs';

const size = { width: 1280, height: 720, unit: 7.2 };
const make = (name: string, options = {}): SceneBehaviour => createBehaviour(name, options, size);
const tap = (id: number, x: number, y: number, material = 'stone', seed = id): StrokeRecord => strokeOf(material, [[x, y]], { id, seed });
const line = (id: number, material: string, x0: number, x1: number, y: number, seed = id): StrokeRecord =>
  strokeOf(material, straightPath(x0, x1, y, 4), { id, seed });
const answersAfter = (made: SceneBehaviour, strokes: readonly StrokeRecord[], times = [0, 1]) => {
  for (const t of times) made.update(t, false, strokes, null);
  return made.answers?.() ?? 0;
};
/** Whether anything under the node is drawn: a visible graphics with content or a visible sprite with alpha. */
/** Whether a node draws anything; a mesh as its next render uploads it. */
const draws = (node: Container): boolean => {
  if (!node.visible || node.alpha <= 0) return false;
  if (node instanceof Mesh) node.onRender?.(null as never);
  return (
    ((node instanceof Graphics || node instanceof Mesh) && node.bounds.width > 0) || node instanceof Sprite || node.children.some(draws)
  );
};

describe('answers the painting gives', () => {
  it.each([
    ['an empty painting', [], 0],
    ['one tap', [tap(1, 10, 10)], 1],
    ['twelve taps', Array.from({ length: 12 }, (_, i) => tap(i + 1, 10 * i, 10)), 12],
    ['forty taps', Array.from({ length: 40 }, (_, i) => tap(i + 1, 10 * i, 10)), 12],
  ])('the painting clock lights %s', (_, strokes, lit) => {
    expect(answersAfter(make('painting-clock'), strokes)).toBe(lit);
  });

  it.each([
    [72, 1],
    [71, 0],
  ])('a vine of %i pixels makes %i answering patch of wildflowers', (length, answers) => {
    expect(
      answersAfter(make('wildflowers'), [
        strokeOf(
          'vine',
          [
            [200, 600],
            [200 + length, 600],
          ],
          { id: 1 },
        ),
      ]),
    ).toBe(answers);
  });

  it('frost answers one per cell of the newest strokes, at most nine, and follows a stroke to its new cell', () => {
    const spread = Array.from({ length: 16 }, (_, i) => tap(i + 1, 90 + 180 * (i % 8), 100 + 200 * Math.floor(i / 8)));
    expect(answersAfter(make('frost'), spread)).toBe(9);
    const two = [tap(1, 10, 10), tap(2, 20, 20)];
    const made = make('frost');
    expect(answersAfter(made, two)).toBe(1);
    expect(answersAfter(made, [two[0], tap(2, 900, 500)], [2])).toBe(2);
  });

  it('stroke lights follow the strokes of their kind only', () => {
    const strokes = [line(1, 'river', 100, 300, 400), line(2, 'river', 500, 700, 400)];
    for (const [kind, shown] of [
      [0, 0],
      [4, 2],
    ]) {
      const made = make('stroke-lights', { kind });
      made.update(0, true, strokes, null);
      expect(made.node.children.filter((light) => light.alpha > 0)).toHaveLength(shown);
    }
  });

  it('alpine flowers start answering at a warmth of .32 and stop only below .24', () => {
    const made = make('alpine-flowers');
    const reach = 0.2 * size.width + 0.06 * size.height;
    // One tap at distance d warms by .9 (1 - d / reach) ^ 1.3.
    const at = (warmth: number) => 640 + reach * (1 - (warmth / 0.9) ** (1 / 1.3));
    const warmedTo = (warmth: number, id: number) => answersAfter(made, [tap(id, at(warmth), 648, 'vine')], [id]);
    expect(warmedTo(0.31, 1)).toBe(0);
    expect(warmedTo(0.33, 2)).toBe(1);
    expect(warmedTo(0.3, 3)).toBe(1);
    expect(warmedTo(0.25, 4)).toBe(1);
    expect(warmedTo(0.23, 5)).toBe(0);
  });

  it('living coral answers nothing until 18 colonies grew because of the painting, and at most 12', () => {
    const visible = (made: SceneBehaviour) => made.node.children.filter((child) => child.visible).length;
    const still = make('living-coral');
    expect(answersAfter(still, [])).toBe(0);
    const resting = visible(still);
    // Seventeen colonies, all woken by taps high above the reef: grown, not bloomed.
    const few = make('living-coral', { count: 17 });
    const high = Array.from({ length: 6 }, (_, i) => tap(i + 1, -200 + 300 * i, 0, 'vine'));
    expect(answersAfter(few, high)).toBe(0);
    expect(visible(few)).toBeGreaterThan(10);
    const reef = Array.from({ length: 60 }, (_, i) => line(i + 1, 'vine', -700 + 45 * i, -600 + 45 * i, 560 + (i % 5) * 30));
    const painted = make('living-coral');
    expect(answersAfter(painted, reef, [0, 1, 2, 3, 4, 5, 6])).toBe(12);
    expect(visible(painted)).toBeGreaterThan(resting);
  });

  it('stroke summaries keep the 24 strokes with the smallest seeds, not the newest', () => {
    const strokes = Array.from({ length: 30 }, (_, i) => tap(i + 1, i, 0, 'stone', 1000 - i));
    expect(strokeSummaries(strokes).map((summary) => summary.seed)).toEqual(Array.from({ length: 24 }, (_, i) => 971 + i));
  });
});

describe('reduced motion', () => {
  it.each(['shooting-star', 'bird-flock', 'eagle', 'passing-haze'])('%s draws nothing', (name) => {
    const made = make(name, name === 'passing-haze' ? {} : { every: 10, lasts: 9.9 });
    made.update(1, true, [], null);
    expect(draws(made.node)).toBe(false);
    if (name !== 'passing-haze') {
      made.update(1, false, [], null);
      expect(draws(made.node)).toBe(true);
    }
  });

  it('the windmill rests its sails at .4 radians', () => {
    const made = make('windmill');
    made.update(37, true, [line(1, 'breeze', 0, 800, 300)], null);
    expect(made.node.children[1].rotation).toBe(0.4);
  });
});

describe('the boats', () => {
  const home = { x: 0.33 * 1280, y: 0.475 * 720 };
  const boat0 = (made: SceneBehaviour) => made.targets?.()[0].node as Container;
  const lantern = (made: SceneBehaviour) => boat0(made).children[boat0(made).children.length - 1];

  it('wake for a fire painted near, come toward it within their water, brighten and sleep again', () => {
    const made = make('boats');
    made.update(0, false, [], null);
    expect(made.answers?.()).toBe(0);
    const resting = lantern(made).alpha;
    const fire = strokeOf('campfire', straightPath(home.x - 200, home.x - 160, home.y, 4), { id: 1, seed: 5 });
    for (let t = 0.1; t < 30; t += 0.1) made.update(t, false, [fire], null);
    expect(made.answers?.()).toBeGreaterThanOrEqual(1);
    expect(boat0(made).x).toBeLessThan(home.x);
    expect(boat0(made).x).toBeGreaterThanOrEqual(-0.3 * 1280);
    expect(lantern(made).alpha).toBeGreaterThan(resting);
    made.update(30.1, false, [], null);
    expect(made.answers?.()).toBe(0);
  });

  it('never sail past the greatest x, and are named boat-0 to boat-7', () => {
    const made = make('boats');
    const far = Array.from({ length: 24 }, (_, i) => strokeOf('campfire', straightPath(3000, 3100, 400, 4), { id: i + 1 }));
    made.update(0, true, far, null);
    for (const { node } of made.targets?.() ?? []) expect(node.x).toBeLessThanOrEqual(1.3 * 1280);
    expect(made.targets?.().map((target) => target.id)).toEqual(Array.from({ length: 8 }, (_, i) => `boat-${i}`));
  });
});

describe('the desert and the orchard', () => {
  /** How many shapes the behaviour's graphics holds. */
  const shapesOf = (made: SceneBehaviour) => (made.node.children[0] as Graphics).context.instructions.length;
  const water = strokeOf('river', straightPath(400, 700, 600, 4), { id: 1, seed: 9 });

  it('sand bloom shows water painted before it was opened fully grown, and grows newly painted water', () => {
    const opened = make('sand-bloom');
    opened.update(5, false, [water], null);
    const grown = shapesOf(opened);
    const fresh = make('sand-bloom');
    fresh.update(5, false, [], null);
    fresh.update(5.1, false, [water], null);
    expect(shapesOf(fresh)).toBeLessThan(grown / 4);
    fresh.update(8, false, [water], null);
    expect(shapesOf(fresh)).toBeLessThan(grown);
    fresh.update(13, false, [water], null);
    expect(shapesOf(fresh)).toBe(grown);
    expect(opened.answers?.()).toBeGreaterThan(0);
  });

  it('the old tree blooms for a vine painted near it; nothing blooms unpainted', () => {
    const made = make('fruit-trees');
    expect(answersAfter(made, [])).toBe(0);
    const old = made.targets?.().find((target) => target.id === 'old-tree')?.node as Container;
    const vine = strokeOf('vine', straightPath(old.x - 30, old.x + 30, old.y - 60, 4), { id: 1 });
    expect(answersAfter(made, [vine])).toBeGreaterThanOrEqual(1);
    expect(made.targets?.()).toHaveLength(14);
  });
});
