// The notices of painting together: what changed since the last look at the client.
import { translate } from '../common/i18n';
import type { ClearResult, TogetherPhase } from './togetherSession';

/** What the notices compare: the people, error, clear result and phase at the last change. */
export interface TogetherSnapshot {
  readonly people: readonly string[];
  readonly error: string | null;
  readonly clearResult: ClearResult | null;
  readonly phase: TogetherPhase;
}

export interface TogetherView extends TogetherSnapshot {
  readonly user: string | null;
  readonly host: string | null;
  readonly inSession: boolean;
}

export const quietSnapshot: TogetherSnapshot = { people: [], error: null, clearResult: null, phase: 'alone' };

const clearTexts = {
  cleared: () => translate('The world was cleared'),
  refused: (by?: string) => translate('{{name}} would like to keep the world', { name: by ?? translate('Someone') }),
  'timed-out': () => translate('Nobody answered, so the world was kept'),
} as const;

/** The notices of one change, in order, and the snapshot to compare the next change with; `joined` when the phase turned to joining. */
export function togetherNotices(
  previous: TogetherSnapshot,
  view: TogetherView,
): { notices: string[]; snapshot: TogetherSnapshot; joined: boolean } {
  const notices: string[] = [];
  const joined = view.phase === 'joining' && previous.phase !== 'joining';
  if (joined) notices.push(translate('Painting together with {{name}}. Save keeps a copy.', { name: view.host ?? '' }));
  const people = view.inSession ? view.people : [];
  if (previous.people.length > 0) {
    for (const person of people)
      if (person !== view.user && !previous.people.includes(person)) notices.push(translate('{{name}} joined', { name: person }));
  }
  if (view.inSession)
    for (const person of previous.people) if (!people.includes(person)) notices.push(translate('{{name}} left', { name: person }));
  if (view.error && view.error !== previous.error) notices.push(view.error);
  const result = view.clearResult;
  if (result && result !== previous.clearResult) notices.push(clearTexts[result.status](result.by));
  return { notices, snapshot: { people, error: view.error, clearResult: result, phase: view.phase }, joined };
}
