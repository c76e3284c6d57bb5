// Giving a world, receiving gifts and clearing away given worlds once delivered.
import { isPreview, isUserId, userIdPattern } from '../document/patterns';
import type { GiftRecord } from '../document/types';
import { readGift, readWorldNotes } from '../document/worldNotes';
import { translate } from '../common/i18n';
import { libraryIdPattern } from '../library/catalogFile';
import { worldNameFrom } from '../library/worldNames';
import type { GiftClient, GiftProblem } from './giftClient';
import { maxGiftWorldBytes, type GiftFiles } from './giftFiles';

export const maxGiftMessage = 500;
/** The largest world text a gift may carry, as UTF-8. */
export const maxGivenWorldBytes = 8_388_608;
/** The default message in English; a held gift may carry it in either language. */
const englishDefault = 'A world for you.';
const defaultMessage = () => translate('A world for you.');

/** The message as sent: trimmed, cut to 500 characters, the default text when empty. */
export function giftMessageText(message: string): string {
  return message.trim().slice(0, maxGiftMessage).trim() || defaultMessage();
}

/** A blank message reads as the default; the default in English and translated count alike. */
const comparableMessage = (message: string) => {
  const text = message.trim() === '' ? englishDefault : message;
  return text === defaultMessage() ? englishDefault : text;
};

const sameGift = (a: GiftRecord, b: { from: string; sentAt: string; message: string }) =>
  a.from === b.from && a.sentAt === b.sentAt && comparableMessage(a.message) === comparableMessage(b.message);

const byteLength = (text: string) => new TextEncoder().encode(text).byteLength;

function parseObject(text: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(text.startsWith('\ufeff') ? text.slice(1) : text);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** The world text with its gift stamp set (and a preview when it has none); null when it cannot be. */
export function stampGift(text: string, stamp: GiftRecord & { readonly preview?: string }): string | null {
  const world = parseObject(text);
  const gift = readGift({ from: stamp.from, to: stamp.to, sentAt: stamp.sentAt, message: stamp.message });
  if (!world || !gift) return null;
  const preview = isPreview(world.preview) ? world.preview : isPreview(stamp.preview) ? stamp.preview : undefined;
  return JSON.stringify({ ...world, gift, ...(preview ? { preview } : {}) });
}

export type GiveAnswer =
  { readonly ok: true; readonly id: string; readonly moved: boolean } | { readonly ok: false; readonly problem: GiftProblem };

export interface GiveRequest {
  readonly world: { readonly name: string; readonly native: string };
  readonly to: string;
  readonly message: string;
  /** The giver's user id, when known. */
  readonly self: string | null;
}

export async function giveWorld(client: GiftClient, files: GiftFiles, request: GiveRequest): Promise<GiveAnswer> {
  const to = request.to.trim();
  if (!request.self) return { ok: false, problem: 'signin' };
  if (!userIdPattern.test(to)) return { ok: false, problem: 'unknown' };
  if (request.self.toLowerCase() === to.toLowerCase()) return { ok: false, problem: 'self' };
  const text = await files.readWorld(request.world.native);
  const world = text === null ? null : parseObject(text);
  if (!world) return { ok: false, problem: 'failed' };
  const { gift: _stamp, ...unstamped } = world;
  const worldText = JSON.stringify(unstamped);
  if (!Array.isArray(unstamped.strokes) || unstamped.strokes.length === 0) return { ok: false, problem: 'empty' };
  if (byteLength(worldText) > maxGivenWorldBytes) return { ok: false, problem: 'big' };
  const name = worldNameFrom(request.world.name);
  const preview = readWorldNotes(unstamped).preview;
  const given = await client.give({
    to,
    message: giftMessageText(request.message),
    world: worldText,
    ...(name ? { name } : {}),
    ...(preview ? { preview } : {}),
  });
  if (!given.ok) return given;
  return { ok: true, id: given.value, moved: await files.moveOut(request.world.native, given.value, request.self) };
}

/** What a pass received: the gift ids and their senders. */
export type ReceivedGift = { readonly id: string; readonly from: string };

/** Takes the waiting gifts into `Gifts`; each is confirmed only once it is written and read back. */
export async function receiveGifts(client: GiftClient, files: GiftFiles, labelOf: (world: unknown) => string): Promise<ReceivedGift[]> {
  const waiting = await client.waiting();
  if (!waiting.ok) return [];
  const held = await files.inscriptions();
  if (!held) return [];
  const known = [...held];
  const received: ReceivedGift[] = [];
  for (const gift of waiting.value) {
    if (!libraryIdPattern.test(gift.id)) continue;
    if (known.some((record) => sameGift(record, gift))) {
      await client.received(gift.id);
      continue;
    }
    const fetched = await client.fetch(gift.id);
    if (!fetched.ok || fetched.value.id !== gift.id || byteLength(fetched.value.world) > maxGiftWorldBytes) continue;
    const { from, to, sentAt, world } = fetched.value;
    if (!isUserId(from)) continue;
    const message = fetched.value.message.trim() === '' ? giftMessageText('') : fetched.value.message;
    const stamped = stampGift(world, { from, to, sentAt, message, preview: gift.preview });
    if (!stamped) continue;
    const name = fetched.value.name || gift.name;
    const base = await files.saveGift({ ...(name ? { name } : {}), builtIn: labelOf(parseObject(world)?.world) }, stamped);
    if (!base) continue;
    received.push({ id: gift.id, from });
    known.push({ from, to, sentAt, message });
    await client.received(gift.id);
  }
  return received;
}

/** Deletes the given worlds the service reports delivered; answers how many went. */
export async function cleanUpGiven(client: GiftClient, files: GiftFiles, user: string): Promise<number> {
  const given = await files.outgoing(user);
  if (given.length === 0) return 0;
  const sent = await client.sent();
  if (!sent.ok) return 0;
  const delivered = new Set(sent.value.filter((gift) => gift.status === 'delivered').map((gift) => gift.id));
  let removed = 0;
  for (const world of given) {
    if (delivered.has(world.id) && (await files.removeOutgoing(world.file))) removed += 1;
  }
  return removed;
}
