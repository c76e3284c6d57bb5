import { Bounds, Container, Geometry, Graphics, GlProgram, Matrix, Mesh, Shader, UniformGroup, type DestroyOptions } from 'pixi.js';
import type { RebuildsCurves } from '../../surface/curveDetail';
import { destroyOwned } from './destroyOwned';
import { layDrawing } from './drawnPieces';
import { MotionClock } from './motionProgram';
import { MotionMesh } from './motionMesh';
import { MovingMesh } from './movingMesh';
import { colourFragment } from './motionProgram';

/** The most pieces one rig draws; a vec4 uniform a bone's turn, one its shift and alpha, one its tint. */
export const mostBones = 64;

const vertex = /* glsl */ `
in vec2 aPosition;
in vec4 aColour;
in float aBone;
in vec3 aWave;

uniform mat3 uProjectionMatrix;
uniform mat3 uWorldTransformMatrix;
uniform vec4 uWorldColorAlpha;
uniform mat3 uTransformMatrix;
uniform vec4 uColor;
uniform vec4 uBones[${3 * mostBones}];
uniform float uClock;

out vec4 vColour;

void main() {
  // Each bone: a, b, c, d of its matrix; tx, ty, its alpha and wave gain; its tint and bend.
  int bone = 3 * int(aBone + 0.5);
  vec4 turn = uBones[bone];
  vec4 shift = uBones[bone + 1];
  // A waving piece's vertex: its phase, amplitude and share of the bend (all 0 for a drawing).
  vec2 local = aPosition + vec2(shift.w * aWave.y * sin(uClock + aWave.x) + uBones[bone + 2].w * aWave.z, 0.0);
  vec2 position = vec2(turn.x * local.x + turn.z * local.y + shift.x, turn.y * local.x + turn.w * local.y + shift.y);
  mat3 model = uProjectionMatrix * uWorldTransformMatrix * uTransformMatrix;
  gl_Position = vec4((model * vec3(position, 1.0)).xy, 0.0, 1.0);
  vColour = aColour * vec4(uBones[bone + 2].rgb, 1.0) * shift.z * uColor * uWorldColorAlpha;
}
`;

let program: GlProgram | undefined;
const rigProgram = () => (program ??= GlProgram.from({ vertex, fragment: colourFragment, name: 'living-rig' }));

/** A clock for laying drawings: the laying mesh only collects their triangles. */
let layingClock: MotionClock | undefined;

/** What a piece is laid from: a graphic's drawing; a moving mesh or a waving line is its own. */
const drawingOf = (piece: Piece): unknown => (piece instanceof Graphics ? piece.context : piece);

/**
 * Triangles laid once in a rig that wave across (a tentacle): each vertex is shifted along x by
 * gain x amplitude x sin(the rig's clock + its phase) + bend x its bend share (`waves`: phase,
 * amplitude and share a vertex), the gain and bend posed with the piece like its transform. It
 * is drawn in its tint and alpha, and only by a rig.
 */
export class WavingLine extends Container {
  gain = 0;
  bend = 0;

  constructor(
    readonly vertices: Float32Array,
    readonly triangles: Uint32Array,
    readonly waves: Float32Array,
    colour: number,
    alpha = 1,
  ) {
    super();
    this.tint = colour;
    this.alpha = alpha;
  }

  /** Where its vertices stand unwaved, widened across by the most they may wave. */
  laidBounds(): Bounds {
    const out = new Bounds();
    const v = this.vertices;
    const w = this.waves;
    for (let i = 0; i < v.length / 2; i++) {
      const reach = Math.abs(w[3 * i + 1]) + Math.abs(w[3 * i + 2]);
      out.addFrame(v[2 * i] - reach, v[2 * i + 1], v[2 * i] + reach, v[2 * i + 1]);
    }
    return out;
  }
}

/** A piece of a rig: a graphic's drawing, a moving mesh (a band along a spine) or a waving line in its tint. */
type Piece = Graphics | MovingMesh | WavingLine;
const isPiece = (node: Container): node is Piece => node instanceof Graphics || node instanceof MovingMesh || node instanceof WavingLine;

/**
 * A creature's pieces drawn with the Graphics API into a tree of containers that is posed by
 * their transforms (placed, turned, scaled, faded, tinted, shown or hidden) and never rendered
 * itself: the mesh lays every piece's drawing once, each vertex tied to its piece, and before each
 * render writes the pieces' transforms into uniforms. A posed frame uploads no buffer and draws
 * once; a piece drawn anew, added or removed lays the mesh again. Moving meshes among the pieces
 * (bodies that bend) are copied in where they moved, and the positions uploaded that frame.
 */
export class RigMesh extends Mesh<Geometry, Shader> implements RebuildsCurves {
  private readonly bones: Float32Array;
  private readonly uniforms: UniformGroup;
  /** The pieces laid, in paint order, and the drawings they were laid from. */
  private pieces: Piece[] = [];
  private drawings: unknown[] = [];
  /** Where each moving piece's vertices start among the laid ones. */
  private movingAt = new Map<MovingMesh, number>();
  private stale = true;
  private readonly markStale = () => {
    this.stale = true;
  };
  /** Matrices of the tree's depths, reused each pose. */
  private readonly depths: Matrix[] = [];
  private readonly found: Piece[] = [];

