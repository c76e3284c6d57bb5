import { afterEach, describe, expect, it } from 'vitest';
import { i18n } from '../common/i18n';
import { worldOverflowText } from './worldLimitText';

afterEach(() => void i18n.changeLanguage('en'));

describe('the text of a world too large to open', () => {
  it('names the limit with the counts written for the language', async () => {
    expect(worldOverflowText({ limit: 'strokes', count: 12345 })).toBe(
      "This world has 12,345 brush strokes, more than the 10,000 a world can hold, so it wasn't opened.",
    );
    expect(worldOverflowText({ limit: 'sceneParts', count: 10001 })).toContain('more than 10,000 parts of its scene');
    await i18n.changeLanguage('zh-CN');
    expect(worldOverflowText({ limit: 'pointsPerStroke', count: 25000 })).toBe(
      '这个世界中有一个笔画包含 25,000 个点，超过了一个笔画最多可容纳的 20,000 个，因此没有打开这个世界。',
    );
  });
});
