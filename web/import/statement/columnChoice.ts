import type { Project, StatementColumnRole, StatementMapping } from '../../engine';
import { headerSignature } from './headers';
import { bankTransactionOf, freshLines, statementSummary } from './movements';
import { readStatementGrid, type ColumnChoice, type StatementGrid, type StatementReading } from './readStatement';
import { countOf } from '../../shared/plural';

// The user's own assignment of a statement's columns: checked, previewed, applied to the
// document's movements and remembered for files with the same header.

export const NEEDS_DATE = 'Asigna una columna de Fecha.';
export const NEEDS_AMOUNT = 'Asigna una columna de Importe, o de Cargo o Abono.';
export const ONE_EACH = 'Cada tipo de columna, salvo Descripción y Referencia, se asigna una sola vez.';
export const DOCUMENT_GONE = 'El documento ya no está en el proyecto.';

const SINGLE: readonly StatementColumnRole[] = ['date', 'amount', 'charge', 'credit', 'sign', 'balance'];

/** Why a choice cannot read movements, or null when it can. */
export function choiceRefusal(roles: readonly StatementColumnRole[]): string | null {
  if (!roles.includes('date')) return NEEDS_DATE;
  if (!roles.some((role) => role === 'amount' || role === 'charge' || role === 'credit')) return NEEDS_AMOUNT;
  if (SINGLE.some((role) => roles.filter((candidate) => candidate === role).length > 1)) return ONE_EACH;
  return null;
}

/** What the statement gives under the choice, for the live preview. */
export function previewChoice(grid: StatementGrid, period: string, choice: ColumnChoice): StatementReading {
  return readStatementGrid(grid, period, [], choice);
}

export interface AppliedChoice {
  project: Project;
  added: number;
  present: number;
  reading: StatementReading;
}

/**
 * The project with the document's movements read again under the user's choice: its movements
 * not yet matched are replaced, the matched ones stay and count as already present, and
 * movements other statements brought are not added twice. With `remember`, the choice is kept
 * in the project for files whose header row is the same.
 */
export function applyColumnChoice(project: Project, documentId: string, grid: StatementGrid, choice: ColumnChoice, remember: boolean): AppliedChoice {
  const refused = choiceRefusal(choice.roles);
  if (refused) throw new Error(refused);
  const document = project.documents.find((candidate) => candidate.id === documentId);
  if (!document) throw new Error(DOCUMENT_GONE);
  const reading = previewChoice(grid, project.period, choice);
  const kept = project.bankTransactions.filter((movement) => movement.sourceId !== documentId || (typeof movement.matchedOperationId === 'string' && movement.matchedOperationId !== ''));
  const { fresh, present } = freshLines(kept, reading.lines);
  const summary = { ...statementSummary(reading), needsMapping: false };
  const note = `Columnas asignadas: ${countOf(fresh.length, 'movimiento agregado', 'movimientos agregados')}; ${present} ${present === 1 ? 'ya estaba' : 'ya estaban'} en el proyecto.`;
  let statementMappings = project.statementMappings;
  if (remember && choice.headerRow >= 0 && choice.headerRow < grid.rows.length) {
    const header = headerSignature(grid.rows[choice.headerRow]);
    const mapping: StatementMapping = { header, roles: [...choice.roles] };
    statementMappings = [...(project.statementMappings ?? []).filter((known) => known.header !== header), mapping];
  }
  const next: Project = {
    ...project,
    documents: project.documents.map((candidate) => (candidate.id === documentId ? { ...candidate, statement: summary, reviewNotes: [...(candidate.reviewNotes ?? []), note] } : candidate)),
    bankTransactions: [...kept, ...fresh.map((line) => bankTransactionOf(line, documentId))],
  };
  if (statementMappings !== undefined) next.statementMappings = statementMappings;
  return { project: next, added: fresh.length, present, reading };
}
