import type { Container } from 'pixi.js';
import { fixtureStroke, polylinePoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment, BrushView } from '../../surface/brushView';
import { animalViews } from './animals';
import { RigMesh } from '../kit/rigMesh';

/** The frame step every test drives views with: eased and integrated values depend on it. */
export const frameStep = 16;

export function viewOf(stroke: StrokeRecord, environment?: BrushEnvironment): BrushView {
  const view = animalViews[stroke.material](stroke);
  if (environment) view.environment?.(environment);
  return view;
}

/** Updates a view every frame step from `from` to `to` (both included), world time following the clock. */
export function run(view: BrushView, from: number, to: number, reduced = false): void {
  for (let clock = from; clock <= to; clock += frameStep) view.update(clock, clock / 1000, reduced);
}

/** A fresh view of the stroke run from 0 to `clock` with the fixed frame step. */
export function viewRunTo(stroke: StrokeRecord, clock: number, reduced = false, environment?: BrushEnvironment): BrushView {
  const view = viewOf(stroke, environment);
  run(view, 0, clock, reduced);
  return view;
}

export const waveStroke = (material: string, seed = 1234567, points: StrokePoint[] = wavePoints()) => fixtureStroke(material, points, seed);

/** A straight stroke of `length` px from (40, 200) to the right, drawn in 1.2 s. */
export const lineStroke = (material: string, length: number, seed = 1234567) =>
  fixtureStroke(
    material,
    polylinePoints(
      [
        [40, 200],
        [40 + length, 200],
      ],
      { step: Math.min(4, Math.max(0.5, length / 4)) },
    ),
    seed,
  );

export function wetOf(moisture: number): BrushEnvironment {
  return { moisture: () => moisture, wind: () => ({ x: 0, y: 0 }) };
}

/** The creatures' display objects of a view: the children of its layer labelled "creatures", else of its last layer. */
export function creaturesOf(view: BrushView): Container[] {
  const layers = view.container.children;
  const holder = (layers.find((layer) => layer.label === 'creatures') ?? layers[layers.length - 1]) as Container;
  return holder.children as Container[];
}

/** A creature's drawing: the rig its mesh draws, or the drawing on its stage. */
export function rigOf(creature: Container): Container {
  const drawing = creature.children[0];
  return drawing instanceof RigMesh ? drawing.rig : (drawing as Container);
}

/** The creatures shown, in creation order (the first is drawn on top, so last among the children). */
export function shownCreatures(view: BrushView): Container[] {
  return creaturesOf(view)
    .filter((c) => c.visible)
    .reverse();
}
