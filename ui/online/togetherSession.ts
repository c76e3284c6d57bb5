// The painting-together client: alone it hands every operation to the document; in a shared world
// it turns local painting into events for the service and changes the document only as the
// service's events come back, so that every painter applies the same events in the same order.
import type { PaintingEngine } from '../document/paintingEngine';
import { colourFinishId, isHexColour } from '../document/colours';
import { effectOf, isColourFinish, isMoodId, isPaintStyle, isShareableMood } from '../document/materialIds';
import { isUserId } from '../document/patterns';
import { readPaintPoints } from '../document/surfaces';
import type { PaintTouch, StrokeRecord, StrokeStart } from '../document/types';
import { isRecord, isTextOf, type Fields } from '../document/values';
import { translate } from '../common/i18n';
import type { Together, TogetherLink, TouchedTarget } from '../surface/collaborators';
import { FinishAssembly, type AssembledGesture } from './finishAssembly';
import { chunks, finishPieces, sendLimits, strokeStartOf, targetLimits, type PaintEvent } from './paintEvents';
import type { ConnectionMessage } from './serviceConnection';
import { allFeatures, noFeatures, readFeatures, seedEvents, worldLack, type FeatureVersions, type Lack } from './worldSeed';

export type TogetherPhase = 'alone' | 'starting' | 'hosting' | 'joining' | 'joined';

export type InviteStatus = 'sent' | 'not-found' | 'offline' | 'already-in' | 'busy' | 'full' | 'declined' | 'failed';

export interface Invitation {
  readonly session: string;
  readonly from: string;
  /** The world id, "" when not given. */
  readonly world: string;
}

export interface ClearAsk {
  readonly id: number;
  readonly by: string;
}

export type ClearStatus = 'cleared' | 'refused' | 'timed-out';

export interface ClearResult {
  readonly status: ClearStatus;
  readonly by?: string;
}

/** The sending allowance: 100 messages at most, refilled at 200 a second. */
export const allowanceLimits = { most: 100, perSecond: 200 } as const;

const clearStatuses: readonly string[] = ['cleared', 'refused', 'timed-out'];

const texts = {
  unreachable: () => translate("Couldn't reach Ovla's server. Check your connection and try again."),
  notOpened: () => translate('That world could not be opened.'),
  removed: () => translate('You were removed from the world.'),
  lost: () => translate('The connection was lost, so you are no longer painting together.'),
};

const lackTexts: Record<Lack, () => string> = {
  opacity: () => translate('Painting with opacity together needs an updated Ovla server.'),
  size: () => translate('Painting with brush sizes together needs an updated Ovla server.'),
  colours: () => translate('Painting colours together needs an updated Ovla server.'),
  effects: () => translate('Sharing these Effects and Moods needs an updated Ovla server.'),
  textures: () => translate('Painting textures and materials together needs an updated Ovla server.'),
};

const inSessionPhases: readonly TogetherPhase[] = ['hosting', 'joining', 'joined'];

type Handler = (message: ConnectionMessage) => void;

export class TogetherSession implements Together {
  user: string | null = null;
  phase: TogetherPhase = 'alone';
  session: string | null = null;
  host: string | null = null;
  participants: readonly string[] = [];
  invitation: Invitation | null = null;
  inviteResults: ReadonlyMap<string, string> = new Map();
  clearAsk: ClearAsk | null = null;
  clearResult: ClearResult | null = null;
  error: string | null = null;
  versions: FeatureVersions = noFeatures;
  outbox: ConnectionMessage[] = [];
  allowance: number = allowanceLimits.most;
  lastDrain: number;
  queued = 0;
  toInvite: readonly string[] | null = null;
  readonly pendingFinishes = new FinishAssembly();
  readonly seededFinishes = new Set<string>();

  /** The session an accepted invitation names, until the service says it joined. */
  private accepted: string | null = null;
  /** Echoes of seeded strokes' ends still to come: they commit nothing, the strokes are in the document. */
  private seededEnds = 0;
  /** Who asked for the clear vote that is open: a `clear` from the service is honoured only then. */
  private openVote: string | null = null;
  private readonly changes = new Set<() => void>();
  private readonly painted = new Set<() => void>();
  private readonly handlers: Readonly<Record<string, Handler>>;
  private frameNotice: (() => void) | null = null;
  private paintedSinceFrame = false;

