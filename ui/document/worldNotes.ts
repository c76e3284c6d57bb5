import { isTimeZone } from './appClock';
import { isDateText, isPreview, isUserId, isWorldUuid } from './patterns';
import type { GiftRecord, WorldNotes } from './types';
import { isNumberIn, isRecord } from './values';

/** A hundred years of work, in milliseconds. */
const maxWorked = 3_153_600_000_000;

export function readGift(value: unknown): GiftRecord | undefined {
  if (!isRecord(value)) return undefined;
  const { from, to, sentAt, message } = value;
  if (!isUserId(from) || !isUserId(to) || !isDateText(sentAt)) return undefined;
  if (typeof message !== 'string' || message.length > 500 || message.trim() === '') return undefined;
  return { from, to, sentAt, message };
}

/** The valid notes of a world file or catalogue record; each invalid field is dropped alone. */
export function readWorldNotes(value: unknown): WorldNotes {
  if (!isRecord(value)) return {};
  const notes: { -readonly [K in keyof WorldNotes]: WorldNotes[K] } = {};
  if (isWorldUuid(value.id)) notes.id = value.id.toLowerCase();
  if (isDateText(value.created)) notes.created = value.created;
  if (isDateText(value.saved)) notes.saved = value.saved;
  if (isTimeZone(value.zone)) notes.zone = value.zone;
  if (isNumberIn(value.worked, 0, maxWorked)) notes.worked = Math.round(value.worked);
  if (isPreview(value.preview)) notes.preview = value.preview;
  const gift = readGift(value.gift);
  if (gift) notes.gift = gift;
  return notes;
}
