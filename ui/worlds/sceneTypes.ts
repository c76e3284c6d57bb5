import type { Container } from 'pixi.js';
import type { SceneLife, SceneWake, StrokeRecord } from '../document/types';
import type { BrushEnvironment } from '../surface/brushView';

/** A scene part that finishes and erasing can touch; its id keys the world file's `scenery` and `surfaces` maps. */
export interface SceneTarget {
  readonly id: string;
  readonly node: Container;
}

/** The world size and scene unit a behaviour is made for. */
export interface BehaviourSize {
  readonly width: number;
  readonly height: number;
  /** Pixels per scene unit. */
  readonly unit: number;
}

/** An animated piece of scenery named by a scene item. */
export interface SceneBehaviour {
  readonly node: Container;
  /** A node drawn behind the scenery, in screen space. */
  readonly back?: Container;
  /** A node drawn in front of the strokes. */
  readonly front?: Container;
  targets?(): readonly SceneTarget[];
  /** How many of its parts answer the painting now. */
  answers?(): number;
  update(worldSeconds: number, frozen: boolean, strokes: readonly StrokeRecord[], environment: BrushEnvironment | null): void;
}

export type BehaviourOptions = { readonly [key: string]: number };
export type BehaviourFactory = (options: BehaviourOptions, size: BehaviourSize) => SceneBehaviour;
/** Makes the named behaviour of a scene item for a layout. */
export type BehaviourMaker = (name: string, options: BehaviourOptions, size: BehaviourSize) => SceneBehaviour;

/** A group, light or scatter copy that moves, pulses or answers strokes. */
export interface LiveInstance {
  readonly node: Container;
  /** The lit container a wake brightens, or null. */
  readonly lit: Container | null;
  /** Laid-out position in world pixels and rotation. */
  readonly x: number;
  readonly y: number;
  readonly rotation: number;
  /** 0..2 pi. */
  readonly phase: number;
  readonly life: SceneLife | undefined;
  readonly wake: SceneWake | undefined;
  /** 0 when none. */
  readonly pulse: number;
  /** Resting alpha: the light's, else 1. */
  readonly base: number;
  /** 0..2.2 W. */
  readonly startX: number;
  /** Answering the painting. */
  on: boolean;
  /** The wake's stroke sum of the last update, kept while the strokes stay the same (NaN before the first). */
  stir: number;
}
