/** Shared records of the painting. Records are plain immutable data: replaced, never edited. */

/** One sampled point of a stroke. */
export interface StrokePoint {
  readonly x: number;
  readonly y: number;
  /** Milliseconds since the stroke began; never decreasing. */
  readonly time: number;
  readonly pressure: number;
  readonly speed: number;
  /** Path length from the first point; never decreasing. */
  readonly distance: number;
}

/** A point along a stroke with the direction of its segment in radians. */
export interface StrokeSample extends StrokePoint {
  readonly angle: number;
}

/** One touch of a painted finish, normalised to the target's local bounds. */
export interface PaintTouch {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
}

export interface PaintEntry {
  readonly finish: string;
  readonly points: readonly PaintTouch[];
}

export interface SurfaceChannel {
  readonly base?: string;
  readonly paint?: readonly PaintEntry[];
}

export type SurfaceChannelName = 'material' | 'colour' | 'texture' | 'erasure';

/** The finishes on one creation or scene part, channels in the order material, colour, texture, erasure. */
export type SurfaceRecord = { readonly [C in SurfaceChannelName]?: SurfaceChannel };

export interface StrokeRecord {
  readonly id: number;
  readonly material: string;
  readonly author: string;
  readonly serial: number;
  readonly recipe: 1;
  readonly seed: number;
  /** Milliseconds on the page's monotonic clock at which the stroke began. */
  readonly startedAt: number;
  /** Grows in place only while the stroke is drawn or streamed. */
  readonly points: readonly StrokePoint[];
  readonly size?: number;
  readonly opacity?: number;
  /** Legacy single finish covering the whole stroke. */
  readonly finish?: string;
  readonly surface?: SurfaceRecord;
}

/** How a colour is painted; matte is plain. */
export type PaintStyle = 'matte' | 'metallic' | 'pastel' | 'glossy';

/** How a stroke starts: its brush, first point and clock, and what it is painted with. */
export interface StrokeStart {
  readonly material: string;
  readonly x: number;
  readonly y: number;
  readonly pressure: number;
  /** Milliseconds on the page's monotonic clock. */
  readonly startedAt: number;
  /** A fresh random seed when absent. */
  readonly seed?: number;
  /** The colour of a `colour` stroke, `#rrggbb`. */
  readonly colour?: string;
  readonly paintStyle?: PaintStyle;
  readonly size?: number;
  readonly opacity?: number;
}

export interface GiftRecord {
  readonly from: string;
  readonly to: string;
  readonly sentAt: string;
  readonly message: string;
}

export interface WorldNotes {
  readonly id?: string;
  readonly created?: string;
  readonly saved?: string;
  readonly zone?: string;
  readonly worked?: number;
  readonly preview?: string;
  readonly gift?: GiftRecord;
}

/** The identity a world carries into its files. */
export interface WorldEnvelope {
  readonly created?: string;
  readonly id?: string;
  readonly zone?: string;
  readonly gift?: GiftRecord;
  readonly worked: number;
}

export type SceneryMap = { readonly [partId: string]: string };
export type SurfacesMap = { readonly [partId: string]: SurfaceRecord };

export interface WorldFrame {
  readonly width: number;
  readonly height: number;
  readonly world: string;
  readonly scenery: SceneryMap;
  readonly surfaces: SurfacesMap;
  readonly mood: string | null;
  readonly scene: SceneRecord | null;
}

export type HistoryKind = 'stroke' | 'clear' | 'finish' | 'erase' | 'mood' | 'new-world' | 'open-world';

export interface RemovedStroke {
  readonly stroke: StrokeRecord;
  readonly index: number;
}

export interface ChangedStroke {
  readonly before: StrokeRecord;
  readonly after: StrokeRecord;
}

export interface HistoryChange {
  readonly kind: HistoryKind;
  readonly choice: string;
  author: string;
  readonly added: readonly StrokeRecord[];
  readonly removed: readonly RemovedStroke[];
  readonly changed: readonly ChangedStroke[];
  readonly frame?: { readonly before: Partial<WorldFrame>; readonly after: Partial<WorldFrame> };
  readonly finish?: true;
  /** Set on finishes painted by touches (as opposed to whole finishes). */
  readonly painted?: true;
  readonly opened?: WorldFrame;
  readonly openedEnvelope?: WorldEnvelope;
}

export interface HistoryStep {
  readonly id: number;
  readonly scope: number;
  readonly width: number;
  readonly height: number;
  readonly change: HistoryChange;
}

export interface AuthorHistory {
  readonly undo: HistoryChange[];
  readonly redo: HistoryChange[][];
}

// Sound brushes

export type SoundKind = 'tone' | 'melody' | 'rhythm';
export type SoundLength = 'short' | 'mid' | 'long';

export interface SoundMaterial {
  readonly kind: SoundKind;
  readonly voice: string;
  readonly colour: string;
  readonly register?: number;
  readonly duration?: number;
  readonly grid?: number;
  readonly pattern?: readonly number[];
  readonly accents?: readonly number[];
  readonly beats?: readonly number[];
  readonly swing?: number;
  readonly arpeggio?: boolean;
}

