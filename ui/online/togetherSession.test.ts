import { describe, expect, it } from 'vitest';
import { PaintingEngine } from '../document/paintingEngine';
import type { PaintTouch, StrokeStart } from '../document/types';
import { finishPieces } from './paintEvents';
import type { ConnectionMessage } from './serviceConnection';
import { TogetherSession } from './togetherSession';

const S = 'world-1';
const start = (over: Partial<StrokeStart> = {}): StrokeStart => ({
  material: 'vine',
  x: 10,
  y: 10,
  pressure: 0.5,
  startedAt: 0,
  seed: 7,
  ...over,
});

/** A session over a real document and a link that records what it sends (or refuses all). */
function rig({ user = 'ana', accepts = true } = {}) {
  const engine = new PaintingEngine(800, 600);
  const sent: ConnectionMessage[] = [];
  const link = { open: accepts, send: (m: unknown) => link.open && (sent.push(m as ConnectionMessage), true) };
  let clock = 0;
  let gestures = 0;
  const session = new TogetherSession(
    engine,
    link,
    () => clock,
    () => `g${(gestures += 1)}`,
  );
  session.signedIn(user);
  const painted: number[] = [];
  session.onPainted(() => painted.push(1));
  const paints = () => sent.filter((m) => m.type === 'paint').map((m) => m.event as Record<string, unknown>);
  const at = (ms: number) => {
    clock = ms;
    session.tick(ms);
  };
  /** Paint as `author` into the current session. */
  let seq = 0;
  const hear = (author: string, event: Record<string, unknown>, extra: Record<string, unknown> = {}) =>
    session.handle({ type: 'paint', session: S, author, event, seq: (seq += 1), replay: false, ...extra });
  return { engine, session, sent, link, paints, at, hear, painted };
}

/** A stroke of `n` points drawn with the session: 5 px apart, one point per move. */
function draw(session: TogetherSession, n: number, over: Partial<StrokeStart> = {}) {
  session.begin(start(over));
  for (let i = 1; i < n; i += 1) session.append(10 + i * 5, 10, 0.5, i * 10);
}

function host(
  r: ReturnType<typeof rig>,
  versions: Record<string, unknown> = { finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 },
) {
  expect(r.session.start()).toBe(true);
  r.session.handle({ type: 'session.started', session: S, ...versions });
}

const touches = (n: number): PaintTouch[] => Array.from({ length: n }, (_, i) => ({ x: (i % 10) / 10, y: 0.5, rx: 0.1, ry: 0.1 }));

describe('TogetherSession alone', () => {
  it('hands painting straight to the document and sends nothing', () => {
    const r = rig();
    draw(r.session, 3);
    r.session.end();
    r.session.undo();
    r.session.redo();
    expect(r.engine.strokes).toHaveLength(1);
    expect(r.session.setMood('dusk')).toBe(true);
    r.at(1000);
    expect(r.sent).toEqual([]);
    expect(r.session.ready && r.session.alone && !r.session.inSession).toBe(true);
  });
});