  constructor(
    private readonly engine: PaintingEngine,
    readonly link: TogetherLink,
    private readonly now: () => number = () => performance.now(),
    private readonly newGesture: () => string = () => crypto.randomUUID(),
  ) {
    this.lastDrain = now();
    this.handlers = {
      'signed-in': (m) => isUserId(m.user) && this.signedIn(m.user),
      error: (m) => typeof m.error === 'string' && this.serviceError(m.error),
      'session.started': (m) => this.started(m),
      'session.invited': (m) => this.invited(m),
      'session.invite-result': (m) => this.inviteResult(m),
      'session.joined': (m) => this.joined(m),
      'session.replay-end': (m) => this.current(m) && this.phase === 'joining' && this.update(() => (this.phase = 'joined')),
      'session.participant-joined': (m) => this.participantJoined(m),
      'session.participant-left': (m) => this.participantLeft(m),
      'session.removed': (m) => this.current(m) && this.leaveLocally(texts.removed()),
      'session.clear-asked': (m) => this.clearAsked(m),
      'session.clear-result': (m) => this.clearResulted(m),
      paint: (m) => this.receive(m),
    };
  }

  get features(): FeatureVersions {
    return this.versions;
  }

  get inSession(): boolean {
    return inSessionPhases.includes(this.phase);
  }

  get ready(): boolean {
    return this.phase !== 'joining' && this.phase !== 'starting';
  }

  get alone(): boolean {
    return this.phase === 'alone';
  }

  get isHost(): boolean {
    return this.inSession && this.user !== null && this.host === this.user;
  }

  onChange(listener: () => void): () => void {
    this.changes.add(listener);
    return () => void this.changes.delete(listener);
  }

  onPainted(listener: () => void): () => void {
    this.painted.add(listener);
    return () => void this.painted.delete(listener);
  }

  /**
   * The surface's notice that remote events changed the document (its history, what to save and
   * draw): once a frame at most, from `tick`, however many events arrived since.
   */
  subscribe(onChange: () => void): () => void {
    this.frameNotice = onChange;
    const stop = this.onPainted(() => (this.paintedSinceFrame = true));
    return () => {
      stop();
      this.frameNotice = null;
    };
  }

  destroy(): void {
    this.changes.clear();
    this.painted.clear();
  }

  // Painting

  begin(start: StrokeStart): StrokeRecord | null {
    if (!this.inSession) return this.engine.begin(start);
    const { size = 1, opacity = 1, material } = start;
    const lack: Lack | null =
      opacity !== 1 && !this.versions.brushOpacityVersion
        ? 'opacity'
        : size !== 1 && !this.versions.brushSizeVersion
          ? 'size'
          : material === 'colour' && !this.versions.finishVersion
            ? 'colours'
            : effectOf(material) !== null && !this.versions.finishVersion
              ? 'effects'
              : null;
    if (lack) return this.refuse(lackTexts[lack]());
    this.end();
    const stroke = this.engine.begin(start);
    if (!stroke) return null;
    this.queued = Math.min(stroke.points.length, sendLimits.pointsPerEvent);
    this.queue({ kind: 'begin', serial: stroke.serial, stroke: strokeStartOf(stroke) });
    return stroke;
  }

  append(x: number, y: number, pressure: number, now: number): void {
    this.engine.append(x, y, pressure, now);
  }

  end(): void {
    if (!this.inSession) return this.engine.end();
    if (!this.engine.active) return;
    this.queuePoints();
    this.queue({ kind: 'end' });
    this.engine.hold();
  }

  undo(): void {
    if (!this.inSession) return this.engine.undo();
    if (this.engine.active) {
      this.queue({ kind: 'cancel' });
      this.engine.cancel();
    } else this.queue({ kind: 'undo' });
  }

  redo(): void {
    if (!this.inSession) return this.engine.redo();
    if (!this.engine.active) this.queue({ kind: 'redo' });
  }

  /** Alone the document is cleared; together everyone is asked. */
  clear(): void {
    this.requestClear();
  }

