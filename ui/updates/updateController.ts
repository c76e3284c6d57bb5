import { translate } from '../common/i18n';
import { startProgress, type DownloadProgress } from './progress';
import { UpdateCancelled, type UpdateCheck, type UpdateOffer } from './updateCheck';

export type UpdateStage = 'offer' | 'downloading' | 'ready' | 'installing' | 'installed' | 'failed' | 'current' | 'unreachable';

/** What the update dialog shows; a hidden view belongs to a silent automatic download. */
export interface UpdateView {
  version: string;
  notes: string;
  stage: UpdateStage;
  progress: DownloadProgress;
  hidden: boolean;
}

/** What the root component gives the controller; read afresh at every use. */
export interface UpdateOptions {
  /** The automatic-updates setting. */
  auto: boolean;
  /** The product's version. */
  current: string;
  say(text: string, hold?: boolean): void;
  clear(): void;
  /** The root's unsaved-world guard: runs `proceed` once the world is safe to leave. */
  confirmRestart(proceed: () => void): void;
  isDirty(): boolean;
}

export interface UpdateSnapshot {
  view: UpdateView | null;
  /** Inside the desktop shell and not managed by the Store; false until known. */
  directUpdates: boolean;
}

/**
 * The update stages: checks (silent or manual, one at a time), the pending offer, its download
 * with progress and its install. Every late answer of an offer that was dismissed meanwhile
 * only reaches the console.
 */
export class UpdateController {
  private snapshot: UpdateSnapshot = { view: null, directUpdates: false };
  private offer: UpdateOffer | null = null;
  private running: Promise<void> | null = null;
  private manual = false;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly checkForUpdate: () => Promise<UpdateCheck>,
    private readonly options: () => UpdateOptions,
  ) {}

  readonly subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  readonly getSnapshot = () => this.snapshot;

  setDirectUpdates(direct: boolean) {
    this.update({ ...this.snapshot, directUpdates: direct });
  }

  /** A check for updates; a manual one always shows its outcome. */
  check(manual: boolean): Promise<void> {
    if (this.offer) {
      const view = this.snapshot.view;
      if (manual && view?.hidden) this.setView({ ...view, hidden: false });
      return Promise.resolve();
    }
    if (manual && !this.manual) {
      this.manual = true;
      this.options().say(translate('Checking for updates…'), true);
    }
    if (!this.running) this.running = this.runCheck().finally(() => (this.running = null));
    return this.running;
  }

  /** Downloads the pending offer (the dialog's Update now and Try again). */
  readonly start = () => void this.download(true);

  /** Clears the view and checks again, manually. */
  readonly retry = () => {
    this.setView(null);
    void this.check(true);
  };

  /** Install now: through the unsaved-world guard. */
  readonly restart = () => {
    const offer = this.offer;
    if (!offer) return;
    this.show(offer, 'ready');
    this.options().confirmRestart(() => void this.install(offer, true));
  };

  readonly dismiss = () => {
    const offer = this.offer;
    if (offer && this.snapshot.view?.stage === 'installing') return;
    this.offer = null;
    this.setView(null);
    if (offer) void offer.dismiss();
  };

  private async runCheck() {
    const result = await this.checkForUpdate();
    const manual = this.manual;
    this.manual = false;
    if (manual) this.options().clear();
    const { auto, current } = this.options();
    if (result.status === 'available' && result.update) {
      this.offer = result.update;
      if (result.update.channel === 'direct' && !manual && auto) void this.download(false);
      else this.show(result.update, 'offer');
      return;
    }
    if (!manual) return;
    this.setView({
      version: current,
      notes: '',
      stage: result.status === 'current' ? 'current' : 'unreachable',
      progress: startProgress,
      hidden: false,
    });
  }

  private async download(manual: boolean) {
    const offer = this.offer;
    if (!offer) return;
    this.show(offer, 'downloading', !manual);
    try {
      await offer.download((progress) => {
        const view = this.snapshot.view;
        if (this.offer === offer && view?.stage === 'downloading') this.setView({ ...view, progress });
      });
    } catch (error) {
      if (this.offer !== offer) return console.error('Ovla could not download the update:', error);
      if (error instanceof UpdateCancelled) return this.show(offer, 'offer');
      console.error('Ovla could not download the update:', error);
      return manual ? this.show(offer, 'failed') : this.forget();
    }
    if (this.offer !== offer) return void offer.dismiss();
    if (manual) {
      this.show(offer, 'ready');
      return this.options().confirmRestart(() => void this.install(offer, true));
    }
    if (this.options().isDirty()) return this.show(offer, 'ready');
    this.options().say(translate('Updating Ovla to version {{version}}…', { version: offer.version }));
    await this.install(offer, false);
  }

  private async install(offer: UpdateOffer, manual: boolean) {
    if (this.offer !== offer) return;
    this.show(offer, 'installing', !manual && (this.snapshot.view?.hidden ?? false));
    try {
      await offer.install();
    } catch (error) {
      if (this.offer !== offer) return console.error('Ovla could not install the update:', error);
      if (error instanceof UpdateCancelled) return this.show(offer, 'ready');
      console.error('Ovla could not install the update:', error);
      return manual ? this.show(offer, 'failed') : this.forget();
    }
    // The direct channel relaunches inside install; the store channel ends here.
    if (offer.channel === 'store' && this.offer === offer) {
      void offer.dismiss();
      this.offer = null;
      this.setView({ ...this.viewOf(offer, 'installed'), hidden: false });
    }
  }

  private viewOf(offer: UpdateOffer, stage: UpdateStage, hidden = false): UpdateView {
    const keepProgress = stage !== 'offer' && stage !== 'downloading';
    const progress = keepProgress ? (this.snapshot.view?.progress ?? startProgress) : startProgress;
    return { version: offer.version, notes: offer.notes, stage, progress, hidden };
  }

  private show(offer: UpdateOffer, stage: UpdateStage, hidden = false) {
    this.setView(this.viewOf(offer, stage, hidden));
  }

  private forget() {
    this.offer = null;
    this.setView(null);
  }

  private setView(view: UpdateView | null) {
    this.update({ ...this.snapshot, view });
  }

  private update(snapshot: UpdateSnapshot) {
    this.snapshot = snapshot;
    for (const listener of this.listeners) listener();
  }
}
