import { invoke } from './core';

/** Starts the application again (after an update is installed). */
export const relaunch = () => invoke<null>('plugin:process|restart');
