import { computeProject } from '../computeProject';
import type { Project } from '../types';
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

/**
 * Freezes the period once nothing blocking remains. A business or individual project also
 * needs its RFC and a complete tax paper; a classroom practice does not. The closing
 * revision keeps the still-open project and names the rule set in force.
 */
export function closePeriod(project: Project): Project {
  const result = computeProject(project);
  if (result.issues.some(blocksClosing) || project.taxConfig.openingBalancesConfirmed !== true) {
    throw new Error(CLOSING_BLOCKED);
  }
  if (project.mode !== 'student') {
    if (project.rfc.trim() === '') throw new Error(CLOSING_NEEDS_RFC);
    if (result.taxes.status === 'incomplete') throw new Error(CLOSING_NEEDS_TAX_DATA);
  }
  return { ...addRevision(project, closingLabel(project.period, project.ruleSetId)), closed: true };
}

/** Opens the period again for a stated reason, keeping the closed state as a revision. */
export function reopenPeriod(project: Project, reason: string): Project {
  const trimmed = reason.trim();
  // Counted in characters as the user sees them, not UTF-16 units.
  if ([...trimmed].length < MIN_REASON_LENGTH) throw new Error(REOPENING_NEEDS_REASON);
  return { ...addRevision(project, reopeningLabel(trimmed)), closed: false };
}
