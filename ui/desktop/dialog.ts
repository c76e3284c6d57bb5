import { invoke } from './core';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** The shell's save dialog; the picked path may be written for the rest of the run. */
export const save = (options: { defaultPath?: string; filters?: DialogFilter[] } = {}) =>
  invoke<string | null>('plugin:dialog|save', options);

/** The shell's open dialog for one file. */
export const open = (options: { filters?: DialogFilter[] } = {}) =>
  invoke<string | null>('plugin:dialog|open', { ...options, multiple: false, directory: false });
