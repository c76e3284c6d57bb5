// The root component's online parts: one service connection, the account, the gift passes and
// the painting-together client, wired as the page starts.
import type { PaintingEngine } from '../document/paintingEngine';
import { isUserId } from '../document/patterns';
import { translate } from '../common/i18n';
import { AccountSession } from './accountSession';
import { GiftClient } from './giftClient';
import { desktopGiftFiles, type GiftFiles } from './giftFiles';
import { GiftSync, giftSyncInterval, type GiftsHeard } from './giftSync';
import { carriesSecrets, serviceAddresses, serviceBaseUrl } from './serviceBase';
import { ServiceConnection } from './serviceConnection';
import type { TogetherLink } from '../surface/collaborators';
import { TogetherSession } from './togetherSession';

export interface OnlineOptions {
  readonly connection: ServiceConnection;
  readonly account: AccountSession;
  /** The label of a built-in world id, for gifts without a name. */
  readonly labelOf: (world: unknown) => string;
  /** Gifts arrived or given worlds were cleared away. */
  readonly onGifts: GiftsHeard;
  readonly notice: (text: string) => void;
  readonly files?: GiftFiles;
  readonly giftsBase?: string;
  /** Repeats a callback; answers the stop. */
  readonly every?: (callback: () => void, ms: number) => () => void;
}

/** What the Settings account row shows. */
export interface AccountView {
  readonly available: boolean;
  readonly user: string | null;
  readonly signingIn: boolean;
}

const repeat = (callback: () => void, ms: number) => {
  const timer = setInterval(callback, ms);
  return () => clearInterval(timer);
};

export class OnlineHub {
  readonly connection: ServiceConnection;
  readonly account: AccountSession;
  readonly gifts: GiftClient;
  readonly files: GiftFiles;
  /** The painting-together client of the on-screen surface, once it exists. */
  session: TogetherSession | null = null;
  /** The user the service confirmed on the connection. */
  private confirmed: string | null = null;
  private sync: GiftSync | null = null;
  private readonly changes = new Set<() => void>();

  constructor(private readonly options: OnlineOptions) {
    this.connection = options.connection;
    this.account = options.account;
    this.files = options.files ?? desktopGiftFiles;
    this.gifts = new GiftClient(options.giftsBase ?? serviceAddresses(serviceBaseUrl).gifts, () => this.account.token());
  }

  /** The signed-in user: the painting-together user, the one the service confirmed, else the account's. */
  user(): string | null {
    return this.session?.user ?? this.confirmed ?? this.account.user;
  }

  /** Makes the surface's painting-together client; it hears every message of the connection. */
  together(engine: PaintingEngine, link: TogetherLink): TogetherSession {
    const session = new TogetherSession(engine, link);
    if (this.confirmed) session.signedIn(this.confirmed);
    this.session = session;
    this.changed();
    return session;
  }

  view(): AccountView {
    return { available: this.account.available, user: this.user(), signingIn: this.account.signingIn };
  }

  onChange(listener: () => void): () => void {
    this.changes.add(listener);
    return () => void this.changes.delete(listener);
  }

  changed(): void {
    for (const listener of [...this.changes]) listener();
  }

  /** One gift pass (folded into the running one); nothing before the hub starts. */
  runGifts(): Promise<void> {
    return this.sync?.run() ?? Promise.resolve();
  }

  /** A new token goes to the service at once: hello on an open connection, else the connection opens. */
  presentToken(): void {
    if (this.connection.state === 'open') this.hello();
    else this.connection.connect();
  }

  /** Names the user on the connection, only over TLS or to this machine. */
  private hello(): void {
    const token = this.account.token();
    if (token && carriesSecrets(this.connection.url)) this.connection.send({ type: 'hello', token });
  }

  /** After signing out: the connection closes and nobody is confirmed. */
  signedOut(): void {
    this.confirmed = null;
    this.session?.signedOut();
    this.connection.disconnect();
    this.changed();
  }

  /** Wires the connection, loads the stored token and starts the gift passes; answers the clean-up. */
  start(): () => void {
    let running = true;
    const { connection, account } = this;
    this.sync = new GiftSync(this.gifts, this.files, () => this.user(), this.options.labelOf, this.options.onGifts);
    const stops = [
      connection.on('error', (message) => {
        const refused = typeof message.error === 'string' && /sign-in/i.test(message.error);
        if (this.confirmed || !account.token() || !refused) return;
        void account.signOut().then(() => this.signedOut());
        connection.disconnect();
        // After every other listener of this message, so this notice is the one that stays.
        setTimeout(() => running && this.options.notice(translate('Your sign-in has run out. Sign in again in Settings.')));
      }),
      connection.onState((state) => (state === 'open' ? this.hello() : state === 'closed' && this.session?.connectionLost())),
      connection.on('*', (message) => this.session?.handle(message)),
      connection.on('signed-in', (message) => {
        if (isUserId(message.user)) this.confirmed = message.user;
        this.changed();
        void this.runGifts();
      }),
      connection.on('gift-waiting', () => void this.runGifts()),
      connection.on('gift-delivered', () => void this.runGifts()),
      (this.options.every ?? repeat)(() => account.token() && void this.runGifts(), giftSyncInterval),
    ];
    void account.load().then((token) => {
      if (!running || !token) return;
      connection.connect();
      void this.runGifts();
    });
    return () => {
      running = false;
      for (const stop of stops) stop();
      this.sync = null;
      connection.disconnect();
    };
  }
}
