import { appVersion } from '../shell/version';

/** The engine written into world files and recovery checkpoints. */
export const engineVersion: string = appVersion;
