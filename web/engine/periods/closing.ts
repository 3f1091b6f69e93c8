import { computeProject } from '../computeProject';
import type { EngineResult, Issue, Project } from '../types';
import { blocksClosing } from './closingGate';
import { closingLabel, reopeningLabel } from './revisionLabels';
import { addRevision } from './revisions';

export const CLOSING_BLOCKED =
  'Resolver incidencias, documentos/operaciones pendientes y conciliación; confirmar saldos iniciales antes de cerrar.';
export const CLOSING_NEEDS_RFC = 'Capturar y confirmar el RFC antes de cerrar el proyecto profesional.';
export const CLOSING_NEEDS_TAX_DATA =
  'Completar los datos del papel de trabajo fiscal antes de cerrar este proyecto profesional.';
export const REOPENING_NEEDS_REASON = 'Indicar el motivo de la reapertura.';

const MIN_REASON_LENGTH = 5;

/** Where the user resolves what keeps the period open. */
export type ClosingPlace =
  | { kind: 'operation'; operationId: string }
  | { kind: 'document'; documentId: string }
  | { kind: 'entry'; entryId: string }
  | { kind: 'bank' }
  | { kind: 'opening' }
  | { kind: 'rfc' }
  | { kind: 'taxData' }
  /** An observation with no better place: its card among the result's issues, by position. */
  | { kind: 'observation'; index: number };

export interface ClosingBlocker {
  title: string;
  detail: string;
  place: ClosingPlace;
}

const BANK_CODES = new Set(['BANK_STATEMENT', 'BANK_UNMATCHED', 'BANK_DIFFERENCE']);

function placeOf(issue: Issue, index: number, project: Project): ClosingPlace {
  if (issue.operationId !== undefined && project.operations.some((operation) => operation.id === issue.operationId)) {
    return { kind: 'operation', operationId: issue.operationId };
  }
  if (issue.sourceId !== undefined && project.documents.some((document) => document.id === issue.sourceId)) {
    return { kind: 'document', documentId: issue.sourceId };
  }
  if (issue.location !== undefined && project.manualEntries.some((entry) => entry.id === issue.location)) {
    return { kind: 'entry', entryId: issue.location };
  }
  if (BANK_CODES.has(issue.code)) return { kind: 'bank' };
  return { kind: 'observation', index };
}

/**
 * Everything that keeps the period from being closed, each with the place where it is resolved,
 * in the order the checks of the closing meet them: the blocking observations, the opening, and
 * for a business or an individual the RFC and the tax paper. Empty when the period can close.
 */
export function closingBlockers(project: Project, result: EngineResult = computeProject(project)): ClosingBlocker[] {
  const blockers: ClosingBlocker[] = [];
  result.issues.forEach((issue, index) => {
    if (blocksClosing(issue)) blockers.push({ title: issue.title, detail: issue.detail, place: placeOf(issue, index, project) });
  });
  if (project.taxConfig.openingBalancesConfirmed !== true) {
    blockers.push({ title: 'Saldos iniciales sin confirmar', detail: 'Confirma la apertura, aunque la entidad inicie sin saldos.', place: { kind: 'opening' } });
  }
  if (project.mode !== 'student') {
    if (project.rfc.trim() === '') blockers.push({ title: 'RFC sin capturar', detail: CLOSING_NEEDS_RFC, place: { kind: 'rfc' } });
    if (result.taxes.status === 'incomplete') {
      blockers.push({ title: 'Papel de trabajo fiscal incompleto', detail: CLOSING_NEEDS_TAX_DATA, place: { kind: 'taxData' } });
    }
  }
  return blockers;
}

/**
 * Freezes the period once nothing blocking remains. A business or individual project also
 * needs its RFC and a complete tax paper; a classroom practice does not. The closing
 * revision keeps the still-open project and names the rule set in force.
 */
export function closePeriod(project: Project): Project {
  const kinds = new Set(closingBlockers(project).map((blocker) => blocker.place.kind));
  const needsOnlyData = [...kinds].every((kind) => kind === 'rfc' || kind === 'taxData');
  if (!needsOnlyData) throw new Error(CLOSING_BLOCKED);
  if (kinds.has('rfc')) throw new Error(CLOSING_NEEDS_RFC);
  if (kinds.has('taxData')) throw new Error(CLOSING_NEEDS_TAX_DATA);
  return { ...addRevision(project, closingLabel(project.period, project.ruleSetId)), closed: true };
}

/** Opens the period again for a stated reason, keeping the closed state as a revision. */
export function reopenPeriod(project: Project, reason: string): Project {
  const trimmed = reason.trim();
  // Counted in characters as the user sees them, not UTF-16 units.
  if ([...trimmed].length < MIN_REASON_LENGTH) throw new Error(REOPENING_NEEDS_REASON);
  return { ...addRevision(project, reopeningLabel(trimmed)), closed: false };
}
