import { describe, expect, it } from 'vitest';
import {
  allowsOpacity,
  brushIds,
  effectMaterials,
  effectOf,
  isFinish,
  isMaterialId,
  materialFinishes,
  materialIds,
  moodIds,
  shareableMoods,
  textureFinishes,
  worldIds,
} from './materialIds';

describe('material ids', () => {
  it('holds every id once, in registry order', () => {
    expect(materialIds).toHaveLength(325);
    expect(new Set(materialIds).size).toBe(325);
    expect(brushIds).toHaveLength(166);
    expect(effectMaterials).toHaveLength(24);
    expect(materialIds.slice(0, 3)).toEqual(['vine', 'river', 'flowers']);
    expect(materialIds[165]).toBe('magical-creature');
    expect(materialIds.slice(166, 168)).toEqual(['sound-tone', 'sound-melody']);
    expect(materialIds[202]).toBe('sound-tone-short');
    expect(materialIds[274]).toBe('text-a');
    expect(materialIds[299]).toBe('text-z');
    expect(materialIds[300]).toBe('fx-particles');
    expect(materialIds[324]).toBe('colour');
    expect(isMaterialId('toString')).toBe(false);
  });

  it('counts the finish, mood and world vocabularies', () => {
    expect([textureFinishes.length, materialFinishes.length, moodIds.length, shareableMoods.length, worldIds.length]).toEqual([
      50, 49, 42, 19, 14,
    ]);
  });

  it.each([
    ['vine', true],
    ['sound-tone-long', false],
    ['breeze', false],
    ['fx-glow', false],
    ['fx-sparkle', true],
    ['colour', true],
    ['text-q', true],
  ])('%s allows opacity: %s', (id, expected) => {
    expect(allowsOpacity(id)).toBe(expected);
  });

  it.each([
    ['erase', true],
    ['colour-a1b2c3', true],
    ['colour-a1b2c3-pastel', true],
    ['colour-A1B2C3', false],
    ['colour-a1b2c3-matte', false],
    ['glossy', true],
    ['watercolour', true],
    ['vine', false],
    [7, false],
  ])('%s is a finish: %s', (id, expected) => {
    expect(isFinish(id)).toBe(expected);
  });

  it('names effects', () => {
    expect(effectOf('fx-pixelate')).toBe('pixelate');
    expect(effectOf('fx-nothing')).toBeNull();
    expect(effectOf('glow')).toBeNull();
  });
});
