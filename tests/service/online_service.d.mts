// Types of the local online service for the page's tests.
export function isPageOrigin(origin: string): boolean;

export interface PreloadedGift {
  id?: string;
  from: string;
  to: string;
  message?: string;
  name?: string;
  sentAt?: string;
  world: unknown;
  preview?: string;
}

export interface OnlineService {
  readonly origin: string;
  readonly port: number;
  readonly reports: Record<string, string>[];
  readonly gifts: Map<string, { id: string; from: string; to: string; status: 'waiting' | 'delivered'; world: string }>;
  addUser(id: string): void;
  approve(id: string, user: string, token?: string): boolean;
  refuse(id: string): boolean;
  expire(id: string): boolean;
  pendingSignIns(): string[];
  tokenFor(user: string): string;
  hasToken(token: string): boolean;
  preloadGift(gift: PreloadedGift): string;
  fail(method: string, path: string, status: number, body?: unknown, times?: number): void;
  revokeAll(user: string): void;
  dropConnections(): void;
  connections(): number;
  readonly rooms: Map<string, { id: string; members: { user: string }[]; host: { user: string }; events: unknown[]; chars: number }>;
  close(): Promise<void>;
}

export function startOnlineService(options?: {
  port?: number;
  interval?: number;
  waitForPort?: number;
  together?: TogetherOptions;
}): Promise<OnlineService>;
export function builtServicePort(): number;

export interface TogetherOptions {
  mostPainters?: number;
  clearWait?: number;
  versions?: Partial<Record<'finishVersion' | 'brushSizeVersion' | 'brushOpacityVersion', unknown>>;
  /** The most events one shared world keeps, and their most characters in all. */
  mostEvents?: number;
  mostChars?: number;
}
