import { computeProject } from '../computeProject';
import type { Project, Proposal } from '../types';
import { findMethod } from './methodRule';
import { EMPTY_MESSAGE, HELP_MESSAGE, NOTE_MESSAGE, periodMessage } from './messages';
import { findNote } from './noteRule';
import { normalizeText } from './normalizeText';
import { proposeOperation } from './operationRule';
import { findPeriod } from './periodRule';
import { asksForReview, reviewMessage } from './reviewRule';

/**
 * Turns one typed instruction into one proposal, by fixed rules tried in order; the first
 * that applies decides. Nothing is changed here, and nothing is guessed: whatever a rule
 * cannot read becomes a clarification.
 */
export function interpretMessage(project: Project, text: string): Proposal {
  const normalized = normalizeText(text);
  if (normalized === '') return { kind: 'clarification', message: EMPTY_MESSAGE };

  const period = findPeriod(normalized);
  if (period !== undefined) {
    return { kind: 'period', message: periodMessage(project.period, period), patch: { period } };
  }

  const method = findMethod(normalized);
  if (method) return { kind: 'method', message: method.message, patch: method.patch };

  const note = findNote(text, normalized);
  if (note !== undefined) return { kind: 'note', message: NOTE_MESSAGE, note };

  if (asksForReview(normalized)) {
    return { kind: 'clarification', message: reviewMessage(computeProject(project).issues) };
  }

  return proposeOperation(project, text, normalized) ?? { kind: 'clarification', message: HELP_MESSAGE };
}
