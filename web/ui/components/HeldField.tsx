// A text field whose edits are taken only when they are valid. An edit that is not taken stays
// visible in the field, with the reason beside it, and holds the workspace's save state until the
// field is corrected, so that nothing looks saved that was not.

import { useEffect, useState } from 'react';
import { TextField } from './Fields';

type TextFieldProps = Parameters<typeof TextField>[0];

interface HeldFieldProps extends Omit<TextFieldProps, 'value' | 'onValue' | 'hint'> {
  value: string;
  /** The reason the text cannot be taken, or null when it can. */
  refusal: (text: string) => string | null;
  onValue: (text: string) => void;
  onHeld: (held: boolean) => void;
}

export function HeldField({ value, refusal, onValue, onHeld, ...field }: HeldFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const reason = draft === null ? null : refusal(draft);

  useEffect(() => onHeld(reason !== null), [reason, onHeld]);
  // A field that goes away no longer holds anything.
  useEffect(() => () => onHeld(false), [onHeld]);

  return (
    <TextField
      {...field}
      value={draft ?? value}
      aria-invalid={reason !== null}
      hint={reason ? <span className="refused">{reason}</span> : undefined}
      onValue={(text) => {
        if (refusal(text) === null) {
          setDraft(null);
          onValue(text);
        } else {
          setDraft(text);
        }
      }}
    />
  );
}