describe('TogetherSession sending', () => {
  it('seeds 500 strokes as 1,000 events that leave at the allowance: 100 at once, then 200 a second', () => {
    const r = rig();
    for (let i = 0; i < 500; i += 1) {
      draw(r.session, 3);
      r.session.end();
    }
    host(r);
    expect(r.session.outbox).toHaveLength(1000);
    expect(r.session.outbox.filter((m) => (m.event as { kind: string }).kind === 'begin')).toHaveLength(500);
    r.at(0);
    expect(r.paints()).toHaveLength(100);
    r.at(500);
    expect(r.paints()).toHaveLength(200);
    r.at(1500);
    expect(r.paints()).toHaveLength(300);
    r.at(10_000);
    expect(r.paints()).toHaveLength(400);
    expect(r.session.outbox).toHaveLength(600);
  });

  it('sends 2,000 waiting points as events of 800, 800 and 400, and ends the stroke held', () => {
    const r = rig();
    host(r);
    draw(r.session, 1);
    for (let i = 1; i <= 2000; i += 1) r.session.append(10 + i * 5, 10, 0.5, i);
    r.at(1000);
    expect(r.paints().map((e) => (e.kind === 'points' ? (e.points as unknown[]).length : e.kind))).toEqual(['begin', 800, 800, 400]);
    r.session.end();
    r.at(2000);
    expect(r.paints().at(-1)).toEqual({ kind: 'end' });
    expect([r.engine.strokes.length, r.engine.held.length]).toEqual([0, 1]);
    r.hear('ana', { kind: 'end' });
    expect([r.engine.strokes.length, r.engine.held.length]).toEqual([1, 0]);
  });

  it('keeps a message the connection refuses first in line and tries it again later', () => {
    const r = rig();
    host(r);
    r.session.undo();
    r.session.redo();
    r.link.open = false;
    r.at(100);
    expect(r.session.outbox).toHaveLength(2);
    r.link.open = true;
    r.at(200);
    expect(r.paints()).toEqual([{ kind: 'undo' }, { kind: 'redo' }]);
  });

  it('describes a colour stroke by its colour and style, and a sized one by its size and opacity', () => {
    const r = rig();
    host(r);
    r.session.begin(start({ material: 'colour', colour: '#ff8800', paintStyle: 'glossy', size: 2 }));
    r.session.end();
    r.session.begin(start({ material: 'rain', opacity: 0.5 }));
    r.at(0);
    const [first, , second] = r.paints();
    expect(first.stroke).toMatchObject({ material: 'colour', colour: '#ff8800', paintStyle: 'glossy', size: 2, recipe: 1, seed: 7 });
    expect(second.stroke).toMatchObject({ material: 'rain', opacity: 0.5 });
    expect(second.stroke).not.toHaveProperty('colour');
  });

  it.each([
    ['a 301-point gesture on one stroke', [301], [], [[300], [1]]],
    ['points over two strokes', [250, 100], [], [[250, 50], [50]]],
    ['strokes then scene parts', [10], [295], [[10, 290], [5]]],
  ])('cuts a painted finish into pieces of 300 points: %s', (_case, strokeSizes, partSizes, expected) => {
    const pieces = finishPieces('g', 'gold', {
      strokes: strokeSizes.map((n, i) => ({ author: 'ana', serial: i + 1, points: touches(n) })),
      scenery: partSizes.map((n, i) => ({ id: `tree-${i}`, points: touches(n) })),
    });
    expect(pieces.map((p) => [...p.strokes, ...p.scenery].map((e) => e.points.length))).toEqual(expected);
    expect(pieces.map((p) => p.more === true)).toEqual(expected.map((_, i) => i < expected.length - 1));
  });

  it('closes a piece at 200 stroke entries', () => {
    const strokes = Array.from({ length: 250 }, (_, i) => ({ author: 'ana', serial: i + 1, points: touches(1) }));
    expect(finishPieces('g', 'gold', { strokes, scenery: [] }).map((p) => p.strokes.length)).toEqual([200, 50]);
  });
});

