// The kit's motion program compiled by Chromium's WebGL as the renderer compiles it, each laid
// vertex run through it (its position caught by transform feedback) and compared with where the
// program's CPU twins stand it: the motion's push and size, and the lean in the wind with its
// turns, limit, softness, pushes, steadiness and carry.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { serveGallery } from '../../../tools/gallery.mjs';
import { browserSession } from './session.mjs';

const session = browserSession(serveGallery);

/** The looks laid, each of a triangle of weighted vertices with scaled offsets, at 1.3 s. */
const cases = [
  ['a sway turned within its limit by a soft wind, pushed', 'sway', { turn: 0.7, soft: 1.3, limit: 0.5, push: [3, 0, 0, 1] }],
  ['a sway whose axes turn apart, the y axis held', 'sway', { turn: [0.2, 0.9], limit: 0.6 }],
  ['a falling drop slanting with the wind, its head shifted back', 'ramp', { carry: [31.5, 0], push: [-31.5, 0, 0, 0], steady: true }],
  ['a spark rising bent by the wind', 'spark', { carry: [45, 30] }],
  ['a mote carried by a soft wind', 'sweep', { carry: [52, 28], soft: 0.9 }],
  ['a pulse turned, lifted and shifted whole', 'pulse', { turn: 0.2, push: [4, 0, 0, 2], steady: true, lift: 0.3 }],
];

test("the program stands every vertex where its CPU twins do, in the wind's every term", async () => {
  const page = await session.browser.newPage();
  await page.goto(`${session.server.url}?brushes=colour`);
  const errors = await page.evaluate(async (cases) => {
    const kit = await import('/brushes/kit/motionProgram.ts');
    const { MotionMesh } = await import('/brushes/kit/motionMesh.ts');
    const seconds = 1.3;
    const motions = {
      sway: { rate: 2, phase: 0.4, move: [3, 0] },
      ramp: { rate: 3, phase: 0.2, move: [0, 90], sizeBase: 1, sizeGrowth: -1 },
      spark: { rate: 2, swing: [5, 1, 0], axes: [3, -40, 2, 0], sizeBase: 0.3, sizeGrowth: 2 },
      sweep: { rate: 2, power: 2, axes: [0, 0, 0, 0] },
      pulse: { rate: 2, move: [2, 1] },
    };
    const gl = document.createElement('canvas').getContext('webgl2');
    const { vertex, fragment } = kit.motionProgram();
    const caught = vertex
      .replace('out vec4 vColour;', 'out vec4 vColour;\nout vec2 vStands;')
      .replace('mat3 model =', 'vStands = position;\n  mat3 model =');
    const shader = (type, source) => {
      const made = gl.createShader(type);
      gl.shaderSource(made, source);
      gl.compileShader(made);
      if (!gl.getShaderParameter(made, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(made));
      return made;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, caught));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fragment));
    gl.transformFeedbackVaryings(program, ['vStands'], gl.INTERLEAVED_ATTRIBS);
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    const uniform = (name) => gl.getUniformLocation(program, name);
    for (const name of ['uProjectionMatrix', 'uWorldTransformMatrix', 'uTransformMatrix'])
      gl.uniformMatrix3fv(uniform(name), false, [1, 0, 0, 0, 1, 0, 0, 0, 1]);
    for (const name of ['uColor', 'uWorldColorAlpha']) gl.uniform4f(uniform(name), 1, 1, 1, 1);
    gl.uniform1f(uniform('uAge'), seconds);
    const stands = gl.createBuffer();
    gl.bindBuffer(gl.TRANSFORM_FEEDBACK_BUFFER, stands);
    gl.bufferData(gl.TRANSFORM_FEEDBACK_BUFFER, 8, gl.DYNAMIC_READ);
    gl.bindTransformFeedback(gl.TRANSFORM_FEEDBACK, gl.createTransformFeedback());
    gl.bindBufferBase(gl.TRANSFORM_FEEDBACK_BUFFER, 0, stands);
    gl.enable(gl.RASTERIZER_DISCARD);
    /** Where the program stands one vertex of these laid numbers, each attribute a constant. */
    const run = (attributes) => {
      for (const [name, values] of Object.entries(attributes)) {
        const padded = [0, 0, 0, 1].map((none, k) => values[k] ?? none);
        gl.vertexAttrib4f(gl.getAttribLocation(program, name), ...padded);
      }
      gl.beginTransformFeedback(gl.POINTS);
      gl.drawArrays(gl.POINTS, 0, 1);
      gl.endTransformFeedback();
      const out = new Float32Array(2);
      gl.getBufferSubData(gl.TRANSFORM_FEEDBACK_BUFFER, 0, out);
      return out;
    };
    const clock = new kit.MotionClock();
    return cases.map(([name, motion, lean]) => {
      const look = kit.leaning({ motion, ...motions[motion] }, 100, 200, { x: 1.2, y: 0.5 }, lean);
      const mesh = new MotionMesh(null, clock);
      mesh.begin();
      mesh.addTriangles([110, 170, 90, 190, 100, 160], [0, 1, 2], 0x336699, 0.8, look, [1, 0.5, 0.8], [0.5, -1, 0, 2, -1, 0]);
      mesh.end();
      const laid = mesh.laid();
      const offsets = mesh.laidOffsets();
      const size = kit.motionSize(look, seconds, false);
      const largest = (look.sizeBase ?? 1) + (look.sizeGrowth ?? 0);
      let worst = 0;
      for (let v = 0; v < 3; v++) {
        const of = (name) => {
          const width = laid[name].length / 3;
          return laid[name].subarray(width * v, width * v + width);
        };
        const [wind, leaned, blow, yields, size4] = ['aWind', 'aLean', 'aBlow', 'aYield', 'aSize'].map(of);
        const [x, y] = of('aPosition');
        const [sx, sy] = [offsets[2 * v], offsets[2 * v + 1]];
        const met = kit.gustedWind(wind, 0, false, false, yields[1]);
        const [mx, my] = kit.motionOffset(look, seconds, false, x, y, met);
        const twin = kit.leanVertex(
          x + sx * (size - largest),
          y + sy * (size - largest),
          sx,
          sy,
          size,
          met,
          wind,
          leaned,
          blow,
          [mx * size4[3], my * size4[3]],
          yields[0],
        );
        const stood = run(Object.fromEntries(Object.keys(laid).map((key) => [key, Array.from(of(key))])));
        worst = Math.max(worst, Math.hypot(stood[0] - twin[0], stood[1] - twin[1]));
      }
      mesh.destroy();
      return [name, worst];
    });
  }, cases);
  // Single floats against doubles, a hundred pixels from the origin.
  for (const [name, worst] of errors) assert.ok(worst < 0.02, `${name}: ${worst} px apart`);
  assert.equal(errors.length, cases.length);
  await page.close();
});