  requestClear(): boolean {
    if (!this.inSession) return this.engine.clear();
    this.clearResult = null;
    this.error = null;
    const sent = this.control({ type: 'session.clear-request' }, true);
    if (sent) this.openVote = this.user;
    this.changed();
    return sent;
  }

  answerClear(yes: boolean): void {
    const ask = this.clearAsk;
    if (!ask || !this.inSession) return;
    this.control({ type: 'session.clear-answer', id: ask.id, yes });
    this.update(() => (this.clearAsk = null));
  }

  setMood(mood: string): boolean {
    if (!this.inSession) return this.engine.setMood(mood);
    if (!isMoodId(mood)) return false;
    if (!isShareableMood(mood) && !this.versions.finishVersion) return !!this.refuse(lackTexts.effects());
    this.end();
    if ((mood === 'natural' ? null : mood) === this.engine.mood) return false;
    this.queue({ kind: 'mood', mood });
    return true;
  }

  erase(strokes: readonly TouchedTarget<number>[], parts: readonly TouchedTarget<string>[]): boolean {
    if (!this.inSession) return this.engine.erase(strokes, parts);
    return this.paintFinish('erase', strokes, parts);
  }

  paintFinish(finish: string, strokes: readonly TouchedTarget<number>[], parts: readonly TouchedTarget<string>[]): boolean {
    if (!this.inSession) return this.engine.paintFinish(finish, strokes, parts);
    if (!this.versions.finishVersion) return !!this.refuse(lackTexts[isColourFinish(finish) ? 'colours' : 'textures']());
    this.end();
    const most = targetLimits(finish);
    const known = new Map([...this.engine.strokes, ...this.engine.held].map((s) => [s.id, s]));
    const strokeTargets = strokes.slice(0, most.strokes).flatMap((t) => {
      const stroke = known.get(t.id);
      const points = readPaintPoints(t.points);
      return stroke && points ? [{ author: stroke.author, serial: stroke.serial, points }] : [];
    });
    const sceneTargets = parts.slice(0, most.sceneParts).flatMap((t) => {
      const points = readPaintPoints(t.points);
      return isTextOf(t.id, 1, 64) && points ? [{ id: t.id, points }] : [];
    });
    if (strokeTargets.length === 0 && sceneTargets.length === 0) return false;
    for (const piece of finishPieces(this.newGesture(), finish, { strokes: strokeTargets, scenery: sceneTargets })) this.queue(piece);
    return true;
  }

  // Sending

  tick(now: number): void {
    if (this.paintedSinceFrame) {
      this.paintedSinceFrame = false;
      this.frameNotice?.();
    }
    const active = this.engine.active;
    if (this.inSession && this.ready && active) this.queuePoints();
    this.allowance = Math.min(allowanceLimits.most, this.allowance + ((now - this.lastDrain) / 1000) * allowanceLimits.perSecond);
    this.lastDrain = now;
    while (this.outbox.length > 0 && this.allowance >= 1 && this.session !== null && this.link.send(this.outbox[0])) {
      this.outbox.shift();
      this.allowance -= 1;
    }
  }

  private queue(event: PaintEvent): void {
    this.outbox.push({ type: 'paint', event });
  }

  /** The active stroke's points not yet queued, as `points` events of at most 800. */
  private queuePoints(): void {
    const active = this.engine.active;
    if (!active || active.points.length <= this.queued) return;
    for (const points of chunks(active.points.slice(this.queued))) this.queue({ kind: 'points', points });
    this.queued = active.points.length;
  }

  /** A control message; the reporting ones set the error text when the connection refuses them. */
  private control(message: ConnectionMessage, reporting = false): boolean {
    const sent = this.link.send(message);
    if (!sent && reporting) this.error = texts.unreachable();
    return sent;
  }

  private refuse(text: string): null {
    this.update(() => (this.error = text));
    return null;
  }

  // Control

  start(): boolean {
    if (!this.user || this.phase !== 'alone') return false;
    this.error = null;
    const { engine } = this;
    const sent = this.control(
      { type: 'session.start', world: engine.world, mood: engine.mood, width: engine.width, height: engine.height, ...allFeatures },
      true,
    );
    if (sent) this.phase = 'starting';
    this.changed();
    return sent;
  }

