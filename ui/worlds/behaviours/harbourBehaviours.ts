import { Container, Graphics, Sprite } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour, SceneTarget } from '../sceneTypes';
import { glowSprite } from '../sceneTextures';
import { onePart } from '../eraseTargets';
import { LineMesh } from '../../brushes/kit/lineMesh';
import type { MotionMesh } from '../../brushes/kit/motionMesh';
import { sceneMotionMesh } from './sceneMeshes';
import {
  type BehaviourTable,
  cleared,
  easeFactor,
  graphicsNode,
  line,
  movedWhole,
  positiveMod,
  wingPoints,
  wingsPath,
  readOptions,
  tau,
  TimeStep,
} from './behaviourKit';
import { beamTexture } from './behaviourTextures';
import { hasPoints, isFireStroke, isWaterStroke, lastStrokes, nearestSample, strokeSamples } from './strokeInputs';

// The harbour at dusk: the lighthouse's sweeping beam, glints on painted water, boats that come
// to what is painted near them, and a soaring bird (the desert has one too).

function lighthouseBeam(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.69, y: 0.2, reach: 0.62 });
  const beam = new Sprite({ texture: beamTexture(), anchor: { x: 0, y: 0.5 } });
  beam.position.set(o.x * width, o.y * height);
  return {
    node: new Container({ label: 'lighthouse-beam', children: [beam] }),
    update(t, frozen, strokes) {
      const q = frozen ? 0.88 * Math.PI : 0.21 * t;
      const a = Math.cos(q);
      const glow = 0.55 + 0.45 * Math.sin(q);
      const c = Math.min(0.2, 0.03 * strokes.length);
      const sign = a < 0 ? -1 : 1;
      beam.scale.set((sign * Math.max(0.04, Math.abs(a)) * o.reach * width) / 256, 0.6 + 0.4 * Math.abs(a));
      beam.rotation = sign * Math.abs(a) * 0.035;
      beam.alpha = clamp((0.55 + c) * (0.35 + 0.65 * Math.abs(a) ** 0.5) * (0.6 + 0.4 * glow));
    },
  };
}

function waterGlints(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { horizon: 0.43 });
  const { node, graphics } = graphicsNode('water-glints');
  return {
    node,
    update(t, frozen, strokes) {
      cleared(graphics);
      for (const stroke of lastStrokes(strokes, 24, hasPoints)) {
        if (!isWaterStroke(stroke)) continue;
        const l = clamp(stroke.points.length / 14);
        const { samples, scatter } = strokeSamples(stroke);
        const count = samples.length / 2;
        for (const [k, [dx, dy, v]] of scatter.entries()) {
          const at = 2 * (k % count);
          const y = Math.max(samples[at + 1] + 0.015 * height + (dy - 0.35) * 0.09 * height, o.horizon * height + 0.03 * height);
          const x = samples[at] + 0.14 * width * dx;
          const half = 10 + 24 * v;
          const shimmer = frozen ? 0.8 : 0.3 + 0.7 * Math.sin((1.2 + v) * t + 2.1 * k) ** 2;
          graphics
            .moveTo(x - half, y)
            .lineTo(x + half, y)
            .stroke(line(2, 0xffffff, 0.9 * l * shimmer));
        }
      }
    },
  };
}

type BoatKind = 'sloop' | 'dinghy' | 'cutter';
const boatColours = { A: 0xc97f66, B: 0xf1e6d0, C: 0x7b9bb3, D: 0xdfb561 } as const;
type BoatColour = keyof typeof boatColours;

/** The fleet: home (fractions of W and H), kind, facing, hull and sail colours. */
const fleet: readonly (readonly [number, number, BoatKind, 1 | -1, BoatColour, BoatColour])[] = [
  [0.33, 0.475, 'sloop', -1, 'B', 'B'],
  [0.56, 0.515, 'dinghy', 1, 'A', 'B'],
  [0.13, 0.555, 'cutter', 1, 'C', 'D'],
  [0.81, 0.585, 'sloop', -1, 'A', 'D'],
  [0.45, 0.635, 'dinghy', -1, 'D', 'B'],
  [0.24, 0.695, 'sloop', 1, 'C', 'B'],
  [0.67, 0.735, 'cutter', 1, 'B', 'C'],
  [0.98, 0.83, 'dinghy', -1, 'C', 'B'],
];

