// The practice view: the result of the latest review, what changed, what is pending, the
// questions, what the context brought, and the copy to download.

import { useId } from 'react';
import { ArrowLeft, ArrowRight, Download, RefreshCw, Upload } from 'lucide-react';
import { ACCEPT_PROPOSAL, DECLINE_PROPOSAL } from '../../practice/repair';
import type { PracticeProject } from './practiceProjects';
import { PracticeQuestions } from './PracticeQuestions';
import { cellLabel, connectionLine, resultSummary } from './practiceText';
import type { PracticeScreenState } from './usePracticeScreen';
import { countOf } from '../../shared/plural';
import { scrollIntoViewWhenShown } from '../views/common/reveal';

const CONNECTIONS_SHOWN = 8;

export function PracticeView({ screen, practice, onPickPractices }: { screen: PracticeScreenState; practice: PracticeProject; onPickPractices: () => void }) {
  const record = practice.studentPractice;
  const summary = resultSummary(record);
  const changesId = useId();
  const downloadBlocked = screen.busy || !record.revised || screen.noteDirty;

  return (
    <div className="practice-view">
      <div className="practice-view-nav">
        <button type="button" className="button ghost" disabled={screen.busy} onClick={() => screen.open(null)}>
          <ArrowLeft size={16} aria-hidden="true" />
          Mis prácticas
        </button>
        <button type="button" className="button secondary" disabled={screen.busy} onClick={onPickPractices}>
          <Upload size={16} aria-hidden="true" />
          Subir otra práctica
        </button>
      </div>

      <section className="practice-file" aria-labelledby="practice-file-name">
        <p className="practice-eyebrow">ARCHIVO QUE SE ESTÁ CORRIGIENDO</p>
        <p className="practice-eyebrow muted">TU PRÁCTICA · {record.sheetNames.length > 0 ? countOf(record.sheetNames.length, 'HOJA', 'HOJAS') : '… HOJAS'}</p>
        <h1 id="practice-file-name">{record.fileName}</h1>
        <p className="practice-muted">
          Los cambios se hacen en una copia de este Excel. Los archivos de la derecha sirven como referencia y permanecen asociados solo a esta práctica.
        </p>
        <p className="practice-muted strong">No se crea otra contabilidad.</p>
      </section>

      <section className="practice-summary" aria-labelledby="practice-summary-title">
        {record.verdict && record.verdict.sentences.length > 0 ? (
          <div className={record.verdict.stillWrong.length > 0 ? 'practice-verdict is-wrong' : 'practice-verdict'} role="status">
            {record.verdict.sentences.map((sentence) => (
              <p key={sentence}>{sentence}</p>
            ))}
          </div>
        ) : null}
        <h2 id="practice-summary-title">{summary.title}</h2>
        <p>{summary.line}</p>
        <dl className="practice-metrics">
          {summary.metrics.map((metric) => (
            <div key={metric.label}>
              <dt>{metric.label}</dt>
              <dd>{metric.value}</dd>
            </div>
          ))}
        </dl>
        {screen.noteDirty ? (
          <div className="practice-warning" role="status">
            <strong>Hay una nota pendiente de revisar.</strong> Pulsa Revisar con este contexto para incluirla y actualizar la copia antes de descargar.
          </div>
        ) : null}
        <div className="practice-summary-actions">
          <button type="button" className="button primary" disabled={downloadBlocked} onClick={screen.downloadCopy}>
            <Download size={16} aria-hidden="true" />
            Descargar Excel revisado
          </button>
          <button
            type="button"
            className="button secondary"
            aria-expanded={screen.changesShown}
            aria-controls={screen.changesShown ? changesId : undefined}
            onClick={() => {
              const shown = !screen.changesShown;
              screen.setChangesShown(shown);
              // The list opens below the summary, often below the fold: bring it into view.
              if (shown) scrollIntoViewWhenShown(changesId);
            }}
          >
            Ver qué cambió
          </button>
        </div>
      </section>

      {screen.changesShown ? (
        <section className="practice-changes" id={changesId} aria-labelledby="practice-changes-title">
          <h2 id="practice-changes-title">Qué se cambió y por qué</h2>
          <p className="practice-muted">Estas modificaciones están hechas dentro de tu libro original.</p>
          {record.changes.length === 0 ? (
            <p>No se modificaron datos por suposición. Revisa las preguntas para indicar las referencias que faltan.</p>
          ) : (
            <ul className="practice-change-list">
              {record.changes.map((change, index) => (
                <li key={`${change.id}-${index}`}>
                  <p className="practice-cell">{cellLabel(change)}</p>
                  <p className="practice-change-message">{change.message}</p>
                  <p className="practice-muted">{change.suggestion}</p>
                  <p className="practice-formula">
                    <span>Antes </span>
                    <code>{change.original ? change.original : 'Sin fórmula'}</code>
                  </p>
                  <p className="practice-formula">
                    <span>Ahora </span>
                    <code>{change.replacement ? change.replacement : 'Consulta la hoja Revisión Ledgora'}</code>
                  </p>
                </li>
              ))}
            </ul>
          )}
        </section>
      ) : null}

      {record.connections.length > 0 ? (
        <details className="practice-fold">
          <summary>Ver los vínculos creados entre tus hojas</summary>
          <p className="practice-muted">Los vínculos usan datos de esta misma práctica. Su detalle también aparece en la hoja Revisión Ledgora.</p>
          <ul className="practice-connection-list">
            {record.connections.slice(0, CONNECTIONS_SHOWN).map((connection, index) => {
              const line = connectionLine(connection);
              return (
                <li key={`${connection.target}-${index}`}>
                  <span title={line.fullSource}>{line.source}</span>
                  <ArrowRight size={14} aria-label="hacia" />
                  <strong>{line.target}</strong>
                  <span className="practice-muted"> {line.description}</span>
                </li>
              );
            })}
          </ul>
          {record.connections.length > CONNECTIONS_SHOWN ? (
            <p className="practice-muted">El detalle de las {record.connections.length} conexiones está en el informe del Excel.</p>
          ) : null}
        </details>
      ) : null}

      {record.pending.length > 0 ? (
        <details className="practice-fold">
          <summary>Ver las observaciones que siguen pendientes</summary>
          <ul className="practice-pending-list">
            {record.pending.map((finding, index) => {
              const kept = finding.proposal !== undefined && record.answers[finding.id]?.trim() === DECLINE_PROPOSAL;
              return (
                <li key={`${finding.id}-${index}`}>
                  <p className="practice-cell">
                    {cellLabel(finding)}
                    {kept ? <span className="practice-tag">Conservaste tu cifra</span> : null}
                  </p>
                  <p>{finding.message}</p>
                  <p className="practice-muted">{finding.suggestion}</p>
                  {kept ? (
                    <button
                      type="button"
                      className="button secondary"
                      disabled={screen.busy}
                      aria-label={`${ACCEPT_PROPOSAL} en ${cellLabel(finding)}`}
                      onClick={() => void screen.answerQuestion(finding.id, ACCEPT_PROPOSAL, 'Comprobando tu aclaración')}
                    >
                      {ACCEPT_PROPOSAL}
                    </button>
                  ) : null}
                </li>
              );
            })}
          </ul>
        </details>
      ) : null}

      <PracticeQuestions screen={screen} practice={practice} />

      <ContextContribution screen={screen} practice={practice} />

      <div className="practice-bottom-actions">
        <button type="button" className="button secondary" disabled={screen.busy} onClick={() => void screen.reviewWithContext()}>
          <RefreshCw size={16} aria-hidden="true" />
          Volver a revisar con mis aclaraciones
        </button>
        <button type="button" className="button primary" disabled={downloadBlocked} onClick={screen.downloadCopy}>
          <Download size={16} aria-hidden="true" />
          Descargar copia revisada
        </button>
      </div>
    </div>
  );
}

