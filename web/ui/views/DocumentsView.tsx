// Documentos: the source documents kept in the project, with what was read from them
// and whether the user has reviewed them.

import { useState } from 'react';
import { Check, Columns3, FileSearch, FileSpreadsheet, FileText, FolderOpen, Trash2, Upload } from 'lucide-react';
import { discardDocument, discardDocumentLabel, foreignCfdi, foreignCfdiQuestion } from '../../engine';
import type { Project, SourceDocument } from '../../engine/types';
import { repairWorkbook, reviewWorkbook, type WorkbookReview } from '../../practice';
import { fromBase64 } from '../../shared/base64';
import { exportFile } from '../files/exportFile';
import { DiscardDocumentDialog } from '../dialogs/DiscardDocumentDialog';
import type { Workspace } from '../workspace/useWorkspace';
import { formatDateTime } from './common/display';
import { EmptyState, PageHeader } from './common/Parts';
import { placeId } from './common/reveal';
import { StatementColumns } from './StatementColumns';
import { countOf } from '../../shared/plural';

const TEXT_SHOWN = 18_000;

function statusBadge(document: SourceDocument) {
  if (document.status === 'confirmed') return <span className="badge open">Revisado</span>;
  if (document.status === 'duplicate') return <span className="badge muted">Duplicado</span>;
  return <span className="badge warning">Por revisar</span>;
}

const FINDINGS_SHOWN = 10;

function Diagnosis({ review }: { review: WorkbookReview }) {
  return (
    <section className="diagnosis" aria-label="Diagnóstico del libro">
      <h3>Diagnóstico del libro</h3>
      <p className="panel-note">
        {countOf(review.formulaCount, 'fórmula', 'fórmulas')} · {countOf(review.findings.length, 'hallazgo', 'hallazgos')}
      </p>
      {review.findings.length === 0 ? (
        <p>Sin errores detectados en las comprobaciones disponibles. No equivale a una auditoría contable completa.</p>
      ) : (
        <ul className="finding-list">
          {review.findings.slice(0, FINDINGS_SHOWN).map((finding) => (
            <li key={finding.id} className={finding.severity === 'error' ? 'negative' : undefined}>
              <strong>
                {finding.sheet}!{finding.cell}
              </strong>{' '}
              {finding.message} <span className="cell-note">{finding.suggestion}</span>
            </li>
          ))}
        </ul>
      )}
      {review.findings.length > FINDINGS_SHOWN ? <p className="panel-note">El informe completo se incluye en la copia revisada.</p> : null}
    </section>
  );
}

/** Files dropped here, or chosen after a click or Enter, go to the workspace's import. */
function DropZone({ workspace }: { workspace: Workspace }) {
  const [over, setOver] = useState(false);
  return (
    <div
      className={over ? 'drop-zone over' : 'drop-zone'}
      role="button"
      tabIndex={0}
      onClick={workspace.openFilePicker}
      onKeyDown={(event) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        workspace.openFilePicker();
      }}
      onDragOver={(event) => {
        event.preventDefault();
        setOver(true);
      }}
      onDragLeave={() => setOver(false)}
      onDrop={(event) => {
        event.preventDefault();
        setOver(false);
        workspace.importChosenFiles(Array.from(event.dataTransfer.files));
      }}
    >
      <Upload size={24} aria-hidden="true" />
      <strong>Arrastra tus archivos aquí</strong>
      <span>Excel, CFDI XML, CSV, PDF e imágenes · Los originales se conservan</span>
      <span className="panel-note">También puedes hacer clic para elegir archivos</span>
    </div>
  );
}

/** A bank statement, or a delimited file whose columns were not found: its columns can be assigned by hand. */
function isStatement(document: SourceDocument): boolean {
  return document.status !== 'duplicate' && (document.statement !== undefined || /\.(csv|tsv)$/i.test(document.name));
}

