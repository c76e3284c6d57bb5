import { invoke } from './core';

export const homeDir = () => invoke<string>('plugin:path|resolve_directory', { directory: 'home' });
export const join = (...paths: string[]) => invoke<string>('plugin:path|join', { paths });
