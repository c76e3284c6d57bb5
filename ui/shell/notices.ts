import { useCallback, useEffect, useRef, useState } from 'react';

/** The window's one notice. */
export interface NoticeRecord {
  id: number;
  text: string;
  hold: boolean;
}

/** How long a notice that is not held stays. */
export const noticeMilliseconds = 3500;

/**
 * One notice at a time: each call replaces the current one with a fresh id; a notice that is
 * not held goes after 3500 ms, a held one stays until the next replaces it.
 */
export function useNotice() {
  const [notice, setNotice] = useState<NoticeRecord | null>(null);
  const counter = useRef(0);

  /** Shows the notice; answers its id. */
  const showNotice = useCallback((text: string, hold = false) => {
    counter.current += 1;
    setNotice({ id: counter.current, text, hold });
    return counter.current;
  }, []);
  /** Removes the notice, or only the one of that id while it is still shown. */
  const clearNotice = useCallback((id?: number) => setNotice((current) => (id === undefined || current?.id === id ? null : current)), []);

  useEffect(() => {
    if (!notice || notice.hold) return undefined;
    const timer = setTimeout(() => setNotice((current) => (current?.id === notice.id ? null : current)), noticeMilliseconds);
    return () => clearTimeout(timer);
  }, [notice]);

  return { notice, showNotice, clearNotice };
}