  invite(users: readonly string[]): boolean {
    this.inviteResults = new Map();
    if (this.inSession) {
      if (!this.isHost) return false;
      const sent = this.control({ type: 'session.invite', session: this.session, users: [...users] }, true);
      this.changed();
      return sent;
    }
    if (this.phase === 'starting') {
      this.update(() => (this.toInvite = [...(this.toInvite ?? []), ...users]));
      return true;
    }
    this.toInvite = [...users];
    if (this.start()) return true;
    this.toInvite = null;
    return false;
  }

  accept(): boolean {
    const invitation = this.invitation;
    if (!invitation || this.inSession) return false;
    this.error = null;
    const sent = this.control({ type: 'session.accept', session: invitation.session, ...allFeatures }, true);
    if (sent) {
      this.accepted = invitation.session;
      this.invitation = null;
      this.pendingFinishes.clear();
      this.seededFinishes.clear();
      this.versions = noFeatures;
    }
    this.changed();
    return sent;
  }

  decline(): void {
    const invitation = this.invitation;
    if (!invitation) return;
    this.control({ type: 'session.decline', session: invitation.session });
    this.update(() => (this.invitation = null));
  }

  leave(): void {
    if (!this.inSession) return;
    this.control({ type: 'session.leave' });
    this.leaveLocally(null);
  }

  remove(user: string): void {
    if (this.isHost && user !== this.user) this.control({ type: 'session.remove', user });
  }

  signedIn(user: string): void {
    this.user = user;
    this.engine.painter = user;
    this.changed();
  }

  signedOut(): void {
    if (this.phase !== 'alone') this.leaveLocally(null);
    this.user = null;
    this.invitation = null;
    this.changed();
  }

  connectionLost(): void {
    if (this.phase !== 'alone') this.leaveLocally(texts.lost());
  }

  /** Every message of the connection; what this client does not know, or a wrong field, is ignored. */
  handle(message: ConnectionMessage): void {
    const handler = Object.hasOwn(this.handlers, message.type) ? this.handlers[message.type] : undefined;
    handler?.(message);
  }

  // Service messages

  /** A `session.*` message counts only when it names the current session. */
  private current(message: Fields): boolean {
    return this.session !== null && message.session === this.session;
  }

  private serviceError(text: string): void {
    this.error = text;
    if (this.phase === 'starting') {
      this.phase = 'alone';
      this.toInvite = null;
    }
    this.changed();
  }

  private started(message: ConnectionMessage): void {
    if (this.phase !== 'starting' || typeof message.session !== 'string' || !this.user) return;
    this.session = message.session;
    this.host = this.user;
    this.participants = [this.user];
    this.phase = 'hosting';
    this.versions = readFeatures(message);
    const lack = worldLack(this.engine, this.versions);
    if (lack) {
      this.control({ type: 'session.leave' });
      this.leaveLocally(lackTexts[lack]());
      return;
    }
    const { engine } = this;
    engine.lockSize();
    engine.forgetHistory();
    for (const event of seedEvents(engine, this.newGesture)) {
      if (event.kind === 'finish-paint') this.seededFinishes.add(event.gesture);
      if (event.kind === 'end') this.seededEnds += 1;
      this.queue(event);
    }
    this.queued = Math.min(engine.active?.points.length ?? 0, sendLimits.pointsPerEvent);
    const waiting = this.toInvite;
    this.toInvite = null;
    if (waiting?.length) this.control({ type: 'session.invite', session: this.session, users: [...waiting] }, true);
    this.changed();
    this.paintedNow();
  }

  private invited(message: ConnectionMessage): void {
    const { session, from, world } = message;
    if (this.inSession || typeof session !== 'string' || !isUserId(from)) return;
    this.update(() => (this.invitation = { session, from, world: typeof world === 'string' ? world : '' }));
  }

  private inviteResult(message: ConnectionMessage): void {
    const { user, status } = message;
    if (!this.inSession || typeof user !== 'string' || typeof status !== 'string') return;
    if (message.session !== undefined && !this.current(message)) return;
    this.update(() => (this.inviteResults = new Map([...this.inviteResults, [user, status]])));
  }

