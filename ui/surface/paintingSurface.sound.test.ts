// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import type { SoundEngine } from './collaborators';
import { bareSurface } from './testSurface';

/** A sound engine that writes down what the surface asks of it. */
function listeningSurface() {
  const heard: string[] = [];
  const note =
    (name: string) =>
    (...args: unknown[]) =>
      heard.push([name, ...args.filter((arg) => typeof arg !== 'object')].join(' '));
  const sound = Object.fromEntries(
    [
      'unlock',
      'painting',
      'creation',
      'shimmer',
      'answer',
      'formed',
      'arrive',
      'saved',
      'holdWorld',
      'pause',
      'resume',
      'setEnabled',
      'setVolume',
      'destroy',
    ].map((name) => [name, note(name)]),
  ) as unknown as SoundEngine;
  return { ...bareSurface({ sound }), heard };
}

describe('the surface and its sound', () => {
  it('hands the sound engine every frame, and a new world after letting its hold go', () => {
    const { surface, heard, frame, clock } = listeningSurface();
    frame();
    expect(heard).toEqual([`painting island ${clock.now}`]);
    heard.length = 0;
    surface.newPainting('night');
    expect(heard).toContain('arrive night');
    // A new world is a new history scope: the world's hold is let go.
    expect(heard.indexOf('holdWorld false')).toBeLessThan(heard.indexOf('arrive night'));
  });

  it('passes on the settings, the pauses and moves of the world clock, and saves', () => {
    const { surface, heard } = listeningSurface();
    surface.setVolume(30, true);
    surface.setSound(false);
    surface.togglePause();
    surface.togglePause();
    surface.setMove();
    surface.setMaterial('vine');
    surface.chimeSaved();
    expect(heard).toEqual([
      'setVolume 30 true',
      'setEnabled false',
      'holdWorld true',
      'holdWorld false',
      'holdWorld true',
      'holdWorld false',
      'saved island',
    ]);
  });
});