  constructor(readonly rig: Container) {
    const bones = new Float32Array(4 * 3 * mostBones);
    const uniforms = new UniformGroup({
      uBones: { value: bones, type: 'vec4<f32>', size: 3 * mostBones },
      uClock: { value: 0, type: 'f32' },
    });
    super({ geometry: new Geometry({ attributes: {} }), shader: new Shader({ glProgram: rigProgram(), resources: { rig: uniforms } }) });
    this.bones = bones;
    this.uniforms = uniforms;
    this.onRender = () => this.pose();
  }

  /** Whether a tree can be drawn as a rig: graphics alone draw in it, with no masks or filters, and few enough of them. */
  static draws(tree: Container): boolean {
    let pieces = 0;
    const plain = (node: Container): boolean => {
      if (node.mask || (node.filters && node.filters.length > 0)) return false;
      if (isPiece(node)) pieces++;
      else if ('renderPipeId' in node && (node as { renderPipeId?: string }).renderPipeId) return false;
      return node.children.every(plain);
    };
    return plain(tree) && pieces <= mostBones;
  }

  rebuildCurves(): void {
    this.stale = true;
  }

  /** Sets the clock its waving lines wave on (radians). */
  clock(at: number): void {
    if (this.uniforms.uniforms.uClock === at) return;
    this.uniforms.uniforms.uClock = at;
    this.moved = true;
  }

  /** Writes the pieces' transforms, alphas and tints; lays the drawings again when they changed. */
  pose(): void {
    const found = this.found;
    found.length = 0;
    this.walk(this.rig, 0, 1, 1, 1, 1, found);
    if (
      this.stale ||
      found.length !== this.pieces.length ||
      found.some((piece, i) => piece !== this.pieces[i] || drawingOf(piece) !== this.drawings[i])
    )
      this.lay(found);
    else this.copyMoved();
    // A rig posed as it stood writes nothing.
    if (this.moved) this.uniforms.update();
    this.moved = false;
  }

  /** A bone as it is posed now, before it is written. */
  private readonly posed = new Float32Array(12);
  /** Whether a bone's pose changed since the uniforms were last written. */
  private moved = true;

  /** Copies the vertices of the moving pieces that moved; uploads the span of positions they lie in. */
  private copyMoved(): void {
    let from = Infinity;
    let to = 0;
    const positions = this.geometry.getBuffer('aPosition');
    for (const [piece, first] of this.movingAt) {
      if (!piece.takeMoved()) continue;
      (positions.data as Float32Array).set(piece.vertices, 2 * first);
      from = Math.min(from, 2 * first);
      to = Math.max(to, 2 * first + piece.vertices.length);
    }
    if (to > 0) positions.update(4 * (to - from), 4 * from);
  }

  /** Pose the subtree at `node` under its parent's matrix at `depth`; collects its pieces in paint order. */
  private walk(node: Container, depth: number, alpha: number, r: number, g: number, b: number, found: Piece[]): void {
    const matrix = (this.depths[depth] ??= new Matrix());
    node.updateLocalTransform();
    if (depth === 0) matrix.copyFrom(node.localTransform);
    else matrix.copyFrom(this.depths[depth - 1]).append(node.localTransform);
    const shown = node.visible && node.renderable ? alpha * node.alpha : 0;
    const tint = node.tint;
    const tr = (r * ((tint >> 16) & 0xff)) / 255;
    const tg = (g * ((tint >> 8) & 0xff)) / 255;
    const tb = (b * (tint & 0xff)) / 255;
    if (isPiece(node)) {
      const bone = found.length;
      found.push(node);
      if (bone < mostBones) {
        const o = 12 * bone;
        const d = this.bones;
        const posed = this.posed;
        posed[0] = matrix.a;
        posed[1] = matrix.b;
        posed[2] = matrix.c;
        posed[3] = matrix.d;
        posed[4] = matrix.tx;
        posed[5] = matrix.ty;
        posed[6] = shown;
        posed[7] = node instanceof WavingLine ? node.gain : 0;
        posed[8] = tr;
        posed[9] = tg;
        posed[10] = tb;
        posed[11] = node instanceof WavingLine ? node.bend : 0;
        for (let k = 0; k < 12; k++)
          if (d[o + k] !== posed[k]) {
            d.set(posed, o);
            this.moved = true;
            break;
          }
      }
    }
    for (const child of node.children) this.walk(child, depth + 1, shown, tr, tg, tb, found);
  }

