import { Graphics } from 'pixi.js';
import { SharedShapes } from '../kit/sharedShapes';

/** The radius a moving disc is drawn at before it is scaled: large enough for a round outline. */
const drawnRadius = 10;

/** One filled disc per colour, shared by every moving disc of a view; the view destroys them. */
export function discShapes(): SharedShapes<number> {
  return new SharedShapes<number>((context, colour) => context.circle(0, 0, drawnRadius).fill({ color: colour }));
}

/** A disc (an ember, a puff of smoke) drawn once and moved, scaled and faded. */
export function discPiece(shapes: SharedShapes<number>, colour: number): Graphics {
  return new Graphics(shapes.of(colour));
}

/** Shows a disc at (x, y) with `radius` at `alpha`; with `radiusY`, an ellipse of those radii. */
export function placeDisc(disc: Graphics, x: number, y: number, radius: number, alpha: number, radiusY = radius): void {
  disc.visible = true;
  disc.position.set(x, y);
  disc.scale.set(radius / drawnRadius, radiusY / drawnRadius);
  disc.alpha = alpha;
}