const hullLength: Readonly<Record<BoatKind, number>> = { dinghy: 0.34, cutter: 0.4, sloop: 0.42 };
const mastHeight: Readonly<Record<BoatKind, number>> = { dinghy: 0.5, cutter: 0.86, sloop: 1 };
const wood = 0xa08a6c;

/** The hull's outline from the stern's top round the bow and keel. */
function hullShape(graphics: Graphics, l: number, u: number): Graphics {
  return graphics
    .moveTo(-l, -u)
    .quadraticCurveTo(0, -0.55 * u, 0.96 * l, -1.35 * u)
    .quadraticCurveTo(1.04 * l, -0.1 * u, 0.45 * l, 0.62 * u)
    .quadraticCurveTo(0, 0.9 * u, -0.72 * l, 0.52 * u)
    .quadraticCurveTo(-1.06 * l, 0, -l, -u)
    .closePath();
}

interface Boat {
  readonly node: Container;
  readonly sails: Container | null;
  readonly pennant: Container;
  readonly lantern: Container;
  readonly homeX: number;
  readonly homeY: number;
  readonly facing: number;
  readonly l: number;
  readonly u: number;
  readonly b: number;
  readonly d: number;
  readonly least: number;
  readonly most: number;
  readonly berth: number;
  readonly phase: number;
  readonly rate: number;
  x: number;
  attention: number;
  fire: number;
  speed: number;
  awake: boolean;
}