export function DocumentsView({ workspace, project }: { workspace: Workspace; project: Project }) {
  // The statement whose columns are being assigned, for this visit only.
  const [mapping, setMapping] = useState<string | null>(null);
  // The document whose discard is being asked about.
  const [discarding, setDiscarding] = useState<SourceDocument | null>(null);
  const discard = (document: SourceDocument) => {
    setDiscarding(null);
    // The revision keeps the original and its proposals: restoring it brings them back.
    if (workspace.changeProject((p) => discardDocument(p, document.id), discardDocumentLabel(document.name))) {
      workspace.notify(`Documento descartado: ${document.name}. Puedes restaurarlo desde el historial de revisiones.`);
    }
  };
  const confirm = (id: string) =>
    workspace.changeProject(
      (p) => ({ ...p, documents: p.documents.map((document) => (document.id === id ? { ...document, status: 'confirmed' } : document)) }),
      'Confirmar documento',
    );
  const reviewBook = (document: SourceDocument) =>
    workspace.runBusy('Revisando libro', async () => {
      if (!document.contentBase64) throw new Error('Vuelve a importar el original para revisarlo.');
      workspace.keepDiagnosis(document.id, await reviewWorkbook(fromBase64(document.contentBase64), document.name));
      workspace.notify('Revisión completada. Consulta los hallazgos de este documento.');
    });
  const reviewedCopy = (document: SourceDocument) =>
    workspace.runBusy('Preparando copia revisada', async () => {
      if (!document.contentBase64) throw new Error('Vuelve a importar el original para preparar la copia.');
      const repaired = await repairWorkbook(fromBase64(document.contentBase64), document.name);
      await exportFile(repaired.data, `${document.name.replace(/\.xlsx$/i, '')}__revisada.xlsx`);
      workspace.keepDiagnosis(document.id, repaired.after);
      workspace.notify(
        `${countOf(repaired.changes.length, 'corrección comprobable', 'correcciones comprobables')}. ${countOf(repaired.pending.length, 'observación pendiente', 'observaciones pendientes')}. El original permanece intacto.`,
      );
    });
  return (
    <div className="page">
      <PageHeader
        eyebrow="EL ORIGEN DE TUS NÚMEROS"
        title="Documentos"
        subtitle="Conserva los originales y revisa la información antes de incorporarla."
        action={
          <button type="button" className="button primary" onClick={workspace.openFilePicker}>
            <Upload size={16} aria-hidden="true" />
            Importar documentos
          </button>
        }
      />
      <DropZone workspace={workspace} />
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
              <li key={document.id} id={placeId('documento', document.id)}>
                <div className="document-row">
                  <FileText size={20} aria-hidden="true" />
                  <div className="recent-text">
                    <strong>{document.name}</strong>
                    <span>{document.uuid ? `UUID: ${document.uuid}` : formatDateTime(document.importedAt)}</span>
                  </div>
                  {statusBadge(document)}
                  {document.statement?.needsMapping ? <span className="badge warning">Columnas por confirmar</span> : null}
                  {isStatement(document) ? (
                    <button
                      type="button"
                      className="button ghost small"
                      aria-expanded={mapping === document.id}
                      aria-label={`Asignar columnas: ${document.name}`}
                      onClick={() => setMapping(mapping === document.id ? null : document.id)}
                    >
                      <Columns3 size={15} aria-hidden="true" />
                      Asignar columnas
                    </button>
                  ) : null}
                  {/\.xlsx$/i.test(document.name) ? (
                    <>
                      <button type="button" className="button ghost small" onClick={() => void reviewBook(document)}>
                        <FileSearch size={15} aria-hidden="true" />
                        Revisar libro
                      </button>
                      <button type="button" className="button ghost small" onClick={() => void reviewedCopy(document)}>
                        <FileSpreadsheet size={15} aria-hidden="true" />
                        Copia revisada
                      </button>
                    </>
                  ) : null}
                  {document.status === 'confirmed' ? null : (
                    <button type="button" className="icon-button" aria-label={`Confirmar documento: ${document.name}`} title="Confirmar documento" onClick={() => confirm(document.id)}>
                      <Check size={16} aria-hidden="true" />
                    </button>
                  )}
                  <button type="button" className="icon-button" aria-label={`Descartar documento: ${document.name}`} title="Descartar documento" onClick={() => setDiscarding(document)}>
                    <Trash2 size={16} aria-hidden="true" />
                  </button>
                </div>
                {document.status === 'pending' ? <ForeignCfdiQuestion project={project} document={document} onDiscard={() => discard(document)} onKeep={() => confirm(document.id)} /> : null}
                {mapping === document.id ? <StatementColumns key={document.id} workspace={workspace} project={project} document={document} onClose={() => setMapping(null)} /> : null}
                {workspace.workbookDiagnoses.has(document.id) ? <Diagnosis review={workspace.workbookDiagnoses.get(document.id)!} /> : null}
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
      {discarding && project.documents.some((document) => document.id === discarding.id) ? (
        <DiscardDocumentDialog project={project} document={discarding} onDiscard={() => discard(discarding)} onClose={() => setDiscarding(null)} />
      ) : null}
    </div>
  );
}

/** Asked plainly beside a CFDI that names neither the project as issuer nor as recipient. */
function ForeignCfdiQuestion({ project, document, onDiscard, onKeep }: { project: Project; document: SourceDocument; onDiscard: () => void; onKeep: () => void }) {
  const parties = foreignCfdi(project, document);
  if (!parties) return null;
  return (
    <div className="document-question" role="group" aria-label={`Pregunta sobre ${document.name}`}>
      <p>{foreignCfdiQuestion(parties)}</p>
      <div className="document-question-actions">
        <button type="button" className="button danger-outline small" onClick={onDiscard}>
          <Trash2 size={15} aria-hidden="true" />
          Sí, descartarlo
        </button>
        <button type="button" className="button ghost small" onClick={onKeep}>
          <Check size={15} aria-hidden="true" />
          No, conservarlo
        </button>
      </div>
    </div>
  );
}
