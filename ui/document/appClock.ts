/** A source of wall time; `zone` is optional. */
export interface TimeSource {
  now(): number;
  zone?(): string;
}

const zonePattern = /^[A-Za-z][A-Za-z0-9_+-]*(\/[A-Za-z0-9_+-]+)*$/;

/** True for a time-zone name of at most 64 characters that the platform's date formatting accepts. */
export function isTimeZone(value: unknown): value is string {
  if (typeof value !== 'string' || value.length > 64 || !zonePattern.test(value)) return false;
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: value });
    return true;
  } catch {
    return false;
  }
}

function systemZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return 'UTC';
  }
}

const wallClock: TimeSource = { now: () => Date.now(), zone: systemZone };

let source: TimeSource = wallClock;

/** The one clock of wall time the document, world files and checkpoints read. */
export const AppClock = {
  now(): number {
    return source.now();
  },
  date(): Date {
    return new Date(AppClock.now());
  },
  /** ISO 8601 in UTC with milliseconds, as 2024-05-01T09:30:00.000Z. */
  utc(): string {
    return AppClock.date().toISOString();
  },
  zone(): string {
    const zone = source.zone ? source.zone() : systemZone();
    return isTimeZone(zone) ? zone : 'UTC';
  },
  moment(): { utc: string; zone: string } {
    return { utc: AppClock.utc(), zone: AppClock.zone() };
  },
  /** Replaces the time source; null returns to the wall clock and the system zone. */
  substitute(next: TimeSource | null): void {
    source = next ?? wallClock;
  },
};