  private joined(message: ConnectionMessage): void {
    const { session, host, participants, frame } = message;
    if (this.inSession || session !== this.accepted || typeof session !== 'string' || !isUserId(host)) return;
    if (!Array.isArray(participants) || !isRecord(frame)) return;
    const world = { version: 2, width: frame.width, height: frame.height, world: frame.world, mood: frame.mood, strokes: [] };
    if (!this.engine.join(world, this.now(), host)) {
      this.control({ type: 'session.leave' });
      this.update(() => (this.error = texts.notOpened()));
      return;
    }
    this.engine.forgetHistory();
    this.accepted = null;
    this.session = session;
    this.host = host;
    this.participants = participants.filter(isUserId);
    this.invitation = null;
    this.phase = 'joining';
    this.versions = readFeatures(frame);
    this.queued = 0;
    this.clearResult = null;
    this.changed();
    this.paintedNow();
  }

  private participantJoined(message: ConnectionMessage): void {
    const { user } = message;
    if (!this.current(message) || !isUserId(user) || this.participants.includes(user)) return;
    this.update(() => (this.participants = [...this.participants, user]));
  }

  private participantLeft(message: ConnectionMessage): void {
    const { user, host } = message;
    if (!this.current(message) || typeof user !== 'string') return;
    this.participants = this.participants.filter((p) => p !== user);
    if (isUserId(host)) this.host = host;
    this.pendingFinishes.drop(user);
    const dropped = this.engine.cancelFor(user);
    this.changed();
    if (dropped) this.paintedNow();
  }

  private clearAsked(message: ConnectionMessage): void {
    const { id, by } = message;
    if (!this.current(message) || typeof id !== 'number' || typeof by !== 'string') return;
    this.openVote = by;
    this.update(() => (this.clearAsk = { id, by }));
  }

  private clearResulted(message: ConnectionMessage): void {
    const { status, by } = message;
    if (!this.current(message) || typeof status !== 'string' || !clearStatuses.includes(status)) return;
    this.openVote = null;
    this.clearAsk = null;
    this.clearResult = { status: status as ClearStatus, ...(typeof by === 'string' ? { by } : {}) };
    this.changed();
  }

  // Receiving painting

  private receive(message: ConnectionMessage): void {
    const { author, event, seq } = message;
    if (!this.current(message) || typeof author !== 'string' || !isRecord(event) || typeof event.kind !== 'string') return;
    if (typeof seq !== 'number') return;
    const replay = message.replay === true;
    const own = author === this.user && !replay;
    if (own && this.echo(event)) return;
    if (this.apply(author, event, replay, own)) this.paintedNow();
  }

  /** The user's own echo: true when it needs nothing more (it already took effect here). */
  private echo(event: Fields): boolean {
    if (event.kind === 'finish-paint' && typeof event.gesture === 'string' && this.seededFinishes.has(event.gesture)) {
      if (event.more !== true) this.seededFinishes.delete(event.gesture);
      return true;
    }
    if (event.kind === 'end' && this.seededEnds > 0) this.seededEnds -= 1;
    else if (event.kind === 'end' && this.engine.release(this.user ?? '')) this.paintedNow();
    return ['begin', 'points', 'end', 'cancel'].includes(event.kind as string);
  }

  /** Applies one event for its author; true when the painted listeners should hear of it. */
  private apply(author: string, event: Fields, replay: boolean, own: boolean): boolean {
    const { engine } = this;
    // The user's own stroke in progress stays theirs while their echoed steps apply.
    const step = (act: () => unknown) => (own ? this.besideActive(act) : act());
    switch (event.kind) {
      case 'begin':
        return engine.beginFor(
          author,
          this.remoteStroke(event.stroke),
          this.now(),
          typeof event.serial === 'number' ? event.serial : undefined,
        );
      case 'points':
        if (!Array.isArray(event.points) || event.points.length > sendLimits.pointsPerEvent) return false;
        engine.addPointsFor(author, event.points);
        return false;
      case 'end':
        return engine.endFor(author);
      case 'cancel':
        return engine.cancelFor(author);
      case 'undo':
        step(() => engine.undo(author));
        return true;
      case 'redo':
        step(() => engine.redo(author));
        return true;
      case 'clear':
        // Only the service clears, after a vote this client heard of (or in the world's past).
        if (!replay && this.openVote !== author) return false;
        this.pendingFinishes.clear();
        step(() => engine.clear(author));
        return true;
      case 'mood':
        if (!isMoodId(event.mood)) return false;
        step(() => engine.setMood(event.mood as string, author));
        return true;
      case 'finish':
        return this.applyFinish(author, event, step);
      case 'finish-paint': {
        const gesture = this.pendingFinishes.take(author, event);
        if (gesture) step(() => this.applyGesture(author, gesture));
        return gesture !== null;
      }
      default:
        return false;
    }
  }

