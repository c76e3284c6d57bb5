import { Container, Graphics, Sprite, type Texture } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { canvasTexture, glowSprite, makeCanvas } from '../sceneTextures';
import { onePart } from '../eraseTargets';
import { type BehaviourTable, cleared, positiveMod, readOptions, tau } from './behaviourKit';
import { sunDefaults, sunDirection } from './sceneCurves';
import { everyNth, hasPoints, isFireStroke, isPlantingStroke, lastStrokes, middlePoint, nearestSample } from './strokeInputs';

// The little planet: its ground lit by a circling sun, village lamps that light on its night side
// or where strokes are painted near them, and flowers and fires on its rim.

const patchColours = ['rgba(250,236,170,.4)', 'rgba(150,204,140,.3)', 'rgba(214,232,160,.4)'];
const dotColours = ['#fff6d8', '#f7c9d6', '#d9cdf2', '#ffe08f'];

/** The planet's face for a radius in pixels, on a canvas of twice its resolution; destroyed with its sprite. */
function planetTexture(r: number): Texture {
  const side = Math.max(2, Math.ceil(4 * r));
  return canvasTexture(paintPlanet(side, r));
}

function paintPlanet(side: number, r: number): HTMLCanvasElement {
  const { canvas, context: g } = makeCanvas(side, side);
  if (!g) return canvas;
  const random = seededRandom(2027);
  g.translate(side / 2, side / 2);
  g.scale(side / (2 * r), side / (2 * r));
  g.beginPath();
  g.arc(0, 0, r, 0, tau);
  g.clip();
  const ground = g.createRadialGradient(-0.3 * r, -0.35 * r, 0.05 * r, 0, 0, r);
  ground.addColorStop(0, '#eaf2b8');
  ground.addColorStop(0.55, '#bfdc9a');
  ground.addColorStop(1, '#8cc795');
  g.fillStyle = ground;
  g.fillRect(-r, -r, 2 * r, 2 * r);
  const foreshortened = (distance: number, least: number) => Math.sqrt(Math.max(least, 1 - (distance / r) ** 2));
  for (let k = 0; k < 14; k++) {
    const angle = tau * random();
    const distance = Math.sqrt(random()) * 0.85 * r;
    const [rx, ry] = [r * (0.14 + 0.16 * random()), r * (0.1 + 0.12 * random())];
    g.beginPath();
    g.ellipse(Math.cos(angle) * distance, Math.sin(angle) * distance, rx * foreshortened(distance, 0.1), ry, angle, 0, tau);
    g.fillStyle = patchColours[k % 3];
    g.fill();
  }
  g.strokeStyle = 'rgba(255,255,236,.16)';
  g.lineWidth = 0.008 * r;
  for (const e of [-0.62, -0.32, 0, 0.32, 0.62]) {
    const h = r * Math.sin((Math.PI * e) / 2);
    const half = Math.sqrt(r * r - h * h);
    g.beginPath();
    g.ellipse(0, h, half, 0.28 * half, 0, 0, Math.PI);
    g.stroke();
  }
  const [lx, ly] = [Math.cos(-0.95) * 0.34 * r, Math.sin(-0.95) * 0.34 * r];
  g.beginPath();
  g.ellipse(lx, ly, 0.17 * r, 0.12 * r, 0, 0, tau);
  g.fillStyle = '#a6dbd6';
  g.fill();
  g.strokeStyle = 'rgba(255,255,232,.85)';
  g.lineWidth = 0.014 * r;
  g.stroke();
  g.beginPath();
  g.ellipse(lx - 0.04 * r, ly - 0.03 * r, 0.09 * r, 0.05 * r, 0, 0, tau);
  g.fillStyle = 'rgba(255,255,255,.45)';
  g.fill();
  g.lineCap = 'round';
  for (const [w, a] of [
    [0.045, 0.85],
    [0.022, 1],
  ]) {
    g.beginPath();
    g.moveTo(0.5 * r, 0.95 * r);
    g.bezierCurveTo(0.15 * r, 0.62 * r, 0.5 * r, 0.3 * r, 0.1 * r, 0.12 * r);
    g.bezierCurveTo(-0.12 * r, -0.02 * r, -0.02 * r, -0.2 * r, -0.22 * r, -0.3 * r);
    g.strokeStyle = `rgba(253,243,206,${a})`;
    g.lineWidth = w * r;
    g.stroke();
  }
  for (let k = 0; k < 170; k++) {
    const angle = tau * random();
    const distance = Math.sqrt(random()) * 0.96 * r;
    const along = 0.007 * r * (1 + random());
    const across = 0.007 * r * (1 + random()) * foreshortened(distance, 0.15);
    g.beginPath();
    g.ellipse(Math.cos(angle) * distance, Math.sin(angle) * distance, along, across, angle, 0, tau);
    g.globalAlpha = 0.9;
    g.fillStyle = dotColours[k % 4];
    g.fill();
  }
  g.globalAlpha = 1;
  const rim = g.createRadialGradient(0, 0, 0.55 * r, 0, 0, r);
  rim.addColorStop(0, 'rgba(90,150,140,0)');
  rim.addColorStop(1, 'rgba(90,150,150,.2)');
  g.fillStyle = rim;
  g.fillRect(-r, -r, 2 * r, 2 * r);
  return canvas;
}