  /** Lays every piece's drawing, its vertices tied to its bone. */
  private lay(found: readonly Piece[]): void {
    this.unwatch();
    this.pieces = [...found];
    this.drawings = found.map(drawingOf);
    this.movingAt.clear();
    this.stale = false;
    const laying = new MotionMesh(null, (layingClock ??= new MotionClock()));
    const positions: number[] = [];
    const colours: number[] = [];
    const bones: number[] = [];
    const waves: number[] = [];
    const indices: number[] = [];
    const laid = found.slice(0, mostBones);
    const own = (piece: MovingMesh | WavingLine, bone: number) => {
      positions.push(...piece.vertices);
      if (piece instanceof WavingLine) waves.push(...piece.waves);
      else stillWaves(waves, positions.length / 2);
      for (let k = 0; k < piece.vertices.length / 2; k++) (colours.push(1, 1, 1, 1), bones.push(bone));
    };
    // The moving pieces' vertices come first, so that a frame uploads those alone.
    laid.forEach((piece, bone) => {
      if (!(piece instanceof MovingMesh)) return;
      piece.takeMoved();
      this.movingAt.set(piece, positions.length / 2);
      own(piece, bone);
    });
    laid.forEach((piece, bone) => {
      if (piece instanceof MovingMesh) {
        const first = this.movingAt.get(piece)!;
        for (const index of piece.geometry.indices) indices.push(first + index);
        return;
      }
      if (piece instanceof WavingLine) {
        const first = positions.length / 2;
        for (const index of piece.triangles) indices.push(first + index);
        own(piece, bone);
        return;
      }
      piece.context.on('update', this.markStale);
      laying.begin();
      layDrawing(laying, piece.context);
      laying.end();
      const { aPosition } = laying.laid();
      const aColour = laying.laidColours();
      const first = positions.length / 2;
      for (const index of laying.laidTriangles()) indices.push(first + index);
      positions.push(...aPosition);
      colours.push(...aColour);
      for (let k = 0; k < aPosition.length / 2; k++) bones.push(bone);
      stillWaves(waves, positions.length / 2);
    });
    laying.destroy();
    const previous = this.geometry;
    this.geometry = new Geometry({
      attributes: {
        aPosition: { buffer: new Float32Array(positions), format: 'float32x2' },
        aColour: { buffer: new Float32Array(colours), format: 'float32x4' },
        aBone: { buffer: new Float32Array(bones), format: 'float32' },
        aWave: { buffer: new Float32Array(waves), format: 'float32x3' },
      },
      indexBuffer: new Uint32Array(indices),
    });
    previous.destroy();
    this.visible = indices.length > 0;
  }

  private unwatch(): void {
    for (const piece of this.pieces) if (piece instanceof Graphics && !piece.destroyed) piece.context.off('update', this.markStale);
  }

  /** The pieces' bounds as they are posed. */
  override get bounds(): Bounds {
    const out = (this.posedBounds ??= new Bounds());
    out.clear();
    const found: Piece[] = [];
    this.walk(this.rig, 0, 1, 1, 1, 1, found);
    const d = this.bones;
    found.slice(0, mostBones).forEach((piece, bone) => {
      const o = 12 * bone;
      const local = piece instanceof Graphics ? piece.context.bounds : piece instanceof WavingLine ? piece.laidBounds() : piece.bounds;
      if (local.isEmpty() || d[o + 6] <= 0) return;
      out.addBounds(local, new Matrix(d[o], d[o + 1], d[o + 2], d[o + 3], d[o + 4], d[o + 5]));
    });
    if (out.isEmpty()) out.addFrame(0, 0, 0, 0);
    return out;
  }

  private posedBounds: Bounds | null = null;

  protected override updateBounds(): void {
    this._bounds = this.bounds;
  }

  /** Frees the mesh and the rig it draws. */
  override destroy(options?: DestroyOptions): void {
    if (this.destroyed) return;
    this.unwatch();
    destroyOwned(this.rig);
    const geometry = this.geometry;
    const shader = this.shader;
    super.destroy(options);
    geometry.destroy();
    // The program is shared and stays.
    shader?.destroy(false);
  }
}

/** Pads the waves laid to `vertices` with still ones. */
function stillWaves(waves: number[], vertices: number): void {
  while (waves.length < 3 * vertices) waves.push(0);
}

/** How many pieces a tree holds for a rig. */
function piecesIn(node: Container): number {
  return (isPiece(node) ? 1 : 0) + node.children.reduce((sum, child) => sum + piecesIn(child), 0);
}

/**
 * A layer of many pieces (leaves along a stalk) drawn by rig meshes of as many of them as one
 * rig draws: pieces added are posed off the stage, each in the latest rig with room for it.
 */
export class RigLayer {
  private readonly rigs: { readonly tree: Container; readonly mesh: RigMesh; pieces: number }[] = [];

  constructor(private readonly layer: Container) {}

  /** Frees every piece added and the rig meshes that drew them. */
  clear(): void {
    for (const rig of this.rigs.splice(0)) rig.mesh.destroy();
  }

  /** Adds a piece of graphics alone, drawn above those added before. */
  add<P extends Container>(piece: P): P {
    const needs = piecesIn(piece);
    let rig = this.rigs[this.rigs.length - 1];
    if (!rig || rig.pieces + needs > mostBones) {
      const tree = new Container();
      rig = { tree, mesh: this.layer.addChild(new RigMesh(tree)), pieces: 0 };
      this.rigs.push(rig);
    }
    rig.pieces += needs;
    return rig.tree.addChild(piece);
  }
}
