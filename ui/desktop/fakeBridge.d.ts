export type FakeHandler = (args: Record<string, unknown>, bridge: FakeBridge) => unknown;

export interface FakeBridge {
  readonly calls: { cmd: string; args: Record<string, unknown> }[];
  post(channelId: number, message: unknown): void;
  uninstall(): void;
}

export function installFakeBridge(target: object, handlers?: Record<string, FakeHandler>): FakeBridge;
