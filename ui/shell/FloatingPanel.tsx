import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from '../common/i18nReact';
import {
  clampPanelPosition,
  defaultPanelPositions,
  readPanelPosition,
  storedPanelPosition,
  writePanelPosition,
  type PanelPosition,
} from '../common/settings';
import { freePlace, type PanelBox } from './panelPlacement';

export type FloatingPanelName = 'edit' | 'properties';

export interface FloatingPanelProps {
  name: FloatingPanelName;
  /** The header, and the labels of the strip's buttons. */
  title: string;
  foldLabel: string;
  openLabel: string;
  closeLabel: string;
  onClose: () => void;
  contextKind?: string;
  contextId?: string;
  children: ReactNode;
}

const windowSize = () => [window.innerWidth, window.innerHeight] as const;

/** Panels count in the order they opened: one at its default place keeps clear of those before it. */
let openings = 0;
/** Each shown panel's call to place itself again, once another panel has moved. */
const placeAgain = new Set<() => void>();

function boxOf(element: Element): PanelBox {
  const { x, y, width, height } = element.getBoundingClientRect();
  return { x, y, width, height };
}

/**
 * A tool panel floating over the canvas at its stored position: the grab strip on top drags it
 * within the window (the position is stored on release), folds it and closes it.
 */
export function FloatingPanel({
  name,
  title,
  foldLabel,
  openLabel,
  closeLabel,
  onClose,
  contextKind,
  contextId,
  children,
}: FloatingPanelProps) {
  const { t } = useTranslation();
  const [position, setPosition] = useState<PanelPosition>(() => readPanelPosition(name, ...windowSize()));
  const [folded, setFolded] = useState(false);
  // A place the user dragged the panel to is kept; until then it stands at its default place or next to it.
  const [placedByUser, setPlacedByUser] = useState(() => storedPanelPosition(name) !== null);
  const [opened] = useState(() => (openings += 1));
  const [, setMoves] = useState(0);
  const section = useRef<HTMLElement>(null);
  const grab = useRef<AbortController | null>(null);
  const latest = useRef(position);
  latest.current = position;

  // After every render: the Library and the panels opened earlier may have come, gone or changed size.
  useLayoutEffect(() => {
    const own = section.current;
    if (placedByUser || !own || grab.current) return;
    const taken = [...document.querySelectorAll('.library-panel, .floating-panel')]
      .filter((other) => other !== own && !(Number((other as HTMLElement).dataset.opened) > opened))
      .map(boxOf);
    const start = clampPanelPosition(defaultPanelPositions[name], ...windowSize());
    const next = freePlace(start, boxOf(own), taken, ...windowSize());
    if (next.x === latest.current.x && next.y === latest.current.y) return;
    setPosition(next);
    for (const again of placeAgain) again();
  });
  useEffect(() => {
    const again = () => setMoves((n) => n + 1);
    placeAgain.add(again);
    return () => void placeAgain.delete(again);
  }, []);

  useEffect(() => {
    const onResize = () => setPosition((at) => clampPanelPosition(at, ...windowSize()));
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  const onPointerDown = (event: React.PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || grab.current || (event.target as HTMLElement).closest('button')) return;
    // No text selection, hence no native drag that would take the pointer away.
    event.preventDefault();
    const pointer = event.pointerId;
    const offset = { dx: event.clientX - position.x, dy: event.clientY - position.y };
    const follow = (at: PointerEvent) => {
      const next = clampPanelPosition({ x: at.clientX - offset.dx, y: at.clientY - offset.dy }, ...windowSize());
      latest.current = next;
      setPosition(next);
    };
    // The window hears the whole drag, even where the pointer's capture is lost.
    const drag = new AbortController();
    grab.current = drag;
    const end = (at: PointerEvent) => {
      if (at.pointerId !== pointer) return;
      // The release point counts as the last move; a cancel keeps where the panel got to.
      if (at.type === 'pointerup') follow(at);
      drag.abort();
      grab.current = null;
      writePanelPosition(name, latest.current);
      setPlacedByUser(true);
    };
    const options = { signal: drag.signal };
    window.addEventListener('pointermove', (at) => at.pointerId === pointer && follow(at), options);
    window.addEventListener('pointerup', end, options);
    window.addEventListener('pointercancel', end, options);
    event.currentTarget.setPointerCapture(pointer);
  };
  useEffect(() => () => grab.current?.abort(), []);

  return (
    <section
      ref={section}
      className={`floating-panel ${name}-panel`}
      data-opened={opened}
      aria-labelledby={`${name}-panel-title`}
      data-context-kind={contextKind}
      data-context-id={contextId}
      data-folded={folded}
      style={{ left: position.x, top: position.y }}
    >
      <div className="panel-strip" onPointerDown={onPointerDown}>
        <button
          type="button"
          aria-label={folded ? openLabel : foldLabel}
          title={folded ? t('Open') : t('Fold')}
          onClick={() => setFolded(!folded)}
        >
          {folded ? '▸' : '▾'}
        </button>
        <button type="button" aria-label={closeLabel} title={t('Close')} onClick={onClose}>
          ×
        </button>
      </div>
      <h2 id={`${name}-panel-title`} className="panel-title">
        {title}
      </h2>
      {!folded && <div className="panel-body">{children}</div>}
    </section>
  );
}
