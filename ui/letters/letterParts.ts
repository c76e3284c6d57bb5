import { InscriptionReader } from './inscriptionReader';
import { LetterPen } from './letterPen';

/** The letter pen and reader a painting surface writes and reads handwritten letters with. */
export const letterParts = () => ({ pen: new LetterPen(), reader: new InscriptionReader() });