describe('TogetherSession echoes', () => {
  it('changes nothing on an own undo until its echo, and applies a replayed own event like anyone’s', () => {
    const r = rig();
    host(r);
    draw(r.session, 3);
    r.session.end();
    r.hear('ana', { kind: 'end' });
    r.session.undo();
    r.at(0);
    expect(r.engine.strokes).toHaveLength(1);
    r.hear('ana', { kind: 'undo' });
    expect(r.engine.strokes).toHaveLength(0);
    r.hear('ana', { kind: 'begin', serial: 9, stroke: { material: 'vine', seed: 1, recipe: 1, points: [pt(0)] } }, { replay: true });
    r.hear('ana', { kind: 'end' }, { replay: true });
    expect(r.engine.strokes.map((s) => [s.author, s.serial])).toEqual([['ana', 9]]);
  });

  it('holds a stroke drawn while the seeded world is still echoing until its own end comes back', () => {
    const r = rig();
    draw(r.session, 3);
    r.session.end();
    host(r);
    draw(r.session, 3, { material: 'rain' });
    r.session.end();
    r.hear('ana', { kind: 'end' });
    expect([r.engine.strokes.map((s) => s.material), r.engine.held.length]).toEqual([['vine'], 1]);
    r.hear('bo', { kind: 'begin', serial: 1, stroke: { material: 'flowers', seed: 1, recipe: 1, points: [pt(0)] } });
    r.hear('bo', { kind: 'end' });
    r.hear('ana', { kind: 'end' });
    expect(r.engine.strokes.map((s) => s.material)).toEqual(['vine', 'flowers', 'rain']);
  });

  it('keeps the own stroke being drawn while an echoed step of the user applies', () => {
    const r = rig();
    host(r);
    r.session.setMood('dusk');
    draw(r.session, 4);
    r.hear('ana', { kind: 'mood', mood: 'dusk' });
    expect(r.engine.mood).toBe('dusk');
    expect(r.engine.active?.points).toHaveLength(4);
  });

  it('sends nothing for the mood the world has, and a mood change only when echoed', () => {
    const r = rig();
    host(r);
    expect(r.session.setMood('natural')).toBe(false);
    expect(r.session.setMood('dusk')).toBe(true);
    r.at(0);
    expect(r.paints()).toEqual([{ kind: 'mood', mood: 'dusk' }]);
    expect(r.engine.mood).toBe(null);
  });
});

const pt = (i: number) => ({ x: 10 + i * 5, y: 10, time: i * 10, pressure: 0.5, speed: 0.2, distance: i * 5 });

