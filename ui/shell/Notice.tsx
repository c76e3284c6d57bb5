import type { NoticeRecord } from './notices';

/** The notice pill at the top centre; a new id starts a fresh element. */
export function Notice({ notice }: { notice: NoticeRecord | null }) {
  if (!notice) return null;
  return (
    <div key={notice.id} className="notice" role="status" aria-live="polite">
      {notice.text}
    </div>
  );
}
