import { useEffect, useReducer } from 'react';
import type { TogetherSession } from './togetherSession';

/** The painting-together client, re-rendering its component on every change of it. */
export function useTogether(session: TogetherSession | null): TogetherSession | null {
  const [, changed] = useReducer((n: number) => n + 1, 0);
  useEffect(() => session?.onChange(changed), [session]);
  return session;
}
