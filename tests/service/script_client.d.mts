import type WebSocket from 'ws';
import type { OnlineService } from './online_service.mjs';

export type Heard = { type: string; [field: string]: unknown };

export interface ScriptedPainter {
  readonly user: string;
  readonly heard: Heard[];
  readonly socket: WebSocket;
  send(message: Record<string, unknown>): void;
  next(test: string | ((message: Heard) => boolean), options?: { past?: boolean; timeout?: number }): Promise<Heard>;
  close(): void;
}

export function scriptedPainter(service: OnlineService, user: string): Promise<ScriptedPainter>;
