import { Graphics, MeshSimple, type Container } from 'pixi.js';
import { MotionMesh } from './motionMesh';
import { RigMesh } from './rigMesh';

/** One drawn instruction of a graphic: fill or stroke, its style, and its path commands. */
export interface DrawnInstruction {
  readonly action: string;
  readonly color: number;
  readonly alpha: number;
  readonly width: number;
  readonly path: readonly { readonly action: string; readonly data: readonly number[] }[];
}

/** One node of a drawn tree: its placement and, for a graphic, its instructions. */
export interface DrawnNode {
  readonly depth: number;
  readonly visible: boolean;
  readonly x: number;
  readonly y: number;
  readonly scaleX: number;
  readonly scaleY: number;
  readonly rotation: number;
  readonly skewX: number;
  readonly skewY: number;
  readonly alpha: number;
  readonly tint: number;
  readonly blendMode: string;
  readonly instructions: readonly DrawnInstruction[];
}

function numbersOf(data: readonly unknown[]): number[] {
  const numbers: number[] = [];
  for (const value of data) {
    if (typeof value === 'number') numbers.push(value);
    else if (Array.isArray(value)) numbers.push(...numbersOf(value));
  }
  return numbers;
}

const hiddenNode = {
  visible: false,
  x: 0,
  y: 0,
  scaleX: 1,
  scaleY: 1,
  rotation: 0,
  skewX: 0,
  skewY: 0,
  alpha: 1,
  tint: 0xffffff,
  blendMode: 'inherit',
  instructions: [],
} as const;

/**
 * Everything a tree draws, depth first: what two views of one stroke must agree on. A hidden
 * node draws nothing, so it counts only as hidden, whatever it and its children hold.
 */
export function drawnNodes(root: Container, depth = 0): DrawnNode[] {
  // A rig mesh draws its tree of pieces as they are posed.
  if (root instanceof RigMesh) return drawnNodes(root.rig, depth);
  if (!root.visible) return [{ depth, ...hiddenNode }];
  const instructions: DrawnInstruction[] = [];
  if (root instanceof Graphics) {
    for (const instruction of root.context.instructions) {
      if (instruction.action === 'texture') continue;
      const { style, path } = instruction.data;
      instructions.push({
        action: instruction.action,
        color: style.color,
        alpha: style.alpha,
        width: 'width' in style ? style.width : 0,
        path: path.instructions.map((command) => ({ action: command.action, data: numbersOf(command.data) })),
      });
    }
  }
  // A mesh with moving vertices draws its vertices in its tint.
  if (root instanceof MeshSimple) {
    instructions.push({
      action: 'mesh',
      color: root.tint,
      alpha: 1,
      width: 0,
      path: [{ action: 'vertices', data: Array.from(root.vertices) }],
    });
  }
  // A motion mesh draws the pieces laid in it as its clock moves them, where the wind stands them.
  if (root instanceof MotionMesh) {
    // Its colours as the program draws them, premultiplied, rather than packed in 24 bits.
    const rest = Object.entries(root.laid()).filter(([name]) => name !== 'aScaledColour');
    const laid = [root.laidOffsets(), root.laidColours(), ...rest.map(([, values]) => values)];
    instructions.push({
      action: 'motion',
      color: root.tint,
      alpha: 1,
      width: 0,
      path: [
        { action: 'vertices', data: Array.from(root.standing()) },
        { action: 'motion', data: laidNumbers(root.clockTime(), laid) },
      ],
    });
  }
  const node: DrawnNode = {
    depth,
    visible: root.visible,
    x: root.position.x,
    y: root.position.y,
    scaleX: root.scale.x,
    scaleY: root.scale.y,
    rotation: root.rotation,
    skewX: root.skew.x,
    skewY: root.skew.y,
    alpha: root.alpha,
    tint: root.tint,
    blendMode: root.blendMode,
    instructions,
  };
  return [node, ...root.children.flatMap((child) => drawnNodes(child, depth + 1))];
}

/** A clock time and then every laid value, in one array. */
function laidNumbers(time: number, laid: readonly ArrayLike<number>[]): number[] {
  const numbers = [time];
  for (const values of laid) for (let i = 0; i < values.length; i++) numbers.push(values[i]);
  return numbers;
}

/** A text of everything a tree draws, numbers to six decimals; equal texts, equal pictures. */
export function drawingFingerprint(root: Container): string {
  const round = (value: number) => (Number.isFinite(value) ? Math.round(value * 1e6) / 1e6 : String(value));
  return JSON.stringify(drawnNodes(root), (_, value) => (typeof value === 'number' ? round(value) : value));
}

/** Every number the tree draws with: placements, styles and path coordinates (colours left out). */
export function drawnNumbers(root: Container): number[] {
  // Pushed one by one: a large mesh lays millions of numbers, too many to spread.
  const numbers: number[] = [];
  for (const node of drawnNodes(root)) {
    numbers.push(node.x, node.y, node.scaleX, node.scaleY, node.rotation, node.skewX, node.skewY, node.alpha);
    for (const instruction of node.instructions) {
      numbers.push(instruction.alpha, instruction.width);
      for (const command of instruction.path) for (const n of command.data) numbers.push(n);
    }
  }
  return numbers;
}
