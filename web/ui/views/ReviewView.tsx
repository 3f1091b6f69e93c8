// Revisión: the engine's observations, with what each one means and how to resolve it.

import { MessageCircle, ShieldCheck } from 'lucide-react';
import type { EngineResult, Issue, Project } from '../../engine/types';
import type { Workspace } from '../workspace/useWorkspace';
import { EmptyState, ObservationCard, PageHeader } from './common/Parts';

export function ReviewView({ workspace, project, result }: { workspace: Workspace; project: Project; result: EngineResult }) {
  const ask = (issue: Issue) => workspace.openAssistant(`Quiero aclarar: ${issue.title}`);
  const confirmed = project.operations.filter((operation) => operation.confirmed).length;
  return (
    <div className="page">
      <PageHeader
        eyebrow="ENTIENDE ANTES DE CORREGIR"
        title="Revisión del proyecto"
        subtitle="Una balanza que cuadra es el comienzo. Revisamos también cobertura, periodos e inventarios."
        action={
          <button type="button" className="button secondary" onClick={() => workspace.openAssistant()}>
            <MessageCircle size={16} aria-hidden="true" />
            Aclarar en el chat
          </button>
        }
      />
      <section className="figures three" aria-label="Conteo de la revisión">
        <div className="figure">
          <span className="figure-label">Por resolver</span>
          <strong className="figure-amount">{workspace.errorCount}</strong>
        </div>
        <div className="figure">
          <span className="figure-label">Observaciones</span>
          <strong className="figure-amount">{workspace.warningCount}</strong>
        </div>
        <div className="figure">
          <span className="figure-label">Operaciones confirmadas</span>
          <strong className="figure-amount">{confirmed}</strong>
        </div>
      </section>
      {result.issues.length === 0 ? (
        <section className="panel">
          <EmptyState
            icon={ShieldCheck}
            title="Sin incidencias en las reglas disponibles"
            text="Este resultado cubre los datos incorporados y las comprobaciones admitidas. Confirma que incluiste toda la información del periodo."
          />
        </section>
      ) : (
        <div className="observation-list">
          {result.issues.map((issue, index) => (
            <ObservationCard key={issue.id} id={`observacion-${index}`} issue={issue} onAsk={ask} />
          ))}
        </div>
      )}
      <p className="closing-note">
        Los libros importados tienen su propio diagnóstico en Documentos. Resolver una fórmula no confirma que todas las operaciones del ejercicio estén incluidas.
      </p>
    </div>
  );
}
