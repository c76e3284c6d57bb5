import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.resetModules();
  delete (globalThis as { localStorage?: Storage }).localStorage;
});

function storeLanguage(stored?: string | 'throws') {
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    value: {
      getItem: (key: string) => {
        if (stored === 'throws') throw new Error('denied');
        return key === 'ovla.language' ? (stored ?? null) : null;
      },
      setItem: () => {
        if (stored === 'throws') throw new Error('denied');
      },
    },
  });
}

async function load(stored?: string | 'throws') {
  storeLanguage(stored);
  const module = await import('./i18n');
  module.i18n.addResourceBundle('zh-CN', 'translation', {
    'Saved {{name}}': '已保存 {{name}}',
    Bamboo_material: '竹材',
    Bamboo_plants: '竹子',
    Glow: '光辉',
  });
  return module;
}

describe('localisation', () => {
  it('starts in English unless a supported language is stored', async () => {
    for (const stored of [undefined, 'fr', 'zh-cn', 'throws'] as const) {
      const { currentLanguage } = await load(stored);
      expect(currentLanguage(), String(stored)).toBe('en');
      vi.resetModules();
    }
    const { currentLanguage, translate } = await load('zh-CN');
    expect(currentLanguage()).toBe('zh-CN');
    expect(translate('Saved {{name}}', { name: 'Island' })).toBe('已保存 Island');
  });

  it('looks up contexts first, then the plain text, then English', async () => {
    const { setLanguage, translate, translateInContext } = await load();
    setLanguage('zh-CN');
    const cases: [string | undefined, string, string][] = [
      ['material', 'Bamboo', '竹材'],
      ['plants', 'Bamboo', '竹子'],
      ['mood', 'Glow', '光辉'],
      [undefined, 'Glow', '光辉'],
      [undefined, 'A text with no entry', 'A text with no entry'],
    ];
    for (const [context, text, expected] of cases) {
      expect(context ? translateInContext(context, text) : translate(text)).toBe(expected);
    }
    setLanguage('en');
    expect(translateInContext('material', 'Bamboo')).toBe('Bamboo');
  });

  it('loads the Chinese table only when it is wanted, and switches once it is in', async () => {
    storeLanguage();
    const english = await import('./i18n');
    expect(english.i18n.hasResourceBundle('zh-CN', 'translation')).toBe(false);
    english.setLanguage('zh-CN');
    expect(english.currentLanguage()).toBe('en');
    await english.loadLanguage('zh-CN');
    expect(english.currentLanguage()).toBe('zh-CN');
    expect(english.translate('Settings')).toBe('设置');
    // A later choice wins over a table still loading.
    vi.resetModules();
    const again = await import('./i18n');
    again.setLanguage('zh-CN');
    again.setLanguage('en');
    await again.loadLanguage('zh-CN');
    expect(again.currentLanguage()).toBe('en');

    vi.resetModules();
    storeLanguage('zh-CN');
    const chinese = await import('./i18n');
    await chinese.startLanguageReady;
    expect(chinese.translate('Settings')).toBe('设置');
  });

  it('answers a text asked again in the language and tables of the moment', async () => {
    storeLanguage();
    const { i18n, setLanguage, translate, translateInContext } = await import('./i18n');
    const steps: [string, () => void, string][] = [
      ['English first', () => undefined, 'Glow'],
      ['a table added while English is shown', () => i18n.addResourceBundle('zh-CN', 'translation', { Glow: '光辉' }), 'Glow'],
      ['the switch to Chinese', () => setLanguage('zh-CN'), '光辉'],
      ['a text added to the table', () => i18n.addResource('zh-CN', 'translation', 'Glow', '辉光'), '辉光'],
      ['the table removed', () => i18n.removeResourceBundle('zh-CN', 'translation'), 'Glow'],
      ['the table back', () => i18n.addResourceBundle('zh-CN', 'translation', { Glow: '光辉' }), '光辉'],
      ['the switch back', () => setLanguage('en'), 'Glow'],
    ];
    for (const [step, change, expected] of steps) {
      change();
      expect(translate('Glow'), step).toBe(expected);
      expect(translate('Glow'), `${step}, asked again`).toBe(expected);
      for (const asked of ['', ', asked again'])
        expect(translateInContext('effect', 'Glow'), `${step} in a context${asked}`).toBe(expected);
    }
  });

  it('never escapes placeholder values', async () => {
    const { translate } = await load();
    expect(translate('Saved {{name}}', { name: '<b>&"' })).toBe('Saved <b>&"');
  });
});
