/** The family's brushes built so far, by Part: plants, wood, fire, wind. */
export const plants = ['moss', 'grass'];
export const woods: string[] = [];
export const fires = ['campfire'];
export const winds: string[] = [];
export const family = [...plants, ...woods, ...fires, ...winds];
/** Plants that take no wind (moss) or no environment at all (cacti). */
export const windless = ['moss', 'cacti'];
