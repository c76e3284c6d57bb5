import assert from 'node:assert/strict';
import { test } from 'node:test';
import { testPageSession } from './harness.mjs';

let app;
testPageSession((started) => ({ app } = started));

const point = (x, y, k) => ({ x: x + 5 * k, y, time: 16 * k, pressure: 0.5, speed: 0.3, distance: 5 * k });
const line = (x, y, length) => Array.from({ length }, (_, k) => point(x, y, k));

/** A gold stone, a red colour stroke, a glow across the picture, under the sepia mood. */
const finishedWorld = {
  format: 'ovla',
  version: 9,
  width: 1000,
  height: 700,
  world: 'blank',
  mood: 'sepia',
  strokes: [
    { material: 'stone', seed: 11, points: line(150, 200, 60), finish: 'gold' },
    { material: 'colour', seed: 12, points: line(150, 420, 80), surface: { colour: { base: 'colour-d03020' } } },
    { material: 'fx-glow', seed: 13, points: line(100, 560, 140) },
  ],
};

test('the finish and painted-effect programs compile and link in the web view', async () => {
  await app.execute(
    `const { surface } = window.__ovlaSurface;
    surface.engine.replaceWith(arguments[0], 0);
    surface.afterHistory();
    return null;`,
    [finishedWorld],
  );
  await app.waitFor('return window.__ovlaSurface.surface.parts.effects.counts.nodes === 2');
  await app.executeAsync(
    'const done = arguments[0]; let n = 6; const f = () => (--n ? requestAnimationFrame(f) : done()); requestAnimationFrame(f);',
  );
  const programs = await app.execute(`
    const renderer = window.__ovlaSurface.surface.app.renderer;
    const gl = renderer.gl;
    return Object.values(renderer.shader._programDataHash).map(({ program }) => {
      const source = gl.getAttachedShaders(program).map((shader) => gl.getShaderSource(shader)).join('\\n');
      return { name: (source.match(/SHADER_NAME ([\\w-]+?)-fragment/) ?? [])[1], linked: gl.getProgramParameter(program, gl.LINK_STATUS) };
    });`);
  const linked = (name) => programs.filter((p) => p.name === name).map((p) => p.linked);
  assert.deepEqual(linked('finish'), [true], JSON.stringify(programs));
  assert.deepEqual(linked('painted-effect'), [true], JSON.stringify(programs));
  assert.deepEqual(await app.execute("return window.__ovlaSurface.surface['app'].stage.filters.length"), 2);
  await app.screenshot('desktop-finishes.png');
});
