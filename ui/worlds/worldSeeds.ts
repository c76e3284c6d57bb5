/** The seed each built-in world is built from; its scene's live phases come from it. */
export const worldSeeds: Readonly<Record<string, number>> = {
  blank: 1729,
  island: 2026,
  valley: 1618,
  night: 1999,
  planet: 2027,
  dreamscape: 2718,
  dawn: 1492,
  dusk: 1851,
  cavern: 3141,
  reef: 4207,
  desert: 2718,
  tundra: 1066,
  mountains: 3776,
  meadow: 1066,
};
