/** The family's brushes built so far, by Part: bark and plant parts, stones, trees. */
export const plantParts = ['leaves'];
export const stones: string[] = [];
export const trees: string[] = [];
export const family = [...plantParts, ...stones, ...trees];
/** Brushes that read the wind. */
export const windy = ['leaves'];
