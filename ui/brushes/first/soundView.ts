import { Graphics } from 'pixi.js';
import { colourNumber } from '../../document/colours';
import { soundMaterialOf } from '../../document/soundMaterials';
import { soundPhrase, soundStartOf } from '../../document/soundPhrase';
import type { SoundNote, SoundPhrase, StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { tracePolyline } from '../kit/geometry';
import { cycle } from '../kit/timing';
import { originalStroke } from '../withBrushSize';

const fallbackColour = 0xbca8ed;
const trace = { segments: 240, width: 2.5, alpha: 0.5 };
const glow = { still: 0.25, shortest: 0.15, shown: 0.05 };
const note = { sizeBase: 3, sizeLevel: 3 };
const lights = {
  alphaBase: 0.07,
  alphaGlow: 0.13,
  core: 0xfffaf0,
  coreAlpha: 0.9,
};
const rhythm = {
  alpha: 0.8,
  ringGap: 3,
  flight: 22,
  flightFor: 0.4,
  ringWidth: 1.1,
  ringAlpha: 0.3,
  ringGlow: 0.4,
};
const melody = {
  alpha: 0.9,
  squash: 0.68,
  stemBase: 15,
  stemLevel: 5,
  stemWidth: 1.5,
  stemAlpha: 0.8,
};
const tone = {
  core: 0xf4eaff,
  coreRadius: 0.55,
  coreAlpha: 0.8,
  gap: 4,
  still: 5,
  breath: 2,
  breathRate: 3,
  half: 5,
  bulge: 3,
  width: 1.3,
  alpha: 0.55,
};

function colourOf(material: string): number {
  const text = soundMaterialOf(material)?.colour;
  return text ? colourNumber(text) : fallbackColour;
}

/** The phrase of the stroke that sounds, placed where this view's own stroke (a size copy) lies. */
export function shownPhrase(stroke: StrokeRecord): SoundPhrase {
  const source = originalStroke(stroke);
  const phrase = soundPhrase(source);
  if (source === stroke) return phrase;
  const own = soundPhrase(stroke).notes;
  const place = (n: SoundNote, i: number): SoundNote => (own[i] ? { ...n, x: own[i].x, y: own[i].y } : n);
  return { ...phrase, notes: phrase.notes.map(place) };
}

/** A faint trace of a sound stroke with one mark per note, pulsing as the phrase plays. */
export class SoundView extends LivingView {
  private readonly ink = new Graphics();
  private readonly lights = new Graphics();
  private phrase: SoundPhrase = { kind: 'tone', notes: [], period: 2, duration: 0, ending: null };
  private readonly colour: number;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.colour = colourOf(stroke.material);
    this.container.addChild(this.ink, this.lights);
  }

  protected rebuild(): void {
    this.phrase = shownPhrase(this.stroke);
  }

  protected draw(): void {
    const { ink, lights: light, phrase, colour, reducedMotion: reduced } = this;
    ink.clear();
    light.clear();
    const age = Math.max(0, this.age / 1000);
    const play = Math.max(0, (this.clock - soundStartOf(originalStroke(this.stroke))) / 1000);
    const playing = play < phrase.duration;
    const loop = cycle(Math.min(play, phrase.duration), phrase.period);
    this.drawTrace();
    const last = phrase.notes.length - 1;
    phrase.notes.forEach((n, i) => {
      if (1000 * age < n.bornAt) return;
      let e = playing ? cycle(loop - n.offset + phrase.period, phrase.period) : phrase.period;
      if (i === last && phrase.ending && play >= phrase.ending.offset) e = Math.min(e, play - phrase.ending.offset);
      const g = reduced ? glow.still : playing ? Math.max(0, 1 - e / Math.max(glow.shortest, n.duration)) : 0;
      const p = note.sizeBase + note.sizeLevel * n.level;
      light.circle(n.x, n.y, p * (2 + g)).fill({ color: colour, alpha: lights.alphaBase + lights.alphaGlow * g });
      if (phrase.kind === 'rhythm') {
        ink.circle(n.x, n.y, p).fill({ color: colour, alpha: rhythm.alpha });
        const flight = e < rhythm.flightFor && !reduced ? rhythm.flight * e : 0;
        ink
          .circle(n.x, n.y, p + rhythm.ringGap + flight)
          .stroke({ color: colour, width: rhythm.ringWidth, alpha: rhythm.ringAlpha + rhythm.ringGlow * g });
      } else if (phrase.kind === 'melody') {
        ink.ellipse(n.x, n.y, p + 1, melody.squash * p).fill({ color: colour, alpha: melody.alpha });
        ink.moveTo(n.x + p, n.y).lineTo(n.x + p, n.y - melody.stemBase - melody.stemLevel * n.level);
        ink.stroke({ color: colour, width: melody.stemWidth, alpha: melody.stemAlpha, cap: 'round' });
      } else {
        ink.circle(n.x, n.y, tone.coreRadius * p).fill({ color: tone.core, alpha: tone.coreAlpha });
        const q = reduced || !playing ? p + tone.still : p + tone.gap + tone.breath * Math.sin(tone.breathRate * play + 2 * n.offset);
        const tx = Math.cos(n.angle);
        const ty = Math.sin(n.angle);
        for (const side of [-1, 1]) {
          const nx = -ty * side;
          const ny = tx * side;
          ink
            .moveTo(n.x + q * nx - tone.half * tx, n.y + q * ny - tone.half * ty)
            .quadraticCurveTo(
              n.x + (q + tone.bulge) * nx,
              n.y + (q + tone.bulge) * ny,
              n.x + q * nx + tone.half * tx,
              n.y + q * ny + tone.half * ty,
            )
            .stroke({ color: colour, width: tone.width, alpha: tone.alpha });
        }
      }
      if (g > glow.shown) light.circle(n.x, n.y, p / 2).fill({ color: lights.core, alpha: lights.coreAlpha * g });
    });
  }

  private drawTrace(): void {
    const { points } = this.stroke;
    const every = Math.max(1, Math.ceil(points.length / trace.segments));
    const line = points.filter((_, i) => i % every === 0);
    if (points.length > 1 && (points.length - 1) % every !== 0) line.push(points[points.length - 1]);
    if (tracePolyline(this.ink, line))
      this.ink.stroke({ color: this.colour, width: trace.width, alpha: trace.alpha, cap: 'round', join: 'round' });
  }
}
