import { invoke } from './core';

/** Opens an http(s), mailto or tel address in the user's default handler. */
export const openUrl = (url: string) => invoke<null>('plugin:opener|open_url', { url });
