/** The last problem of a dialog, announced as it appears; nothing without one. */
export function DialogProblem({ text }: { text: string | null | undefined }) {
  if (!text) return null;
  return (
    <p className="dialog-problem" role="alert">
      {text}
    </p>
  );
}
