/**
 * The Simplified Chinese table: English text (optionally `_context`) to Chinese, in code-point
 * order of the keys. Every key is in use and keeps exactly its placeholders (checked by a test).
 */
export const translationsZhCN: Record<string, string> = {
  "1 brush stroke": "1 笔画",
  "Canvas ready. Choose something from the palette to paint with.": "画布已就绪。从调色板中选择要绘制的内容。",
  "Canvas unavailable": "画布不可用",
  "Couldn't open the canvas.": "无法打开画布。",
  "English": "English",
  "Eraser ready. Drag across objects to erase.": "橡皮擦已就绪。拖过物体即可擦除。",
  "Erasing": "正在擦除",
  "Move ready. Drag left or right to bring offscreen artwork into view.": "可以移动了。向左或向右拖动，把画面外的作品移入视野。",
  "Preparing canvas": "正在准备画布",
  "Try again": "重试",
  "World paused while moving the view.": "移动视图时世界已暂停。",
  "World paused. Editing is available. Resume from Edit when ready.": "世界已暂停。现在可以编辑。准备好后从“编辑”中继续。",
  "{{number}} brush strokes": "{{number}} 笔触",
  "{{strokes}}, not saved to a file": "{{strokes}}，尚未保存到文件",
  "{{strokes}}, saved to a file": "{{strokes}}，已保存到文件",
  "简体中文": "简体中文",
};
