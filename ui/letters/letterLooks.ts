import type { LetterLook } from './looks/lookKit';
import { looksAtoG } from './looks/looksAtoG';
import { looksHtoN } from './looks/looksHtoN';
import { looksOtoU } from './looks/looksOtoU';
import { looksVtoZ } from './looks/looksVtoZ';

export type { LetterLook };

/** The look of every text brush. */
export const LetterLooks: Readonly<Record<string, LetterLook>> = {
  ...looksAtoG,
  ...looksHtoN,
  ...looksOtoU,
  ...looksVtoZ,
};