export interface SoundNote {
  readonly x: number;
  readonly y: number;
  readonly bornAt: number;
  readonly degree: number;
  readonly level: number;
  readonly duration: number;
  readonly pan: number;
  readonly angle: number;
  readonly offset: number;
}

export interface SoundPhrase {
  readonly kind: SoundKind;
  readonly notes: readonly SoundNote[];
  readonly period: number;
  readonly duration: number;
  readonly ending: SoundNote | null;
}

// Custom scenes

export type ScenePoint = readonly [number, number];

export type SceneShape =
  | { readonly k: 'poly'; readonly pts: readonly ScenePoint[]; readonly c: string; readonly a?: number }
  | { readonly k: 'path'; readonly pts: readonly ScenePoint[]; readonly c: string; readonly a?: number }
  | {
      readonly k: 'ell';
      readonly x: number;
      readonly y: number;
      readonly rx: number;
      readonly ry: number;
      readonly c: string;
      readonly a?: number;
      readonly r?: number;
    }
  | {
      readonly k: 'line';
      readonly pts: readonly ScenePoint[];
      readonly c: string;
      readonly w: number;
      readonly a?: number;
      readonly curve?: true;
    }
  | {
      readonly k: 'ring';
      readonly x: number;
      readonly y: number;
      readonly rx: number;
      readonly ry: number;
      readonly c: string;
      readonly w: number;
      readonly a?: number;
    }
  | {
      readonly k: 'glow';
      readonly x: number;
      readonly y: number;
      readonly rx: number;
      readonly ry: number;
      readonly rgb: string;
      readonly a?: number;
    };

export interface SceneWake {
  readonly kinds: readonly string[];
  readonly reach: number;
  readonly base: number;
  readonly gain: number;
  readonly quiet?: true;
}

export interface SceneLife {
  readonly sway?: { readonly amp: number; readonly rate: number; readonly wind?: number };
  readonly twinkle?: { readonly rate: number; readonly phase?: number };
  readonly drift?: {
    readonly speed: number;
    readonly start?: number;
    readonly at?: number;
    readonly span?: number;
    readonly margin?: number;
    readonly air?: false;
  };
  readonly rise?: { readonly height: number; readonly rate: number; readonly phase?: number };
  readonly wander?: { readonly rx: number; readonly ry: number; readonly rate: number; readonly phase?: number };
  readonly orbit?: {
    readonly rx: number;
    readonly ry: number;
    readonly rate: number;
    readonly phase?: number;
    readonly lean?: number;
  };
  readonly spin?: { readonly rate: number };
}

/** What groups, lights and scatters may carry: how they answer strokes and how they move. */
export interface LivingItem {
  readonly wake?: SceneWake;
  readonly life?: SceneLife;
}

/** An item drawn from shapes, with a lit layer. */
export interface ShapedItem extends LivingItem {
  readonly items: readonly SceneShape[];
  readonly lit?: readonly SceneShape[];
}

export type BandStop = readonly [number, string] | readonly [number, string, number];

export type SceneItem =
  | {
      readonly t: 'band';
      readonly id?: string;
      readonly y0: number;
      readonly y1: number;
      readonly stops: readonly BandStop[];
      readonly a?: number;
    }
  | {
      readonly t: 'ridge';
      readonly id?: string;
      readonly base: number;
      readonly amp: number;
      readonly rise: number;
      readonly dip?: number;
      readonly tilt?: number;
      readonly seed: number;
      readonly c: string;
      readonly a?: number;
      readonly crest?: string;
      readonly ref?: string;
    }
  | {
      readonly t: 'behaviour';
      readonly id?: string;
      readonly name: string;
      readonly options?: { readonly [key: string]: number };
    }
  | ({
      readonly t: 'group';
      readonly id?: string;
      readonly x: number;
      readonly y: number;
      readonly s?: number;
      readonly r?: number;
    } & ShapedItem)
  | ({
      readonly t: 'light';
      readonly id?: string;
      readonly x: number;
      readonly y: number;
      readonly rx: number;
      readonly ry: number;
      readonly rgb: string;
      readonly a: number;
      readonly pulse?: number;
    } & LivingItem)
  | ({
      readonly t: 'scatter';
      readonly id?: string;
      readonly n: number;
      readonly seed: number;
      readonly x: readonly [number, number];
      readonly y: readonly [number, number];
      readonly s: readonly [number, number];
      readonly dy?: number;
      readonly ridge?: string;
      readonly tone?: number;
      readonly depth?: true;
      readonly flip?: true;
    } & ShapedItem);

export interface SceneGlow {
  readonly x: number;
  readonly y: number;
  readonly color: string;
  readonly alpha: number;
  readonly reach: number;
}

export interface SceneSky {
  readonly base: string;
  readonly gradient?: readonly (readonly [number, string])[];
  readonly glows?: readonly SceneGlow[];
}

/** A world's own scene, carried in a world file. */
export interface SceneRecord {
  readonly seed: number;
  readonly sky: SceneSky;
  readonly items: readonly SceneItem[];
  readonly front?: readonly SceneItem[];
}
