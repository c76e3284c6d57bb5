import { describe, expect, it } from 'vitest';
import { currentTool, propertiesTool } from './currentTool';

type ToolState = Parameters<typeof currentTool>[0];
const base: ToolState = { erasing: false, moving: false, finish: null, material: null, colour: null };

describe('the current tool', () => {
  it('follows the canvas: colour first, then the finish, then the brush; none while erasing or moving', () => {
    const cases: [Partial<ToolState>, string | null, string | null][] = [
      [{ material: 'vine' }, 'plants', 'vine'],
      [{ material: 'lapis' }, 'minerals', 'lapis'],
      [{ material: 'colour', colour: '#3366cc' }, 'colour', 'colour'],
      [{ material: 'vine', erasing: true }, null, null],
      [{ material: 'vine', moving: true }, null, null],
      [{}, null, null],
      [{ material: 'no-such-brush' }, null, null],
    ];
    for (const [state, category, choice] of cases) {
      const tool = currentTool({ ...base, ...state });
      expect([tool?.category.id ?? null, tool?.choice.brush ?? tool?.choice.id ?? null], JSON.stringify(state)).toEqual([category, choice]);
    }
  });
});

describe('the tool the Properties panel shows', () => {
  it('names Move view, the eraser, the colour, a text brush with its style, else the choice', () => {
    const cases: [Partial<ToolState>, { id: string; label: string } | null][] = [
      [
        { material: 'vine', moving: true },
        { id: 'move', label: 'Move view' },
      ],
      [
        { material: 'vine', erasing: true },
        { id: 'erase', label: 'Eraser' },
      ],
      [
        { material: 'colour', colour: '#3366cc' },
        { id: 'colour', label: 'Colour' },
      ],
      [
        { colour: '#3366cc', finish: 'colour-3366cc' },
        { id: 'colour-3366cc', label: 'Colour' },
      ],
      [{ material: 'text-a' }, { id: 'text-a', label: 'A · Aurora' }],
      [{ material: 'lapis' }, { id: 'lapis-mineral', label: 'Lapis lazuli' }],
      [{}, null],
    ];
    for (const [state, tool] of cases) expect(propertiesTool({ ...base, ...state }), JSON.stringify(state)).toEqual(tool);
  });
});
