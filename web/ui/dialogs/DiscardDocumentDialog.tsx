import { Trash2, X } from 'lucide-react';
import { discardPlan, foreignCfdi, foreignCfdiQuestion } from '../../engine';
import type { Project, SourceDocument } from '../../engine/types';
import { Dialog } from '../components/Dialog';

function counted(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}

/** What goes with the document, in a sentence: "el documento y 1 propuesta sin confirmar". */
function removedText(plan: ReturnType<typeof discardPlan>): string {
  const parts = [
    plan.operations > 0 ? counted(plan.operations, 'propuesta sin confirmar', 'propuestas sin confirmar') : '',
    plan.entries > 0 ? counted(plan.entries, 'asiento propuesto', 'asientos propuestos') : '',
    plan.bankTransactions > 0 ? counted(plan.bankTransactions, 'movimiento bancario', 'movimientos bancarios') : '',
  ].filter(Boolean);
  if (parts.length === 0) return 'Se quitará el documento del proyecto.';
  const last = parts.pop();
  return `Se quitarán el documento y ${parts.length > 0 ? `${parts.join(', ')} y ${last}` : last}.`;
}

/**
 * Asks before a document leaves the project, says what goes with it and where the original is
 * kept; refuses, with the reason, when confirmed records of the books rest on it.
 */
export function DiscardDocumentDialog({
  project,
  document,
  onDiscard,
  onClose,
}: {
  project: Project;
  document: SourceDocument;
  onDiscard: () => void;
  onClose: () => void;
}) {
  const plan = discardPlan(project, document.id);
  const parties = foreignCfdi(project, document);
  return (
    <Dialog title="Descartar documento" subtitle={parties ? foreignCfdiQuestion(parties) : `¿Descartas «${document.name}»?`} onClose={onClose}>
      <div className="dialog-body">
        {plan.refusal ? (
          <p className="form-failure" role="alert">
            {plan.refusal}
          </p>
        ) : (
          <>
            <p>
              <strong>{document.name}</strong>. {removedText(plan)}
            </p>
            <p className="panel-note">El original queda guardado en el historial de revisiones: restáuralo desde «Historial de revisiones» si lo necesitas.</p>
          </>
        )}
        <footer className="dialog-footer end">
          <button type="button" className="button secondary" data-autofocus onClick={onClose}>
            <X size={16} aria-hidden="true" />
            {plan.refusal ? 'Cerrar' : 'Conservar'}
          </button>
          {plan.refusal ? null : (
            <button type="button" className="button danger" onClick={onDiscard}>
              <Trash2 size={16} aria-hidden="true" />
              Descartar documento
            </button>
          )}
        </footer>
      </div>
    </Dialog>
  );
}
