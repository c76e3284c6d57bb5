import type { Container } from 'pixi.js';
import { destroyOwned } from './destroyOwned';

/**
 * One display object per piece (a leaf, a flower head), kept across model rebuilds: pieces
 * already made keep their object, new pieces get one, and only a reset drops them all.
 */
export class PieceObjects<T extends Container> {
  private readonly made: T[] = [];

  constructor(
    private readonly parent: Container,
    private readonly make: (index: number) => T,
  ) {}

  get count(): number {
    return this.made.length;
  }

  get all(): readonly T[] {
    return this.made;
  }

  /** Makes objects for pieces `count` .. `total - 1`, added above the others; extra objects are dropped. */
  grow(total: number): void {
    while (this.made.length > total) destroyOwned(this.made.pop()!);
    for (let i = this.made.length; i < total; i++) this.made.push(this.parent.addChild(this.make(i)));
  }

  /** Drops every object. */
  reset(): void {
    this.grow(0);
  }
}