  private applyFinish(author: string, event: Fields, step: (act: () => unknown) => unknown): boolean {
    const { finish, strokes, scenery } = event;
    if (typeof finish !== 'string' || !Array.isArray(strokes) || !Array.isArray(scenery)) return false;
    // Received lists are capped as sent ones are.
    const ids = strokes.slice(0, sendLimits.strokes).flatMap((ref) => {
      const found =
        isRecord(ref) && typeof ref.author === 'string' && typeof ref.serial === 'number' && this.engine.strokeBy(ref.author, ref.serial);
      return found ? [found.id] : [];
    });
    const parts = scenery.slice(0, sendLimits.sceneParts).filter((id): id is string => typeof id === 'string');
    step(() => this.engine.finish(finish, ids, parts, author));
    return true;
  }

  private applyGesture(author: string, gesture: AssembledGesture): void {
    const { engine } = this;
    const strokes = gesture.strokes.flatMap((t) => {
      const found = engine.strokeBy(t.author, t.serial);
      return found ? [{ id: found.id, points: t.points as readonly PaintTouch[] }] : [];
    });
    if (gesture.whole) {
      engine.finish(
        gesture.finish,
        strokes.map((s) => s.id),
        gesture.scenery.map((p) => p.id),
        author,
      );
    } else engine.paintFinish(gesture.finish, strokes, gesture.scenery, author);
  }

  /** A received `StrokeStart` as a stroke to read: only its known fields, and the colour as a colour layer. */
  private remoteStroke(value: unknown): unknown {
    if (!isRecord(value)) return null;
    const { material, seed, recipe, points, size, opacity, colour, paintStyle } = value;
    if (Array.isArray(points) && points.length > sendLimits.pointsPerEvent) return null;
    const style = isPaintStyle(paintStyle) ? paintStyle : 'matte';
    return {
      material,
      seed,
      recipe,
      points,
      ...(size !== undefined ? { size } : {}),
      ...(opacity !== undefined ? { opacity } : {}),
      ...(material === 'colour' && isHexColour(colour)
        ? { surface: { colour: { base: colourFinishId(colour.toLowerCase(), style) } } }
        : {}),
    };
  }

  /** Runs a step of the user's with their stroke in progress set aside, so the step does not end it. */
  private besideActive(act: () => unknown): void {
    const engine = this.engine;
    const active = engine.active;
    engine.active = null;
    try {
      act();
    } finally {
      engine.active = active;
    }
  }

  // Leaving

  private leaveLocally(error: string | null): void {
    const { engine } = this;
    engine.releaseAll();
    for (const author of [...engine.incoming.keys()]) engine.cancelFor(author);
    Object.assign(this, {
      phase: 'alone',
      session: null,
      host: null,
      participants: [],
      outbox: [],
      queued: 0,
      clearAsk: null,
      clearResult: null,
      invitation: null,
      versions: noFeatures,
      toInvite: null,
      seededEnds: 0,
      accepted: null,
      openVote: null,
    });
    this.pendingFinishes.clear();
    this.seededFinishes.clear();
    engine.unlockSize();
    if (error !== null) this.error = error;
    this.changed();
    this.paintedNow();
  }

  private update(change: () => unknown): void {
    change();
    this.changed();
  }

  private changed(): void {
    for (const listener of [...this.changes]) listener();
  }

  private paintedNow(): void {
    for (const listener of [...this.painted]) listener();
  }
}