function buildBoat(
  index: number,
  horizon: number,
  { width, height }: BehaviourSize,
  quay: (x: number) => number,
  random: () => number,
): Boat {
  const [fx, fy, kind, facing, hullName, sailName] = fleet[index];
  const [homeX, homeY] = [fx * width, fy * height];
  const i = height * (0.014 + 0.2 * clamp((homeY - horizon * height) / (0.57 * height), 0, 1.2));
  const l = i * hullLength[kind];
  const dinghy = kind === 'dinghy';
  const u = l * (dinghy ? 0.34 : 0.36);
  const d = i * mastHeight[kind];
  const b = dinghy ? 1.25 * u : 1.6 * u;
  const p = l * (dinghy ? 0.1 : 0.14);
  const [hull, sail] = [boatColours[hullName], boatColours[sailName]];

  const reflection = new Container({ label: 'reflection' });
  reflection.scale.y = -0.6;
  reflection.y = 0.36 * u;
  const mirrored = hullShape(new Graphics(), l, u).fill({ color: hull, alpha: 0.24 });
  mirrored
    .moveTo(p, -u)
    .lineTo(p, -0.8 * d)
    .stroke({ width: Math.max(1, 0.02 * i), color: hull, alpha: 0.12 });
  reflection.addChild(mirrored);

  const body = hullShape(new Graphics(), l, u).fill(hull);
  body
    .moveTo(-0.9 * l, 0.12 * u)
    .quadraticCurveTo(0, 0.3 * u, 0.7 * l, -0.05 * u)
    .stroke({ width: Math.max(1, 0.2 * u), color: hullName === 'B' ? boatColours.A : 0xfaf4e6, alpha: 0.85 });
  body
    .moveTo(-l, -u)
    .quadraticCurveTo(0, -0.55 * u, 0.96 * l, -1.35 * u)
    .stroke({ width: Math.max(1, 0.17 * u), color: 0xfff7e4, alpha: 0.85 });
  if (kind === 'cutter') {
    const e = 1.5 * u;
    body.roundRect(-0.52 * l, -u - e, 0.62 * l, e, 0.3 * u).fill(0xf3e9d3);
    body.roundRect(-0.56 * l, -u - e - 0.22 * u, 0.7 * l, 0.34 * u, 0.17 * u).fill(boatColours.A);
    for (const x of [-0.4 * l, -0.16 * l]) body.roundRect(x, -u - 0.8 * e, 0.16 * l, 0.45 * e, 1.5).fill({ color: 0xfff0c6, alpha: 0.95 });
  }
  body
    .moveTo(p, -1.1 * u)
    .lineTo(p, -d)
    .stroke({ width: Math.max(1.2, 0.026 * i), color: wood });
  if (!dinghy) {
    body
      .moveTo(p, -b)
      .lineTo(p - 0.95 * l, -b)
      .stroke({ width: Math.max(1, 0.02 * i), color: wood });
  }
  body.ellipse(0, 0.46 * u, 1.12 * l, 0.24 * u).fill({ color: 0xf6f3e8, alpha: 0.55 });

  let sails: Container | null = null;
  if (!dinghy) {
    const t = 0.96 * (d - b);
    const cloth = new Graphics()
      .moveTo(0, 0)
      .lineTo(0, -t)
      .quadraticCurveTo(-0.4 * l, -0.45 * t, -0.92 * l, 0)
      .closePath()
      .fill(sail);
    cloth
      .moveTo(0, -0.08 * t)
      .lineTo(0, -0.9 * t)
      .quadraticCurveTo(-0.12 * l, -0.45 * t, 0, -0.08 * t)
      .closePath()
      .fill({ color: 0xffffff, alpha: 0.4 });
    cloth
      .moveTo(-0.02 * l, -0.5 * t)
      .quadraticCurveTo(-0.3 * l, -0.3 * t, -0.55 * l, -0.08 * t)
      .stroke({ width: 1, color: 0x9d8d73, alpha: 0.22 });
    if (kind === 'sloop') {
      cloth
        .poly([0.05 * l, -t, 0.97 * l, b - 1.25 * u, 0.05 * l, -0.04 * t])
        .fill({ color: sailName === 'B' ? 0xf7efdd : sail, alpha: 0.94 });
    }
    sails = new Container({ label: 'sails', children: [cloth] });
    sails.position.set(p, -b);
  }
  const q = Math.max(2, 0.52 * l);
  const flag = new Graphics()
    .poly([0, 0, -q, -0.08 * q, -0.72 * q, 0.2 * q, -q, 0.46 * q, 0, 0.38 * q])
    .fill(hullName === 'A' ? boatColours.D : boatColours.A);
  const pennant = new Container({ label: 'pennant', children: [flag] });
  pennant.x = p;
  const postTop = -u - (0.1 * u + 0.13 * i);
  const post = new Graphics()
    .moveTo(-0.86 * l, -u)
    .lineTo(-0.86 * l, postTop)
    .stroke({ width: Math.max(1, 0.018 * i), color: wood });
  post.circle(-0.86 * l, postTop, Math.max(1.5, 0.035 * i)).fill(0xfff0c6);
  // The lantern flickers every frame: a group of its own, so that its boat's shapes are not packed again with it.
  const lantern = movedWhole(new Container({ label: 'lantern', children: [glowSprite('255,226,160', 0.75 * i, 0.75 * i, 1)] }));
  lantern.position.set(-0.86 * l, postTop);

  const node = movedWhole(new Container({ children: [reflection, body, ...(sails ? [sails] : []), pennant, post, lantern] }));
  node.scale.x = facing;
  let least = -0.3 * width;
  while (quay(least) - homeY < 0.035 * height && least < width) least += 0.01 * width;
  return {
    node,
    sails,
    pennant,
    lantern,
    homeX,
    homeY,
    facing,
    l,
    u,
    b,
    d,
    least,
    most: 1.3 * width,
    berth: ((index % 3) - 1) * 3.2 * l,
    phase: tau * random(),
    rate: 0.35 + 0.25 * random(),
    x: homeX,
    attention: 0,
    fire: 0,
    speed: 0,
    awake: false,
  };
}

