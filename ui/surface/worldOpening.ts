import { parsedOffPage } from '../document/offPageParsing';
import { isRecord } from '../document/values';
import { readWorldSteps, type WorldRead } from '../document/worldFile';
import { worldOverflow, type WorldOverflow } from '../document/worldLimits';
import { inSlices } from './slicedWork';

/** World-file text read for opening: the world, or null with the limit it broke when it was too large. */
export type ReadForOpening = { readonly read: WorldRead | null; readonly overflow: WorldOverflow | null };

/**
 * Parses a world file off the page's thread, then reads it over several tasks, the page drawing a frame whenever reading
 * has gone on for a while; `alive` is asked after each pause, and a false answer gives up.
 */
export async function readForOpening(file: string | Uint8Array, now: () => number, alive: () => boolean): Promise<ReadForOpening> {
  const parsed = await parsedOffPage(file);
  if (parsed === undefined || !alive()) return { read: null, overflow: null };
  const overflow = isRecord(parsed) ? worldOverflow(parsed) : null;
  if (overflow) return { read: null, overflow };
  return { read: await inSlices(readWorldSteps(parsed, now()), now, alive), overflow: null };
}
