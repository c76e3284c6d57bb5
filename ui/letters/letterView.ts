import { Container, Graphics } from 'pixi.js';
import { destroyOwned } from '../brushes/kit/destroyOwned';
import { StillLayers } from '../brushes/kit/stillLayers';
import { clamp, smoothstep, strokeSize } from '../document/brushHelpers';
import type { StrokeRecord } from '../document/types';
import type { BrushView } from '../surface/brushView';
import { glyphPlacement, letterBox, writingTime, type GlyphPlacement, type LetterBox } from './glyphPlacement';
import { letterReadingOf, type LetterReading } from './inscriptionReader';
import { LetterLooks } from './letterLooks';
import { LetterSprites } from './letterSprites';
import { cutTrace, handTrace, traceAt, type LetterTrace } from './letterTrace';
import { each, rand, type LookFrame } from './lookContext';
import type { LetterLook } from './looks/lookKit';

/** Hand ink fades in this long once the letter settles; sparks fly this long; the ring waits and grows. */
const handFade = 450;
const sparkTime = 750;
const ringDelay = 480;
const ringTime = 1500;
/** The hand counts as at work this soon after its last point; the waiting glow grows over the last 700 ms. */
const penAtWork = 260;
const waitingGlow = 700;
const handInkWidth = 7;

const eased = (x: number) => smoothstep(clamp(x));

/**
 * The view of a text-brush stroke: the hand's strokes in the brush's look while the letter is
 * written; once the reader has recognised the letter and it settles, the hand ink fades, the
 * styled letter writes itself in over the handwriting's place, and sparks fly from hand to letter.
 */
export class LetterView implements BrushView {
  readonly container = new Container({ label: 'letter' });
  private readonly handInk = new Graphics({ label: 'hand ink' });
  private readonly glyphInk = new Graphics({ label: 'glyph ink' });
  private readonly lines = new Graphics({ label: 'lines' });
  private readonly sprites = new LetterSprites();
  private readonly stillLayers = new StillLayers();
  private readonly look: LetterLook;
  private traced = -1;
  private hand: LetterTrace = { dots: [], length: 0 };
  private handBox: LetterBox = letterBox(0, 0, 0, 0);
  private handDrawn = false;
  private glyphKey: string | null = null;

  constructor(private readonly stroke: StrokeRecord) {
    this.look = LetterLooks[stroke.material] ?? LetterLooks['text-a'];
    this.container.addChild(this.handInk, this.glyphInk, this.lines, this.sprites.normal.container, this.sprites.light.container);
    this.stillLayers.add(this.handInk);
    this.stillLayers.add(this.glyphInk);
  }

  update(clock: number, worldSeconds: number, reducedMotion: boolean): void {
    const { stroke, look } = this;
    const { points } = stroke;
    if (points.length === 0) return;
    const reading = letterReadingOf(stroke);
    const sinceLastPoint = clock - stroke.startedAt - points[points.length - 1].time;
    if (points.length !== this.traced) this.retrace();
    const placement = reading ? glyphPlacement(stroke.material, reading, reading.settles - stroke.startedAt) : null;
    const d = !reading ? null : reducedMotion ? Infinity : clock - reading.settles;
    const settled = d !== null && d >= 0;
    const lead = !reading || reading.index === 0;
    const m = !placement ? 1 : reducedMotion ? 0 : !settled ? 1 : 1 - eased(d! / handFade);
    const h = placement && lead && settled ? (reducedMotion ? 1 : eased(d! / writingTime)) : 0;
    const since = settled ? (reducedMotion ? Infinity : (d! - writingTime) / 1000) : -1;
    const power = reading?.confidence ?? 0;
    const base = {
      g: this.lines,
      fx: this.sprites,
      seed: stroke.seed,
      now: clock,
      startedAt: stroke.startedAt,
      time: reducedMotion ? 0 : worldSeconds,
      reduced: reducedMotion,
      lead,
      power,
      since,
      burst: since >= 0 ? Math.exp(-1.5 * since) * (0.35 + 0.65 * power) : 0,
      settled: settled ? (reducedMotion ? Infinity : d!) : -1,
    };
    const moving = look.moving && !reducedMotion;
    this.lines.clear();
    this.sprites.begin();

    if (m > 0.01) {
      this.handInk.visible = true;
      this.handInk.alpha = m;
      const live = sinceLastPoint < penAtWork;
      const frame: LookFrame = {
        ...base,
        ink: this.handInk,
        trace: this.hand,
        w: handInkWidth * strokeSize(stroke),
        live,
        head: live ? (this.hand.dots[this.hand.dots.length - 1] ?? null) : null,
        letter: this.handBox,
        lettered: false,
      };
      const settling = !moving && sinceLastPoint < (look.inkSettles ?? 0) + penAtWork;
      if (moving || !this.handDrawn || settling) {
        this.handInk.clear();
        look.ink(frame);
        this.handDrawn = true;
      }
      if (!placement || !settled) look.fx(frame);
      if (reading && !settled) this.waitingGlow(frame, reading, clock);
    } else this.handInk.visible = false;

    if (placement && lead && settled) this.drawGlyph(placement, h, base, moving, d!);
    else {
      this.glyphInk.visible = false;
      this.glyphKey = null;
    }

    if (placement && settled && !reducedMotion) this.sparks(placement, reading!, d!, lead);
    this.sprites.end();
    this.stillLayers.settle();
  }