describe('TogetherSession receiving', () => {
  it('draws another painter’s stroke as it streams and commits it at its end', () => {
    const r = rig();
    host(r);
    r.hear('bo', {
      kind: 'begin',
      serial: 3,
      stroke: { material: 'colour', seed: 5, recipe: 1, points: [pt(0)], colour: '#00ff00', paintStyle: 'odd' },
    });
    r.hear('bo', { kind: 'points', points: [pt(1), pt(2)] });
    expect(r.engine.incoming.get('bo')?.points).toHaveLength(3);
    r.hear('bo', { kind: 'end' });
    const [stroke] = r.engine.strokes;
    expect([stroke.author, stroke.serial, stroke.surface?.colour?.base]).toEqual(['bo', 3, 'colour-00ff00']);
    r.hear('bo', {
      kind: 'finish',
      finish: 'gold',
      strokes: [
        { author: 'bo', serial: 3 },
        { author: 'bo', serial: 99 },
      ],
      scenery: ['tree-1', 4],
    });
    expect(r.engine.strokes[0].surface?.material?.base).toBe('gold');
    expect(r.engine.scenery).toEqual({ 'tree-1': 'gold' });
  });

  it.each([
    ['no numeric seq', { seq: '4' }],
    ['another session', { session: 'other' }],
    ['no author', { author: 7 }],
    ['an event without a kind', { event: { points: [] } }],
  ])('ignores a paint message with %s', (_case, change) => {
    const r = rig();
    host(r);
    r.session.handle({ type: 'paint', session: S, author: 'bo', seq: 1, event: { kind: 'mood', mood: 'dusk' }, ...change });
    expect(r.engine.mood).toBe(null);
  });

  it('honours a clear only from a vote it heard of', () => {
    const r = rig();
    host(r);
    r.hear('bo', { kind: 'begin', serial: 1, stroke: { material: 'vine', seed: 1, recipe: 1, points: [pt(0)] } });
    r.hear('bo', { kind: 'end' });
    r.hear('bo', { kind: 'clear' });
    expect(r.engine.strokes).toHaveLength(1);
    r.session.handle({ type: 'session.clear-asked', session: S, id: 1, by: 'bo' });
    expect(r.session.clearAsk).toEqual({ id: 1, by: 'bo' });
    r.session.answerClear(true);
    expect(r.sent.at(-1)).toEqual({ type: 'session.clear-answer', id: 1, yes: true });
    r.hear('bo', { kind: 'clear' });
    r.session.handle({ type: 'session.clear-result', session: S, status: 'cleared', by: 'bo' });
    expect([r.engine.strokes.length, r.session.clearResult]).toEqual([0, { status: 'cleared', by: 'bo' }]);
  });

  it('rejects received strokes that are not version 9 file strokes within their limits', () => {
    const r = rig();
    host(r);
    const bad = [
      { material: 'nope', seed: 1, recipe: 1, points: [pt(0)] },
      { material: 'vine', seed: 1, recipe: 2, points: [pt(0)] },
      { material: 'vine', seed: 1, recipe: 1, points: [{ ...pt(0), pressure: 3 }] },
      { material: 'vine', seed: 1, recipe: 1, points: Array.from({ length: 801 }, (_, i) => pt(i)) },
      { material: 'breeze', seed: 1, recipe: 1, points: [pt(0)], opacity: 0.5 },
    ];
    for (const stroke of bad) r.hear('bo', { kind: 'begin', serial: 1, stroke });
    expect(r.engine.incoming.size).toBe(0);
  });

  it.each([
    ['applies the gesture with its last piece', {}, 301],
    ['drops it when its finish changes between pieces', { finish: 'silver' }, undefined],
    ['drops it when it turns whole', { whole: true }, undefined],
    ['drops it when an entry has a bad serial', { strokes: [{ author: 'bo', serial: 1.5, points: touches(1) }] }, undefined],
    ['drops it when its gesture id is too long', { gesture: 'g'.repeat(65) }, undefined],
  ])('assembles finish-paint pieces per author: %s', (_case, change, painted) => {
    const r = rig();
    host(r);
    r.hear('bo', { kind: 'begin', serial: 1, stroke: { material: 'vine', seed: 1, recipe: 1, points: [pt(0)] } });
    r.hear('bo', { kind: 'end' });
    const [first, last] = finishPieces('gb', 'gold', { strokes: [{ author: 'bo', serial: 1, points: touches(301) }], scenery: [] });
    r.hear('bo', { ...first });
    expect(r.engine.strokes[0].surface?.material).toBeUndefined();
    r.hear('bo', { ...last, ...change });
    expect(r.engine.strokes[0].surface?.material?.paint?.[0].points.length).toBe(painted);
  });

  it('drops a gesture beyond 20,000 points on one target', () => {
    const r = rig();
    host(r);
    r.hear('bo', { kind: 'begin', serial: 1, stroke: { material: 'vine', seed: 1, recipe: 1, points: [pt(0)] } });
    r.hear('bo', { kind: 'end' });
    const piece = (more: boolean) => ({
      kind: 'finish-paint',
      gesture: 'big',
      finish: 'gold',
      ...(more ? { more } : {}),
      strokes: [{ author: 'bo', serial: 1, points: touches(10_001) }],
      scenery: [],
    });
    r.hear('bo', piece(true));
    r.hear('bo', piece(false));
    expect(r.engine.strokes[0].surface?.material).toBeUndefined();
  });
});

