// The painting-together side of the local service: shared worlds, invitations, the relay of
// painting events with a rising `seq` (the sender hears its own echo), replay for a painter who
// joins, leaving and removal with a new host, and the vote on clearing a world.
//
// A world keeps at most `mostEvents` events of at most `mostChars` characters in all, so that a
// joiner always receives the whole world: once three quarters are used, a painter's new stroke or
// step is refused with an error, while the strokes in progress may still be finished; at the cap
// itself every event is refused. Nothing kept is ever dropped.
import { randomUUID } from 'node:crypto';

const userIdPattern = /^[A-Za-z0-9_.-]{1,40}$/;
const same = (a, b) => a.toLowerCase() === b.toLowerCase();

/**
 * Rooms over the service's signed-in connections. `send(entry, message)` writes a message (or its
 * JSON text) to one connection;
 * `connections()` lists the open ones as { user, ... } entries; `isUser(id)` tells a known user. Options: `mostPainters` (a world
 * is `full` beyond it), `clearWait` (ms before a clear vote is `timed-out`), `versions` (the
 * feature versions the service offers), `mostEvents` and `mostChars` (what one world keeps).
 */
export function togetherRooms({
  send,
  connections,
  isUser,
  mostPainters = 32,
  clearWait = 30_000,
  versions = {},
  mostEvents = 200_000,
  mostChars = 64 * 1024 * 1024,
}) {
  // id -> { id, host, members: entry[], frame, events, chars, drawing: Set<entry>, seq, invited: Set, vote }
  const rooms = new Map();
  const offered = { finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1, ...versions };
  let votes = 0;

  const roomOf = (entry) => (entry.session ? rooms.get(entry.session) : undefined);
  const usersOf = (room) => room.members.map((m) => m.user);
  // One text for every member: the relay's cost is mostly writing the message out.
  const toAll = (room, message) => {
    const text = JSON.stringify(message);
    room.members.forEach((m) => send(m, text));
  };
  const onlineAs = (user) => connections().filter((c) => c.user && same(c.user, user));

  function start(entry, message) {
    if (roomOf(entry)) leave(entry);
    const number = (value, fallback) => (Number.isFinite(value) && value > 0 ? value : fallback);
    const room = {
      id: randomUUID(),
      host: entry,
      members: [entry],
      frame: {
        width: number(message.width, 1280),
        height: number(message.height, 800),
        world: typeof message.world === 'string' ? message.world : 'island',
        ...(typeof message.mood === 'string' ? { mood: message.mood } : {}),
        ...offered,
      },
      events: [],
      chars: 0,
      drawing: new Set(),
      seq: 0,
      invited: new Set(),
      vote: null,
    };
    rooms.set(room.id, room);
    entry.session = room.id;
    send(entry, { type: 'session.started', session: room.id, ...offered });
  }

  function inviteStatus(room, user) {
    if (!userIdPattern.test(user)) return 'not-found';
    if (room.members.some((m) => same(m.user, user))) return 'already-in';
    const online = onlineAs(user);
    if (online.length === 0) return isUser(user) ? 'offline' : 'not-found';
    if (online.some((c) => c.session)) return 'busy';
    if (room.members.length + room.invited.size >= mostPainters) return 'full';
    return 'sent';
  }

  function invite(entry, message) {
    const room = roomOf(entry);
    if (!room || message.session !== room.id || !Array.isArray(message.users)) return;
    for (const user of message.users.filter((u) => typeof u === 'string').slice(0, 8)) {
      const status = inviteStatus(room, user);
      if (status === 'sent') {
        room.invited.add(user.toLowerCase());
        const invitation = { type: 'session.invited', session: room.id, from: entry.user, world: room.frame.world };
        for (const c of onlineAs(user)) send(c, invitation);
      }
      send(entry, { type: 'session.invite-result', session: room.id, user, status });
    }
  }

  function answered(entry, message, accepted) {
    const room = typeof message.session === 'string' ? rooms.get(message.session) : undefined;
    const key = entry.user.toLowerCase();
    if (!room || !room.invited.has(key)) {
      if (accepted) send(entry, { type: 'error', error: 'That world is no longer open.' });
      return;
    }
    room.invited.delete(key);
    if (!accepted) {
      send(room.host, { type: 'session.invite-result', session: room.id, user: entry.user, status: 'declined' });
      return;
    }
    if (roomOf(entry)) leave(entry);
    toAll(room, { type: 'session.participant-joined', session: room.id, user: entry.user });
    room.members.push(entry);
    entry.session = room.id;
    send(entry, { type: 'session.joined', session: room.id, host: room.host.user, participants: usersOf(room), frame: room.frame });
    for (const past of room.events) send(entry, { type: 'paint', session: room.id, ...past, replay: true });
    send(entry, { type: 'session.replay-end', session: room.id });
  }

  // The events that carry on a stroke in progress, and the vote's clear: they may use the last
  // quarter of what a world keeps, which new strokes and steps may not.
  const finishing = new Set(['points', 'end', 'cancel', 'clear']);
  const fullText = 'This shared world is full: nothing more can be painted in it. Leave it to paint on your own.';

  /** Whether the world can keep one more event of `chars` characters from `entry`. */
  function keeps(room, entry, event, chars) {
    const events = room.events.length + 1;
    const total = room.chars + chars;
    if (events > mostEvents || total > mostChars) return false;
    if (event.kind === 'clear' || (finishing.has(event.kind) && room.drawing.has(entry))) return true;
    return events * 4 <= mostEvents * 3 && total * 4 <= mostChars * 3;
  }

  /** Numbers, keeps and sends an event to every member; false when the world is full. */
  function relay(room, entry, event) {
    const past = { author: entry.user, event, seq: room.seq + 1 };
    const text = JSON.stringify({ type: 'paint', session: room.id, ...past, replay: false });
    if (!keeps(room, entry, event, text.length)) return false;
    room.seq = past.seq;
    room.events.push(past);
    room.chars += text.length;
    if (event.kind === 'begin') room.drawing.add(entry);
    else if (event.kind === 'end' || event.kind === 'cancel') room.drawing.delete(entry);
    room.members.forEach((m) => send(m, text));
    return true;
  }

  function paint(entry, message) {
    const room = roomOf(entry);
    const event = message.event;
    if (!room || typeof event !== 'object' || event === null || Array.isArray(event) || typeof event.kind !== 'string') return;
    // Only a vote clears a world: a painter's own `clear` is refused.
    if (event.kind === 'clear') {
      send(entry, { type: 'error', error: 'Only everyone together can clear the world.' });
      return;
    }
    if (relay(room, entry, event)) return;
    // One notice for the refused stroke or step; what would carry it on is refused quietly.
    room.drawing.delete(entry);
    if (!finishing.has(event.kind)) send(entry, { type: 'error', error: fullText });
  }

  /** Ends the vote: `cleared` names who asked, `refused` who said no; a time-out names nobody. */
  function endVote(room, status, by) {
    const vote = room.vote;
    if (!vote) return;
    clearTimeout(vote.timer);
    room.vote = null;
    // A world at its cap cannot keep the clear either: the vote then fails, naming nobody.
    if (status === 'cleared' && !relay(room, vote.entry, { kind: 'clear' })) [status, by] = ['refused', undefined];
    toAll(room, { type: 'session.clear-result', session: room.id, status, ...(by ? { by } : {}) });
  }

  function checkVote(room) {
    const vote = room.vote;
    if (vote && room.members.every((m) => m.user === vote.by || vote.yes.has(m))) endVote(room, 'cleared', vote.by);
  }

  function clearRequest(entry) {
    const room = roomOf(entry);
    if (!room || room.vote) return;
    votes += 1;
    const vote = { id: votes, by: entry.user, entry, yes: new Set([entry]), timer: null };
    room.vote = vote;
    vote.timer = setTimeout(() => room.vote === vote && endVote(room, 'timed-out'), clearWait);
    vote.timer.unref?.();
    for (const m of room.members) if (m !== entry) send(m, { type: 'session.clear-asked', session: room.id, id: vote.id, by: entry.user });
    checkVote(room);
  }

  function clearAnswer(entry, message) {
    const room = roomOf(entry);
    if (!room?.vote || message.id !== room.vote.id || typeof message.yes !== 'boolean') return;
    if (!message.yes) return endVote(room, 'refused', entry.user);
    room.vote.yes.add(entry);
    checkVote(room);
  }

  /** The connection leaves its world; the first remaining painter becomes host when the host left. */
  function leave(entry) {
    const room = roomOf(entry);
    entry.session = null;
    if (!room) return;
    room.members = room.members.filter((m) => m !== entry);
    room.drawing.delete(entry);
    if (room.members.length === 0) {
      if (room.vote) clearTimeout(room.vote.timer);
      rooms.delete(room.id);
      return;
    }
    const newHost = room.host === entry;
    if (newHost) room.host = room.members[0];
    toAll(room, { type: 'session.participant-left', session: room.id, user: entry.user, ...(newHost ? { host: room.host.user } : {}) });
    if (room.vote?.by === entry.user) endVote(room, 'refused');
    else checkVote(room);
  }

  function remove(entry, message) {
    const room = roomOf(entry);
    if (!room || room.host !== entry || typeof message.user !== 'string') return;
    const target = room.members.find((m) => m !== entry && same(m.user, message.user));
    if (!target) return;
    send(target, { type: 'session.removed', session: room.id });
    leave(target);
  }

  const handlers = {
    'session.start': start,
    'session.invite': invite,
    'session.accept': (entry, message) => answered(entry, message, true),
    'session.decline': (entry, message) => answered(entry, message, false),
    'session.leave': leave,
    'session.remove': remove,
    'session.clear-request': clearRequest,
    'session.clear-answer': clearAnswer,
    paint,
  };

  return {
    /** Handles a message of a signed-in connection; false when it is not a painting-together one. */
    handle(entry, message) {
      const handler = Object.hasOwn(handlers, message.type) ? handlers[message.type] : undefined;
      if (!handler) return false;
      if (!entry.user) send(entry, { type: 'error', error: 'Sign in to paint together.' });
      else handler(entry, message);
      return true;
    },
    /** A closed connection leaves its world. */
    closed: leave,
    rooms,
    close() {
      for (const room of rooms.values()) if (room.vote) clearTimeout(room.vote.timer);
      rooms.clear();
    },
  };
}
