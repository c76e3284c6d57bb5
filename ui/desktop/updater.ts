import { channel, invoke } from './core';

/** One download event of the shell's update installer. */
export type UpdaterEvent =
  { event: 'Started'; data: { contentLength?: number } } | { event: 'Progress'; data: { chunkLength: number } } | { event: 'Finished' };

/** An update the signed feed offers; the host holds it by `rid` until it is closed. */
export interface FeedUpdate {
  version: string;
  /** The release notes. */
  body: string;
  download(onEvent: (event: UpdaterEvent) => void): Promise<void>;
  install(): Promise<void>;
  close(): Promise<void>;
}

interface CheckAnswer {
  rid: number;
  version: string;
  currentVersion: string;
  body: string;
  date: string | null;
}

/** Asks the feed for a newer version within `timeout` milliseconds; null when there is none. */
export async function checkFeed(timeout: number): Promise<FeedUpdate | null> {
  const answer = await invoke<CheckAnswer | null>('plugin:updater|check', { timeout });
  if (!answer) return null;
  const { rid } = answer;
  return {
    version: answer.version,
    body: answer.body ?? '',
    async download(onEvent) {
      const events = channel<UpdaterEvent>(onEvent);
      try {
        await invoke<null>('plugin:updater|download', { rid, onEvent: events });
      } finally {
        events.close();
      }
    },
    install: () => invoke<null>('plugin:updater|install', { rid }).then(() => undefined),
    close: () => invoke<null>('plugin:resources|close', { rid }).then(() => undefined),
  };
}
