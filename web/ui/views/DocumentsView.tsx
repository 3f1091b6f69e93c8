// Documentos: the source documents kept in the project, with what was read from them
// and whether the user has reviewed them.

import { Check, FileText, FolderOpen } from 'lucide-react';
import type { Project, SourceDocument } from '../../engine/types';
import type { Workspace } from '../workspace/useWorkspace';
import { formatDateTime } from './common/display';
import { EmptyState, PageHeader } from './common/Parts';

const TEXT_SHOWN = 18_000;

function statusBadge(document: SourceDocument) {
  if (document.status === 'confirmed') return <span className="badge open">Revisado</span>;
  if (document.status === 'duplicate') return <span className="badge muted">Duplicado</span>;
  return <span className="badge warning">Por revisar</span>;
}

export function DocumentsView({ workspace, project }: { workspace: Workspace; project: Project }) {
  const confirm = (id: string) =>
    workspace.changeProject(
      (p) => ({ ...p, documents: p.documents.map((document) => (document.id === id ? { ...document, status: 'confirmed' } : document)) }),
      'Confirmar documento',
    );
  return (
    <div className="page">
      <PageHeader eyebrow="EL ORIGEN DE TUS NÚMEROS" title="Documentos" subtitle="Conserva los originales y revisa la información antes de incorporarla." />
      <section className="panel" aria-labelledby="documents-title">
        <header className="report-heading">
          <h2 id="documents-title">
            Archivos de este proyecto <span className="count-tag">{project.documents.length}</span>
          </h2>
          <span>Guardados en este equipo</span>
        </header>
        {project.documents.length === 0 ? (
          <EmptyState
            icon={FolderOpen}
            title="El proyecto todavía no tiene documentos"
            text="Los XML facilitan la captura; las imágenes y documentos ambiguos necesitan confirmación."
          />
        ) : (
          <ul className="document-list">
            {project.documents.map((document) => (
              <li key={document.id}>
                <div className="document-row">
                  <FileText size={20} aria-hidden="true" />
                  <div className="recent-text">
                    <strong>{document.name}</strong>
                    <span>{document.uuid ? `UUID: ${document.uuid}` : formatDateTime(document.importedAt)}</span>
                  </div>
                  {statusBadge(document)}
                  {document.status === 'confirmed' ? null : (
                    <button type="button" className="icon-button" aria-label={`Confirmar documento: ${document.name}`} title="Confirmar documento" onClick={() => confirm(document.id)}>
                      <Check size={16} aria-hidden="true" />
                    </button>
                  )}
                </div>
                {document.text || (document.reviewNotes && document.reviewNotes.length > 0) ? (
                  <details className="document-details">
                    <summary>Información extraída y observaciones</summary>
                    {document.reviewNotes && document.reviewNotes.length > 0 ? (
                      <ul className="note-list">
                        {document.reviewNotes.map((note, index) => (
                          <li key={index}>{note}</li>
                        ))}
                      </ul>
                    ) : null}
                    {document.text ? <pre className="document-text">{document.text.slice(0, TEXT_SHOWN)}</pre> : null}
                  </details>
                ) : null}
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