  destroy(): void {
    destroyOwned(this.container);
  }

  private retrace(): void {
    this.traced = this.stroke.points.length;
    this.hand = handTrace(this.stroke.points);
    const xs = this.hand.dots.map((dot) => dot.x);
    const ys = this.hand.dots.map((dot) => dot.y);
    const [left, right, top, bottom] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    this.handBox = letterBox((left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
    this.handDrawn = false;
  }

  /** Before the letter settles, light gathers along the hand over its last 700 ms. */
  private waitingGlow(frame: LookFrame, reading: LetterReading, clock: number): void {
    const n = clamp(1 - (reading.settles - clock) / waitingGlow);
    if (n <= 0) return;
    each(frame, 14, (dot, bucket) => {
      const p = 0.5 + 0.5 * Math.sin(frame.now / 110 + 1.3 * bucket);
      const size = frame.w * (3 + 3 * n * p);
      this.sprites.put('glow', dot.x, dot.y, size, size, 0.4 * n, this.look.colour, 0, true);
    });
  }

  private drawGlyph(
    placement: GlyphPlacement,
    h: number,
    base: Omit<LookFrame, 'ink' | 'trace' | 'w' | 'live' | 'head' | 'letter' | 'lettered'>,
    moving: boolean,
    d: number,
  ): void {
    const trace = cutTrace(placement.trace, h * placement.trace.length);
    const cells = placement.cells?.filter((_, i, all) => i / all.length <= h);
    const writing = h < 1 && !base.reduced;
    const head = writing ? (trace.dots[trace.dots.length - 1] ?? null) : null;
    const frame: LookFrame = {
      ...base,
      ink: this.glyphInk,
      trace,
      ...(cells && { cells, pitch: placement.pitch }),
      w: placement.width * strokeSize(this.stroke),
      live: writing,
      head,
      letter: placement.letter,
      lettered: true,
    };
    this.glyphInk.visible = true;
    const key = `${trace.dots.length}:${Math.round(100 * h)}`;
    const settling = !moving && d - writingTime < (this.look.inkSettles ?? 0) + penAtWork;
    if (moving || key !== this.glyphKey || settling) {
      this.glyphInk.clear();
      this.look.ink(frame);
      this.glyphKey = key;
    }
    this.look.fx(frame);
    if (head) {
      this.sprites.put('star', head.x, head.y, 5 * frame.w, 5 * frame.w, 1, 0xffffff, 0, true);
      this.sprites.put('glow', head.x, head.y, 7 * frame.w, 7 * frame.w, 0.6, this.look.colour, 0, true);
    }
  }

  /** Sparks fly from the hand to the glyph; the first stroke's letter sends out a ring. */
  private sparks(placement: GlyphPlacement, reading: LetterReading, d: number, lead: boolean): void {
    const colour = this.look.colour;
    if (d < sparkTime) {
      const c = eased(d / sparkTime);
      const handLength = Math.max(this.hand.length, 1e-6);
      let last = -1;
      this.hand.dots.forEach((dot) => {
        const bucket = Math.floor(dot.s / 9);
        if (bucket === last) return;
        last = bucket;
        const u = dot.s / handLength;
        const f = clamp(1.25 * c - 0.25 * (1 - u));
        const target = traceAt(placement.trace, u * placement.trace.length);
        const e = eased(f);
        const lift = Math.sin(Math.PI * f);
        const j = 10 * lift * (rand(this.stroke, bucket, 41) - 0.5);
        const x = dot.x + (target.x - dot.x) * e + j;
        const y = dot.y + (target.y - dot.y) * e - j;
        const size = 2 * (4 + 6 * lift);
        this.sprites.put('glow', x, y, size, size, 0.8 * lift, colour, 0, true);
        this.sprites.put('dot', x, y, size / 4, size / 4, lift, 0xffffff, 0, true);
      });
    }
    if (!lead) return;
    const t = clamp((d - ringDelay) / ringTime);
    if (t <= 0 || t >= 1) return;
    const { cx, cy, r } = placement.letter;
    const size = 2 * r * (1.1 + 1.5 * t);
    this.sprites.put('ring', cx, cy, size, size, (1 - t) ** 2 * (0.25 + 0.5 * reading.confidence), colour, 0, true);
  }
}
