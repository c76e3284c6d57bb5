import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { appVersion, productName } from './version';

describe('version', () => {
  it('is the version of the shell configuration, which the host reports too', () => {
    const config = JSON.parse(readFileSync(new URL('../../config/shell.json', import.meta.url), 'utf8'));
    expect(appVersion).toBe(config.version);
    expect(appVersion).toBe('0.0.1-alpha-3');
    expect(productName).toBe('Ovla');
  });
});