/** "Lo que aportó el contexto": the focused cells, the notes and the model workbooks' formulas. */
function ContextContribution({ screen, practice }: { screen: PracticeScreenState; practice: PracticeProject }) {
  const record = practice.studentPractice;
  const review = record.contextReview;
  if (!review || (review.focusedCells.length === 0 && review.notes.length === 0 && review.suggestions.length === 0)) return null;
  return (
    <section className="practice-context-review" aria-labelledby="practice-context-review-title">
      <h2 id="practice-context-review-title">Lo que aportó el contexto</h2>
      {review.focusedCells.length > 0 ? (
        <p>La revisión se enfocó en {review.focusedCells.map((cell) => `${cell.sheet}!${cell.cell}`).join(', ')}.</p>
      ) : null}
      {review.notes.length > 0 ? (
        <ul className="practice-context-notes">
          {review.notes.map((note) => (
            <li key={note}>{note}</li>
          ))}
        </ul>
      ) : null}
      {review.suggestions.length > 0 ? (
        <ul className="practice-suggestions">
          {review.suggestions.map((suggestion) => {
            const applied = record.appliedContextIds.includes(suggestion.id);
            const current = suggestion.originalFormula ?? (suggestion.originalValue !== '' ? suggestion.originalValue : 'Sin fórmula');
            return (
              <li key={suggestion.id} className="practice-suggestion">
                <p className="practice-cell">
                  {suggestion.targetSheet}!{suggestion.targetCell}
                </p>
                <h3>{suggestion.title}</h3>
                <p className="practice-muted">{suggestion.explanation}</p>
                <p className="practice-muted">Fuente: {suggestion.source}</p>
                <dl className="practice-suggestion-formulas">
                  <div>
                    <dt>En tu práctica</dt>
                    <dd>
                      <code>{current}</code>
                    </dd>
                  </div>
                  <div>
                    <dt>Fórmula del modelo</dt>
                    <dd>
                      <code>{suggestion.formula}</code>
                    </dd>
                  </div>
                </dl>
                <button
                  type="button"
                  className={applied ? 'button secondary' : 'button primary'}
                  disabled={applied || screen.busy}
                  onClick={() => screen.applyModelSuggestion(suggestion.id)}
                >
                  {applied ? 'Aplicada a la copia' : 'Aplicar fórmula del modelo'}
                </button>
              </li>
            );
          })}
        </ul>
      ) : null}
    </section>
  );
}
