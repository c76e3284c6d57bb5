/** The shapes of the texts that world files, catalogues and gifts carry. */

export const userIdPattern = /^[A-Za-z0-9_.-]{1,40}$/;
const worldIdPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const previewPattern = /^data:image\/jpeg;base64,[A-Za-z0-9+/]+={0,2}$/;

export function isUserId(value: unknown): value is string {
  return typeof value === 'string' && userIdPattern.test(value);
}

export function isWorldUuid(value: unknown): value is string {
  return typeof value === 'string' && worldIdPattern.test(value);
}

/** A text of at most 40 characters that the date parser accepts. */
export function isDateText(value: unknown): value is string {
  return typeof value === 'string' && value.length <= 40 && !Number.isNaN(Date.parse(value));
}

/** A Base64 JPEG data URL of at most 80,000 characters. */
export function isPreview(value: unknown): value is string {
  return typeof value === 'string' && value.length <= 80_000 && previewPattern.test(value);
}
