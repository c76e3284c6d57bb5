import { afterEach, describe, expect, it } from 'vitest';
import type { HistoryEntry } from '../document/paintingEngine';
import { historyStepLabel } from './historyStepLabel';
import { setLanguage } from '../common/i18n';

type Step = Pick<HistoryEntry, 'kind' | 'choice'>;

afterEach(() => setLanguage('en'));

describe('historyStepLabel', () => {
  it('names each kind of step with the palette label of its choice', () => {
    const cases: [Step, string, string][] = [
      [{ kind: 'erase', choice: 'erase' }, 'Erase', '擦除'],
      [{ kind: 'clear', choice: '' }, 'Clear', '清除'],
      [{ kind: 'open-world', choice: '' }, 'Open a World', '打开世界'],
      [{ kind: 'stroke', choice: 'bamboo' }, 'Paint · Bamboo', '绘画 · 竹子'],
      // A brush that two categories offer reads as the first one does (lanterns are lights first).
      [{ kind: 'stroke', choice: 'lantern' }, 'Paint · Lantern', '绘画 · 灯笼'],
      [{ kind: 'stroke', choice: 'sound-warm-long' }, 'Paint · Warm · Long', '绘画 · 暖音 · 长'],
      [{ kind: 'stroke', choice: 'colour' }, 'Paint · Colour', '绘画 · 颜色'],
      [{ kind: 'finish', choice: 'bamboo' }, 'Repaint · Bamboo', '重绘 · 竹材'],
      [{ kind: 'finish', choice: 'colour-d95763' }, 'Repaint · Red', '重绘 · 红色'],
      [{ kind: 'finish', choice: 'colour-12ab34-metallic' }, 'Repaint · #12ab34', '重绘 · #12ab34'],
      [{ kind: 'mood', choice: 'warm' }, 'Mood · Warm', '氛围 · 温暖'],
      [{ kind: 'new-world', choice: 'island' }, 'New world · Floating Island', '新世界 · 浮空岛'],
      [{ kind: 'stroke', choice: 'no-such-brush' }, 'Paint · no-such-brush', '绘画 · no-such-brush'],
      [{ kind: 'stroke', choice: undefined as unknown as string }, 'Paint · ', '绘画 · '],
    ];
    const read = (language: 'en' | 'zh-CN') => {
      setLanguage(language);
      return cases.map(([step]) => historyStepLabel(step));
    };
    expect(read('en')).toEqual(cases.map(([, en]) => en));
    expect(read('zh-CN')).toEqual(cases.map(([, , zh]) => zh));
  });
});
