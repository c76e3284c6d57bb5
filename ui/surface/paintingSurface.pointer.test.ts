// @vitest-environment happy-dom
import { Container, Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import type { BrushRegistry } from './brushRegistry';
import { type SoundEngine } from './collaborators';
import { silentSound } from './quietParts';
import type { PaintingSurface } from './paintingSurface';
import { bareSurface } from './testSurface';

/** Every brush draws a 100 x 20 box from its first point, so gestures have something to hit. */
const boxRegistry: BrushRegistry = new Map(
  ['vine', 'river', 'colour'].map((id) => [
    id,
    {
      action: id,
      status: id,
      colour: 0x336699,
      layer: 'over' as const,
      view: (stroke) => {
        const container = new Container();
        const [{ x, y }] = stroke.points;
        container.addChild(new Graphics().rect(x, y, 100, 20).fill(0xffffff));
        return { container, update: () => {}, destroy: () => container.destroy({ children: true }) };
      },
    },
  ]),
);

function pointerSurface() {
  const sounds: string[] = [];
  const sound: SoundEngine = {
    ...silentSound,
    creation: (_world, material, length) => sounds.push(`creation ${material} ${length}`),
    shimmer: () => sounds.push('shimmer'),
  };
  const bare = bareSurface({ registry: boxRegistry, sound });
  return { ...bare, sounds };
}

interface Press {
  x: number;
  y: number;
  id?: number;
  type?: string;
  pressure?: number;
  at?: number;
  coalesced?: { x: number; y: number }[];
}

function event({ x, y, id = 1, type = 'mouse', pressure = 0, at = 0, coalesced = [] }: Press) {
  const base = { clientX: x, clientY: y, pointerId: id, pointerType: type, pressure, button: 0, timeStamp: at, preventDefault: () => {} };
  return { ...base, getCoalescedEvents: () => coalesced.map((c) => ({ ...base, clientX: c.x, clientY: c.y })) } as unknown as PointerEvent;
}

const down = (surface: PaintingSurface, press: Press) => surface['input'].pointerDown(event(press));
const move = (surface: PaintingSurface, press: Press) => surface['input'].pointerMove(event(press));
const up = (surface: PaintingSurface, press: Press) => surface['input'].pointerUp(event(press));

describe('pointer input', () => {
  it('draws one stroke with the pen’s pressure (a mouse always 0.5) and ends it at the release point', () => {
    for (const [type, pressure, expected] of [
      ['pen', 0.2, 0.2],
      ['mouse', 0, 0.5],
    ] as const) {
      const { surface, sounds } = pointerSurface();
      surface.setMaterial('vine');
      down(surface, { x: 10, y: 10, type, pressure });
      move(surface, {
        x: 30,
        y: 10,
        type,
        pressure,
        coalesced: [
          { x: 20, y: 10 },
          { x: 30, y: 10 },
        ],
      });
      down(surface, { x: 200, y: 200, id: 2 });
      move(surface, { x: 300, y: 300, id: 2 });
      up(surface, { x: 50, y: 10, type, pressure });
      const [stroke] = surface.engine.strokes;
      expect(surface.engine.strokes).toHaveLength(1);
      expect(stroke.points.every((p) => p.pressure === expected && p.y === 10)).toBe(true);
      expect(stroke.points.at(-1)!.x).toBe(50);
      expect(sounds).toEqual(['creation vine 40']);
      expect(surface.state().drawing).toBe(false);
    }
  });

  it('ignores a press with nothing chosen', () => {
    const { surface } = pointerSurface();
    down(surface, { x: 10, y: 10 });
    up(surface, { x: 40, y: 10 });
    expect(surface.engine.strokes).toHaveLength(0);
  });

  it('applies a finish drag over a creation with a shimmer, and an empty drag without one', () => {
    const { surface, frame, sounds } = pointerSurface();
    surface.setMaterial('vine');
    down(surface, { x: 10, y: 10 });
    up(surface, { x: 60, y: 10 });
    frame();
    surface.setFinish('gold');
    sounds.length = 0;
    down(surface, { x: 400, y: 400 });
    up(surface, { x: 450, y: 400 });
    expect(sounds).toEqual([]);
    down(surface, { x: 20, y: 20 });
    expect(surface.state().drawing).toBe(true);
    up(surface, { x: 60, y: 20 });
    expect(sounds).toEqual(['shimmer']);
    expect(surface.engine.strokes[0].surface?.material?.paint?.[0].finish).toBe('gold');
  });

  it('erases with a drag and plays no creation sound', () => {
    const { surface, frame, sounds } = pointerSurface();
    surface.setMaterial('vine');
    down(surface, { x: 10, y: 10 });
    up(surface, { x: 60, y: 10 });
    frame();
    sounds.length = 0;
    surface.setEraser();
    expect(surface.state().colour).toBeNull();
    down(surface, { x: 30, y: 20 });
    move(surface, { x: 60, y: 20 });
    const draft = JSON.parse(surface.recoveryDraft().checkpoint.text);
    expect(draft.strokes[0].surface.erasure).toBeDefined();
    expect(surface.engine.strokes[0].surface).toBeUndefined();
    up(surface, { x: 90, y: 20 });
    expect(surface.engine.strokes[0].surface?.erasure?.paint).toHaveLength(1);
    expect(sounds).toEqual([]);
  });

  it('zooms by the wheel only while no pointer is down', () => {
    const { surface } = pointerSurface();
    const wheel = (deltaY: number, at: number) =>
      surface['input'].wheelZoom({ deltaY, timeStamp: at, preventDefault: () => {} } as WheelEvent);
    wheel(-100, 0);
    expect(surface.zoom).toBe(1.25);
    surface.setMaterial('vine');
    down(surface, { x: 10, y: 10 });
    wheel(-100, 500);
    expect(surface.zoom).toBe(1.25);
  });
});
