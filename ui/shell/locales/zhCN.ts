/**
 * The Simplified Chinese table: English text (optionally `_context`) to Chinese, in code-point
 * order of the keys. Every key is in use and keeps exactly its placeholders (checked by a test).
 */
export const translationsZhCN: Record<string, string> = {
  English: 'English',
  'Painting canvas. Choose a brush from the palette to paint with.': '绘画画布。从调色板中选择一支画笔来作画。',
  'Painting canvas. Drag over a creation to give it a finish.': '绘画画布。在作品上拖动，为它添加质感。',
  'Painting canvas. Drag over a creation to recolour it.': '绘画画布。在作品上拖动，为它重新着色。',
  'Painting canvas. Drag to {{action}}.': '绘画画布。拖动以{{action}}。',
  'World canvas. Drag across objects to erase.': '世界画布。拖过物体即可擦除。',
  'World canvas. Drag left or right to move the view.': '世界画布。左右拖动以移动视图。',
  简体中文: '简体中文',
};
