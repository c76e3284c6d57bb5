/** The family's brushes by Part: bark and plant parts, stones, trees. */
export const plantParts = ['bark', 'leaves', 'petals', 'seeds', 'mushrooms'];
export const stones = [
  'boulder',
  'granite',
  'marble',
  'limestone',
  'sandstone',
  'slate',
  'basalt',
  'obsidian',
  'quartz',
  'flint',
  'chalk',
  'pumice',
  'jade',
];
export const trees = [
  'trees',
  'oak',
  'pine',
  'birch',
  'willow',
  'palm',
  'maple',
  'cherry',
  'apple',
  'cedar',
  'baobab',
  'acacia',
  'redwood',
  'banyan',
];
export const family = [...plantParts, ...stones, ...trees];
/** Brushes that read the wind, and those that read the ground's moisture. */
export const windy = ['leaves', 'petals', 'seeds', ...trees];
export const moist = ['bark', 'leaves', 'mushrooms', ...stones, ...trees];