const sunRules = { ...sunDefaults };

function planetGround(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { radius: 30, x: 0.5, y: 0.48, ...sunRules });
  const r = Math.max(0.5, o.radius * unit);
  const planet = new Sprite({ texture: planetTexture(r), anchor: 0.5 });
  planet.setSize(2 * r, 2 * r);
  const day = glowSprite('255,242,196', 2.6 * r, 2.6 * r, 0.5);
  const night = glowSprite('92,84,150', 4.4 * r, 4.4 * r, 0.34);
  const mask = new Graphics().circle(0, 0, 0.998 * r).fill(0xffffff);
  const lit = new Container({ children: [day, night, mask] });
  lit.mask = mask;
  const hit = new Graphics().circle(0, 0, r).fill({ color: 0xffffff, alpha: 0.001 });
  const rim = new Graphics().circle(0, 0, r + 1.5).stroke({ width: 3, color: 0xf6fff0, alpha: 0.3 });
  const node = new Container({ label: 'planet-ground', children: [planet, lit, hit, rim] });
  node.position.set(o.x * width, o.y * height);
  return {
    node,
    update(t, frozen) {
      const d = sunDirection(frozen ? 0 : t, unit, o);
      night.position.set(-1.1 * r * d.x, -1.1 * r * d.y);
      day.position.set(0.5 * r * d.x, 0.5 * r * d.y);
    },
  };
}

function villageLamp(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    radius: 30,
    angle: 0,
    centreX: 0.5,
    centreY: 0.48,
    size: 1,
    phase: 0,
    dx: 0,
    dy: 0,
    index: 0,
    ...sunRules,
  });
  const size = o.size * unit;
  const radius = o.radius * unit;
  const [x, y] = [o.centreX * width + o.dx * unit, o.centreY * height + o.dy * unit];
  const glow = glowSprite('255,226,140', 5 * size, 5 * size, 0.9);
  const dot = new Graphics().circle(0, 0, size).fill(0xfff0a8);
  for (const part of [glow, dot]) part.position.set(x, y);
  const node = new Container({ label: 'village-lamp', children: [glow, dot], alpha: 0 });
  const watched = { x: o.centreX * width + Math.cos(o.angle) * 1.12 * radius, y: o.centreY * height + Math.sin(o.angle) * 1.12 * radius };
  let answering = false;
  return {
    node,
    answers: () => (answering ? 1 : 0),
    update(t, frozen, strokes) {
      const d = sunDirection(frozen ? 0 : t, unit, o);
      const night = clamp(1.4 * -(Math.cos(o.angle) * d.x + Math.sin(o.angle) * d.y) + 0.2) * 0.6;
      let m = 0;
      for (const stroke of lastStrokes(strokes, 24, hasPoints)) {
        m += clamp(1 - nearestSample(everyNth(stroke.points, 6), watched.x, watched.y).distance / Math.max(1e-6, 1.1 * radius));
      }
      answering = m >= 0.35;
      node.alpha = clamp(night + m) * (frozen ? 1 : 0.88 + 0.12 * Math.sin(2 * t + o.index + o.phase));
    },
  };
}

