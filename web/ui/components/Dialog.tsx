// A modal dialog on the native <dialog> element: the browser traps focus, Escape
// closes it, and a press on the backdrop outside the panel closes it too. However it
// closes, focus goes back to the control that opened it.

import { useEffect, useId, useRef, type ReactNode } from 'react';
import { X } from 'lucide-react';

interface DialogProps {
  title: string;
  subtitle: string;
  onClose: () => void;
  children: ReactNode;
  wide?: boolean;
}

export function Dialog({ title, subtitle, onClose, children, wide = false }: DialogProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const titleId = useId();
  const subtitleId = useId();

  useEffect(() => {
    const element = ref.current;
    // The dialog is not focused yet: what has focus now is what opened it.
    const opener = document.activeElement instanceof HTMLElement && document.activeElement !== document.body ? document.activeElement : null;
    if (element && !element.open) {
      element.showModal();
      // showModal focuses the first control; the field the user starts with wins.
      element.querySelector<HTMLElement>('[data-autofocus]')?.focus();
    }
    return () => {
      element?.close();
      // Engines differ in whether closing restores focus, and none does once React has
      // removed the element; the opener may itself be gone (the welcome view after a creation).
      if (opener?.isConnected) opener.focus();
    };
  }, []);

  return (
    <dialog
      ref={ref}
      className={wide ? 'dialog wide' : 'dialog'}
      aria-labelledby={titleId}
      aria-describedby={subtitleId}
      onCancel={(event) => {
        event.preventDefault();
        onClose();
      }}
      onMouseDown={(event) => {
        // The panel fills the dialog box; only the backdrop reports the dialog itself.
        if (event.target !== event.currentTarget) return;
        // Without this the press would move focus to the page under the backdrop afterwards.
        event.preventDefault();
        onClose();
      }}
    >
      <div className="dialog-panel">
        <header className="dialog-header">
          <div>
            <h2 id={titleId}>{title}</h2>
            <p id={subtitleId}>{subtitle}</p>
          </div>
          <button type="button" className="icon-button" aria-label="Cerrar" title="Cerrar" onClick={onClose}>
            <X size={18} aria-hidden="true" />
          </button>
        </header>
        {children}
      </div>
    </dialog>
  );
}

/** A dialog whose body is one form: Enter in a field or the submit button sends it, without leaving the page. */
export function FormDialog({ onSubmit, children, ...dialog }: Omit<DialogProps, 'children'> & { onSubmit: () => void; children: ReactNode }) {
  return (
    <Dialog {...dialog}>
      <form
        className="dialog-body"
        // The dialogs check their fields themselves and say why beside the button.
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          onSubmit();
        }}
      >
        {children}
      </form>
    </Dialog>
  );
}
