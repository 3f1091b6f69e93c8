// The context of a practice: model workbooks, photos, CFDI, PDF and a note. Staged with new
// practices on the start view, or kept with the open practice.

import { useId, useRef } from 'react';
import { FilePlus2, RefreshCw, X } from 'lucide-react';
import type { PracticeAttachment } from '../../practice/repair';
import { attachmentKind } from './practiceText';
import type { PracticeScreenState } from './usePracticeScreen';

export const CONTEXT_ACCEPT = '.xlsx,.pdf,.png,.jpg,.jpeg,.webp,.bmp,.tif,.tiff,.txt,.xml,.csv';
const TEXT_SHOWN = 12_000;

export function ContextPanel({ screen }: { screen: PracticeScreenState }) {
  const picker = useRef<HTMLInputElement>(null);
  const noteId = useId();
  const titleId = useId();
  const open = screen.openPractice;
  const attachments: PracticeAttachment[] = open ? open.studentPractice.attachments : screen.stagedContext.attachments;
  const stagedCount = screen.staged.length;

  return (
    <section className="practice-context" aria-labelledby={titleId}>
      <div className="practice-context-top">
        <p className="practice-eyebrow">{open ? 'CONTEXTO DE ESTA PRÁCTICA' : '2 · CONTEXTO PARA CORREGIRLA'}</p>
        <span className="practice-tag">Opcional</span>
      </div>
      <h2 id={titleId}>¿Qué me ayuda a entenderla?</h2>
      <p className="practice-muted">
        Un Excel que esté bien, fotos, CFDI o PDF.
        <br />
        Se usan como referencia para tu práctica.
      </p>
      <button type="button" className="button secondary" disabled={screen.busy} onClick={() => picker.current?.click()}>
        <FilePlus2 size={18} aria-hidden="true" />
        Agregar archivos de contexto
      </button>
      <input
        ref={picker}
        type="file"
        multiple
        accept={CONTEXT_ACCEPT}
        hidden
        tabIndex={-1}
        aria-hidden="true"
        data-picker="contexto"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Cleared so that the same file can be chosen again.
          event.target.value = '';
          if (files.length > 0) void screen.addContextFiles(files);
        }}
      />

      {attachments.length > 0 ? (
        <ul className="practice-attachments" aria-label="Archivos de contexto">
          {attachments.map((attachment, index) => (
            <li key={`${attachment.name}-${index}`}>
              <div className="practice-attachment-head">
                <span className="practice-kind">{attachmentKind(attachment.name)}</span>
                <span className="practice-attachment-name">{attachment.name}</span>
                <button
                  type="button"
                  className="icon-button"
                  aria-label={`Quitar ${attachment.name}`}
                  title={`Quitar ${attachment.name}`}
                  disabled={screen.busy}
                  onClick={() => screen.removeAttachment(index)}
                >
                  <X size={16} aria-hidden="true" />
                </button>
              </div>
              {attachment.readingNotice ? <p className="practice-muted">{attachment.readingNotice}</p> : null}
              {attachment.text.trim() !== '' ? (
                <details>
                  <summary>Ver el texto leído</summary>
                  <pre className="practice-read-text">{attachment.text.slice(0, TEXT_SHOWN)}</pre>
                </details>
              ) : null}
            </li>
          ))}
        </ul>
      ) : null}

      <label htmlFor={noteId} className="practice-label">
        O dime qué necesitas corregir
      </label>
      <textarea
        id={noteId}
        rows={3}
        className="practice-note"
        value={screen.currentNote}
        disabled={screen.busy}
        placeholder="Ej. El asiento en Diario!C1 no funciona. Adjunto un Excel correcto para comparar."
        onChange={(event) => screen.setNote(event.target.value)}
      />

      {open ? (
        <div className="practice-context-actions">
          <button type="button" className="button primary" disabled={screen.busy} onClick={() => void screen.reviewWithContext()}>
            <RefreshCw size={16} aria-hidden="true" />
            Revisar con este contexto
          </button>
          <p className={screen.noteDirty ? 'practice-warning-text' : 'practice-muted'}>
            {screen.noteDirty
              ? 'Nota pendiente: revisa el contexto para actualizar la copia.'
              : 'Los adjuntos se revisan al agregarlos. Para aplicar una nota nueva, pulsa este botón.'}
          </p>
        </div>
      ) : (
        <p className="practice-muted">
          {stagedCount > 1
            ? `Este contexto se usará en las ${stagedCount} prácticas seleccionadas; cada archivo conserva su revisión por separado.`
            : 'Puedes dejarlo vacío. Los archivos de referencia no se mezclan con los datos de tu práctica.'}
        </p>
      )}
    </section>
  );
}
