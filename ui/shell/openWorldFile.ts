import type { FileRef } from '../files/fileTypes';

/**
 * The open world's file (`currentFile`, null for a world never saved) and the history scope last
 * seen: a new scope is a new, opened, joined or restored world, which is not the old file.
 */
export class OpenWorldFile {
  private current: FileRef | null = null;
  private seenScope: number;

  constructor(scope = 0) {
    this.seenScope = scope;
  }

  get file(): FileRef | null {
    return this.current;
  }

  get scope(): number {
    return this.seenScope;
  }

  /** Notes the document's scope; a scope not seen before forgets the file. */
  see(scope: number): void {
    if (scope === this.seenScope) return;
    this.seenScope = scope;
    this.current = null;
  }

  /** The file of the world in the given scope; a flow that began in another scope sets nothing. */
  set(file: FileRef | null, scope = this.seenScope): void {
    if (scope === this.seenScope) this.current = file;
  }

  /** The file while the document is still in the scope last seen, else null (for autosave). */
  fileIn(scope: number): FileRef | null {
    return scope === this.seenScope ? this.current : null;
  }
}
