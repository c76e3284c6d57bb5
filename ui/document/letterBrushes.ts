import { letterMaterials } from './materialIds';

export interface LetterBrush {
  readonly id: string;
  readonly label: string;
  readonly colour: string;
}

const colours = [
  '#45c9a4',
  '#7ec8e8',
  '#35d08a',
  '#4a7cf0',
  '#f08c2e',
  '#8ccdf0',
  '#8a5ac8',
  '#35d2e8',
  '#4a9a4a',
  '#38c8c0',
  '#d9a93a',
  '#9a7cf0',
  '#93a8c8',
  '#ff4fa8',
  '#6a6ee0',
  '#f09ab8',
  '#aab6c8',
  '#e0a030',
  '#f0c850',
  '#2a86d8',
  '#a050f0',
  '#7a5ad8',
  '#8ed07a',
  '#4ab4f0',
  '#e0654a',
  '#6a7080',
];

/** The text brushes `text-a` to `text-z`, labelled A to Z. */
export const letterBrushes: readonly LetterBrush[] = letterMaterials.map((id, i) => ({
  id,
  label: id.slice(-1).toUpperCase(),
  colour: colours[i],
}));
