import { describe, expect, it } from 'vitest';
import { materialFinishes, textureFinishes } from '../document/materialIds';
import {
  finishEntryOf,
  finishPatterns,
  finishStyleOf,
  lookDefaults,
  materialFinishTable,
  readLook,
  textureFinishTable,
} from './finishTables';

describe('finish tables', () => {
  it('hold one row per texture and material id, in the order of the ids', () => {
    expect([...textureFinishTable.keys()]).toEqual(textureFinishes);
    expect([...materialFinishTable.keys()]).toEqual(materialFinishes);
  });

  it('name only known patterns and known look fields', () => {
    const fields = new Set(Object.keys(lookDefaults({})));
    for (const { look } of [...textureFinishTable.values(), ...materialFinishTable.values()]) {
      for (const [field, value] of Object.entries(look)) {
        expect(fields.has(field), field).toBe(true);
        if (typeof value === 'number') expect(Number.isFinite(value), field).toBe(true);
      }
      if (look.pattern) expect(finishPatterns).toContain(look.pattern);
      if (look.ramp) expect(look.ramp).toHaveLength(4);
    }
  });

  it('read the table notation', () => {
    expect(readLook('ramp #1c5a96 #4aa6dc #a8e0ff #ffffff, pattern flow, stretch 1 0.6, flow 6 3, directional yes, ink #ffb347')).toEqual({
      ramp: [0x1c5a96, 0x4aa6dc, 0xa8e0ff, 0xffffff],
      pattern: 'flow',
      stretch: [1, 0.6],
      flow: [6, 3],
      directional: true,
      ink: 0xffb347,
    });
    expect(finishEntryOf('flame')?.look.flow).toEqual([0, -60]);
  });

  it('derive a colour finish from its colour; its paint styles share the look', () => {
    expect(finishEntryOf('colour-336699')).toEqual({
      colour: 0x336699,
      look: { ramp: [0x0d1a26, 0x24476b, 0x336699, 0xffffff], shade: 0 },
    });
    expect(finishEntryOf('colour-336699-metallic')).toEqual(finishEntryOf('colour-336699'));
    expect(finishStyleOf('colour-336699-glossy')).toEqual({ colour: 0x336699 });
  });

  it('give erase no opacity and unknown ids nothing', () => {
    expect(finishEntryOf('erase')).toEqual({ colour: 0xe8e0d6, look: { opacity: 0, shade: 0 } });
    expect(finishEntryOf('velour')).toBeUndefined();
    expect(finishStyleOf('gold')).toEqual({ colour: 0xf0c75a });
  });

  it('default scale to 8 and shade to 0.22 under a ramp', () => {
    expect(lookDefaults({}).scale).toBe(8);
    expect(lookDefaults({}).shade).toBe(0);
    expect(lookDefaults(finishEntryOf('gold')!.look).shade).toBe(0.22);
    expect(lookDefaults(finishEntryOf('glass')!.look).shade).toBe(0.04);
  });
});