describe('TogetherSession refusals', () => {
  const none = { finishVersion: 0, brushSizeVersion: 0, brushOpacityVersion: 0 };
  it.each([
    ['opacity', start({ material: 'rain', opacity: 0.5, size: 2 }), 'Painting with opacity together needs an updated Ovla server.'],
    ['size', start({ size: 2, material: 'colour' }), 'Painting with brush sizes together needs an updated Ovla server.'],
    ['colour', start({ material: 'colour' }), 'Painting colours together needs an updated Ovla server.'],
    ['an effect', start({ material: 'fx-glow' }), 'Sharing these Effects and Moods needs an updated Ovla server.'],
  ])('refuses to begin with %s on a service without it', (_case, stroke, text) => {
    const r = rig();
    host(r, none);
    expect(r.session.begin(stroke)).toBe(null);
    expect([r.session.error, r.engine.active, r.session.outbox]).toEqual([text, null, []]);
  });

  it.each([
    ['colour-ff0000', 'Painting colours together needs an updated Ovla server.'],
    ['gold', 'Painting textures and materials together needs an updated Ovla server.'],
    ['erase', 'Painting textures and materials together needs an updated Ovla server.'],
  ])('refuses to paint %s without finish support', (finish, text) => {
    const r = rig();
    host(r, none);
    expect(r.session.paintFinish(finish, [], [{ id: 'tree-1', points: touches(1) }])).toBe(false);
    expect(r.session.error).toBe(text);
    expect(r.session.setMood('neon')).toBe(false);
    expect(r.session.setMood('dusk')).toBe(true);
  });

  it.each([
    [
      'an opacity stroke',
      (e: PaintingEngine) => e.begin(start({ material: 'rain', opacity: 0.5 })),
      { brushOpacityVersion: 0 },
      'Painting with opacity together needs an updated Ovla server.',
    ],
    [
      'a sized stroke',
      (e: PaintingEngine) => e.begin(start({ size: 2 })),
      { brushSizeVersion: 0 },
      'Painting with brush sizes together needs an updated Ovla server.',
    ],
    [
      'a colour stroke',
      (e: PaintingEngine) => e.begin(start({ material: 'colour' })),
      { finishVersion: 0 },
      'Painting colours together needs an updated Ovla server.',
    ],
    [
      'an effect mood',
      (e: PaintingEngine) => e.setMood('neon'),
      { finishVersion: 0 },
      'Sharing these Effects and Moods needs an updated Ovla server.',
    ],
    [
      'a textured part',
      (e: PaintingEngine) => e.paintFinish('rough', [], [{ id: 'tree-1', points: touches(2) }]),
      { finishVersion: 0 },
      'Painting textures and materials together needs an updated Ovla server.',
    ],
  ])('leaves a started world that holds %s the service cannot share', (_case, paint, lacking, text) => {
    const r = rig();
    paint(r.engine);
    r.engine.end();
    host(r, { finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1, ...lacking });
    expect([r.sent.at(-1), r.session.phase, r.session.error]).toEqual([{ type: 'session.leave' }, 'alone', text]);
  });

  it('reports a control message the connection refuses and stays as it was', () => {
    const r = rig({ accepts: false });
    expect(r.session.start()).toBe(false);
    expect([r.session.phase, r.session.error]).toEqual(['alone', "Couldn't reach Ovla's server. Check your connection and try again."]);
    expect(r.session.invite(['bo'])).toBe(false);
    expect(r.session.toInvite).toBe(null);
  });
});

