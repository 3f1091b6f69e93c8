// A form's submit button that, while it cannot be used, says why beside it (and to screen
// readers, as its description).

import { useId, type ReactNode } from 'react';

export function SubmitButton({ blocked, children }: { blocked: string | null; children: ReactNode }) {
  const reasonId = useId();
  return (
    <div className="dialog-submit">
      {blocked ? (
        <p className="disabled-reason" id={reasonId}>
          {blocked}
        </p>
      ) : null}
      <button type="submit" className="button primary" disabled={blocked !== null} aria-describedby={blocked ? reasonId : undefined}>
        {children}
      </button>
    </div>
  );
}