const lifeFlowers = [0xf7c9d6, 0xfff0b0, 0xd9cdf2];

function planetLife(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { radius: 30, x: 0.5, y: 0.48, seed: 2028, count: [22, 0, 1000] });
  const radius = o.radius * unit;
  const [cx, cy] = [o.x * width, o.y * height];
  const random = seededRandom(o.seed);
  const motes = Array.from({ length: Math.round(o.count) }, () => ({
    angle: tau * random(),
    phase: random(),
    rate: 0.03 + 0.035 * random(),
    size: 1 + 1.6 * random(),
  }));
  const life = new Graphics();
  const moteDiscs = new DiscInstances(2 * motes.length, circleSides(4 * 2.6));
  const rimPoint = (angle: number, distance: number) => ({ x: cx + Math.cos(angle) * distance, y: cy + Math.sin(angle) * distance });
  return {
    node: new Container({ label: 'planet-life', children: [life, onePart(moteDiscs)] }),
    update(t, frozen, strokes) {
      cleared(life);
      for (const stroke of lastStrokes(strokes, 24, hasPoints)) {
        const middle = middlePoint(stroke);
        if (Math.hypot(middle.x - cx, middle.y - cy) > 1.4 * radius) continue;
        const a = Math.atan2(middle.y - cy, middle.x - cx);
        if (isPlantingStroke(stroke) || stroke.material === 'branch') {
          for (let k = 0; k < 3; k++) {
            const angle = a + 0.075 * (k - 1) + 0.004 * positiveMod(stroke.seed, 7);
            const stalk = (0.05 + 0.012 * positiveMod(stroke.seed + k, 5)) * radius;
            const sway = frozen ? 0 : 2 * Math.sin(1.3 * t + k + stroke.seed);
            const foot = rimPoint(angle, 0.98 * radius);
            const top = rimPoint(angle, 0.98 * radius + stalk);
            const [sx, sy] = [-Math.sin(angle) * sway, Math.cos(angle) * sway];
            life
              .moveTo(foot.x, foot.y)
              .lineTo(top.x + sx, top.y + sy)
              .stroke({ width: 1.6, color: 0x6fa98c, cap: 'round' });
            life.circle(top.x + sx, top.y + sy, 0.022 * radius).fill(lifeFlowers[positiveMod(stroke.seed + k, 3)]);
            life.circle(top.x + sx, top.y + sy, 0.008 * radius).fill(0xf4b04e);
          }
        } else if (isFireStroke(stroke)) {
          const at = rimPoint(a, radius);
          life
            .circle(at.x, at.y, 0.2 * radius)
            .fill({ color: 0xffd699, alpha: frozen ? 0.084 : 0.12 * (0.7 + 0.3 * Math.sin(2.2 * t + stroke.seed)) });
        }
      }
      for (const [k, mote] of motes.entries()) {
        const n = frozen ? 0.4 : positiveMod(mote.rate * t + mote.phase, 1);
        const at = rimPoint(mote.angle + 0.05 * Math.sin(5 * n + 6 * mote.phase), radius * (1.02 + 0.5 * n));
        const s = Math.sin(Math.PI * n);
        moteDiscs.place(2 * k, at.x, at.y, 4 * mote.size, 0xfff6d4, 0.1 * s);
        moteDiscs.place(2 * k + 1, at.x, at.y, mote.size, 0xfffbe6, 0.8 * s);
      }
    },
  };
}

export const planetBehaviours: BehaviourTable = {
  'planet-ground': planetGround,
  'village-lamp': villageLamp,
  'planet-life': planetLife,
};
