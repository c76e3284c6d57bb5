import type { KeyboardEvent } from 'react';

/** Runs the action of the pressed key, if the table has one; a handled key goes no further. */
export function runKey(event: KeyboardEvent, keys: Readonly<Record<string, (() => void) | undefined>>): void {
  const act = keys[event.key];
  if (!act) return;
  event.preventDefault();
  event.stopPropagation();
  act();
}