/** Segments round a boat's ring. */
const ringSegments = 48;

/**
 * The two rings spreading round a boat, a half turn apart: each from radii (1.15 l, 0.5 u) to
 * (2.05 l, u) over 1 / 0.12 seconds, fading from an alpha of .34; 1 px wide across the ellipse
 * halfway. Under reduced motion they stand halfway and at their start.
 */
function boatRings(l: number, u: number, phase: number): MotionMesh & { tick(t: number, frozen: boolean): void } {
  const fixed: number[] = [];
  const scaled: number[] = [];
  const indices: number[] = [];
  for (let k = 0; k < ringSegments; k++) {
    const a = (tau * k) / ringSegments;
    const [c, s] = [Math.cos(a), Math.sin(a)];
    const [nx, ny] = [0.75 * u * c, 1.6 * l * s];
    const n = Math.hypot(nx, ny);
    for (const side of [-0.5, 0.5]) {
      fixed.push(1.15 * l * c + (side * nx) / n, 0.5 * u * s + (side * ny) / n);
      scaled.push(0.9 * l * c, 0.5 * u * s);
    }
    const [a0, b0] = [2 * k, 2 * ((k + 1) % ringSegments)];
    indices.push(a0, a0 + 1, b0, a0 + 1, b0 + 1, b0);
  }
  const mesh = sceneMotionMesh({ fixed, scaled, indices });
  const rate = 0.12 * tau;
  mesh.begin();
  for (const half of [0, 0.5])
    mesh.add(0, 0, 0xf8f6ee, 0.34, { motion: 'wake', rate, phase: tau * (phase + half), sizeBase: 0, sizeGrowth: 1 });
  mesh.end();
  // Standing still, the rings stand at the time their first one is halfway (and just past it, so
  // that the second one stands at its start, not at its end).
  const halfway = positiveMod(0.5 - phase, 1) / 0.12 + 1e-3;
  const tick = mesh.tick;
  return Object.assign(mesh, { tick: (t: number, frozen: boolean) => tick(frozen ? halfway : t, false) });
}