describe('TogetherSession world and people', () => {
  it('invites once the world it starts for the invitation has started, and records the results', () => {
    const r = rig();
    expect(r.session.invite(['bo', 'cy'])).toBe(true);
    expect([r.session.phase, r.session.ready]).toEqual(['starting', false]);
    r.session.handle({ type: 'session.started', session: S, finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 });
    expect(r.sent.at(-1)).toEqual({ type: 'session.invite', session: S, users: ['bo', 'cy'] });
    r.session.handle({ type: 'session.invite-result', user: 'bo', status: 'sent' });
    r.session.handle({ type: 'session.invite-result', user: 'cy', status: 'busy' });
    expect([...r.session.inviteResults]).toEqual([
      ['bo', 'sent'],
      ['cy', 'busy'],
    ]);
    expect([r.session.phase, r.session.host, r.session.participants, r.engine.sizeLocked]).toEqual(['hosting', 'ana', ['ana'], true]);
  });

  it('goes back to alone when the service answers the start with an error', () => {
    const r = rig();
    r.session.invite(['bo']);
    r.session.handle({ type: 'error', error: 'No worlds today.' });
    expect([r.session.phase, r.session.error, r.session.toInvite]).toEqual(['alone', 'No worlds today.', null]);
  });

  it('joins an invitation, replays the world and takes people as they come and go', () => {
    const r = rig();
    draw(r.session, 3);
    r.session.end();
    r.session.handle({ type: 'session.invited', session: S, from: 'not a user id!' });
    expect(r.session.invitation).toBe(null);
    r.session.handle({ type: 'session.invited', session: S, from: 'bo', world: 'lake' });
    expect(r.session.accept()).toBe(true);
    expect(r.sent.at(-1)).toEqual({ type: 'session.accept', session: S, finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 });
    r.session.handle({
      type: 'session.joined',
      session: 'another',
      host: 'bo',
      participants: ['bo', 'ana'],
      frame: { width: 640, height: 480, world: 'dusk' },
    });
    expect(r.session.phase).toBe('alone');
    r.session.handle({
      type: 'session.joined',
      session: S,
      host: 'bo',
      participants: ['bo', 7, 'ana'],
      frame: { width: 640, height: 480, world: 'dusk', mood: 'foggy', finishVersion: 1, brushSizeVersion: '1', brushOpacityVersion: 1 },
    });
    expect([r.session.phase, r.session.ready, r.session.participants, r.session.features]).toEqual([
      'joining',
      false,
      ['bo', 'ana'],
      { finishVersion: 1, brushSizeVersion: 0, brushOpacityVersion: 1 },
    ]);
    expect([r.engine.strokes.length, r.engine.width, r.engine.world, r.engine.mood]).toEqual([0, 640, 'dusk', 'foggy']);
    r.hear('bo', { kind: 'begin', serial: 1, stroke: { material: 'vine', seed: 1, recipe: 1, points: [pt(0)] } }, { replay: true });
    r.session.handle({ type: 'session.replay-end', session: S });
    expect(r.session.phase).toBe('joined');
    r.session.handle({ type: 'session.participant-joined', session: S, user: 'cy' });
    r.session.handle({ type: 'session.participant-left', session: S, user: 'bo', host: 'cy' });
    expect([r.session.participants, r.session.host, r.engine.incoming.size]).toEqual([['ana', 'cy'], 'cy', 0]);
    r.session.handle({ type: 'session.removed', session: 'another' });
    expect(r.session.phase).toBe('joined');
    r.session.handle({ type: 'session.removed', session: S });
    expect([r.session.phase, r.session.error, r.engine.sizeLocked]).toEqual(['alone', 'You were removed from the world.', false]);
  });

  it('leaves when the document cannot take the shared world', () => {
    const r = rig();
    r.session.handle({ type: 'session.invited', session: S, from: 'bo' });
    r.session.accept();
    r.session.handle({
      type: 'session.joined',
      session: S,
      host: 'bo',
      participants: ['bo'],
      frame: { width: -1, height: 480, world: 'dusk' },
    });
    expect([r.sent.at(-1), r.session.error, r.session.phase]).toEqual([
      { type: 'session.leave' },
      'That world could not be opened.',
      'alone',
    ]);
  });

  it('keeps what was painted when the connection is lost, committing held strokes', () => {
    const r = rig();
    host(r);
    draw(r.session, 3);
    r.session.end();
    r.session.connectionLost();
    expect([r.session.phase, r.session.error, r.engine.strokes.length, r.engine.held.length, r.session.outbox.length]).toEqual([
      'alone',
      'The connection was lost, so you are no longer painting together.',
      1,
      0,
      0,
    ]);
  });
});