function boats(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { horizon: 0.43, quayBase: 0.79, quayRun: 0.15, quayWave: 0.02, seed: 1851 });
  const { width, height } = size;
  const quay = (x: number) => height * (o.quayBase + (o.quayRun * x) / width + o.quayWave * Math.sin((3.1 * x) / width + 0.6));
  const random = seededRandom(o.seed);
  const fleetBoats = fleet.map((_, index) => buildBoat(index, o.horizon, size, quay, random));
  const rings = fleetBoats.map((boat) => boatRings(boat.l, boat.u, boat.phase));
  const wakes = new Graphics();
  const boatsNode = new Container({ label: 'boats', children: fleetBoats.map((boat) => boat.node) });
  const targets: SceneTarget[] = fleetBoats.map((boat, index) => ({ id: `boat-${index}`, node: boat.node }));
  const time = new TimeStep(0.1);
  let placed = false;
  const reach = 0.5 * width;
  return {
    node: new Container({ label: 'boats', children: [onePart(new Container({ children: [...rings, wakes] })), boatsNode] }),
    targets: () => targets,
    answers: () => fleetBoats.filter((boat) => boat.awake).length,
    update(t, frozen, strokes) {
      const dt = time.step(t, frozen);
      const atOnce = !placed || frozen;
      placed = true;
      const calling = lastStrokes(strokes, 24, hasPoints);
      cleared(wakes);
      for (const [index, boat] of fleetBoats.entries()) {
        let call = 0;
        let pull = 0;
        let fire = 0;
        for (const stroke of calling) {
          const { samples } = strokeSamples(stroke);
          const near = nearestSample(samples, boat.homeX, boat.homeY, 0.4);
          const pullOf = clamp(1 - near.distance / reach) ** 1.3 * clamp(stroke.points.length / 10);
          call += pullOf;
          pull += pullOf * samples[near.index];
          if (isFireStroke(stroke)) fire += pullOf;
        }
        const target = clamp(
          call > 0 ? boat.homeX + (pull / call - boat.homeX) * clamp(call) * 0.92 + boat.berth * clamp(call) : boat.homeX,
          boat.least,
          boat.most,
        );
        const m = clamp(1.15 * call);
        if (m >= 0.6) boat.awake = true;
        else if (m < 0.5) boat.awake = false;
        if (atOnce) {
          boat.x = target;
          boat.attention = m;
          boat.fire = clamp(fire);
          boat.speed = 0;
        } else {
          const limit = 0.05 * width * dt;
          const move = clamp((target - boat.x) * easeFactor(0.7, dt), -limit, limit);
          boat.x += move;
          boat.speed = dt > 0 ? Math.abs(move) / dt : 0;
          const f = easeFactor(1.2, dt);
          boat.attention += (m - boat.attention) * f;
          boat.fire += (clamp(fire) - boat.fire) * f;
        }
        boat.node.position.set(boat.x, boat.homeY + (frozen ? 0 : 0.05 * boat.l * Math.sin(boat.rate * t + boat.phase)));
        boat.node.rotation = frozen ? 0 : 0.022 * Math.sin(0.8 * boat.rate * t + 2 * boat.phase);
        if (boat.sails)
          boat.sails.scale.set(frozen ? 1 : 1 + 0.02 * Math.sin(0.6 * t + boat.phase) * boat.attention, 0.2 + 0.8 * boat.attention);
        boat.pennant.y = -boat.b - (boat.d - boat.b) * (0.04 + 0.96 * boat.attention);
        boat.lantern.alpha = clamp(0.36 + 0.5 * boat.attention + 0.5 * boat.fire + (frozen ? 0 : 0.04 * Math.sin(1.3 * t + boat.phase)));
        boat.lantern.scale.set(1 + 0.25 * boat.attention + 0.5 * boat.fire);
        rings[index].position.set(boat.x, boat.homeY + 0.6 * boat.u);
        rings[index].tick(t, frozen);
        if (boat.speed > 0.5) {
          wakes
            .ellipse(boat.x - 0.5 * boat.l * boat.facing, boat.homeY + 0.6 * boat.u + 1, 1.6 * boat.l, 0.7 * boat.u)
            .stroke({ width: 1.3, color: 0xffffff, alpha: 0.4 * clamp(boat.speed / 40) });
        }
      }
    },
  };
}

function soaringBird(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { x: 0.5, y: 0.2, rx: 0.15, ry: 0.04, phase: 0, rate: 0.06, size: 1.2, wobble: 1.3, colour: 0x8696a8 });
  const s = o.size * unit;
  // Both wings as one line whose points a frame lays again: from the left tip over the body to the right tip.
  const wings = onePart(
    new LineMesh(1, 2 * wingPoints - 1, { width: Math.max(1.2, 0.16 * s), colour: o.colour, alpha: 0.72, ends: 'square' }),
  );
  const path = new Float64Array(2 * (2 * wingPoints - 1));
  return {
    node: new Container({ label: 'soaring-bird', children: [wings] }),
    update(t, frozen) {
      const r = o.phase + o.rate * (frozen ? 0 : t);
      const x = o.x * width + o.rx * width * Math.cos(r);
      const y = o.y * height + o.ry * height * Math.sin(o.wobble * r);
      const c = frozen ? 0.3 : 0.3 + 0.25 * Math.sin(0.8 * t + 3 * o.phase) * (Math.sin(0.13 * t + o.phase) > 0 ? 1 : 0.2);
      const [tip, lift] = [y + s * (0.3 - 0.6 * c), y - s * (0.55 + c)];
      wings.lay(0, wingsPath(path, x, y, 1.5 * s, 0.7 * s, tip, lift));
    },
  };
}

export const harbourBehaviours: BehaviourTable = {
  'lighthouse-beam': lighthouseBeam,
  'water-glints': waterGlints,
  boats,
  'soaring-bird': soaringBird,
};
