import { addRevision } from '../periods/revisions';
import { chatLabel } from '../periods/revisionLabels';
import type { Project, Proposal } from '../types';
import { CLOSED_PROJECT_MESSAGE } from './messages';

/**
 * Applies a confirmed chat proposal after keeping a revision "Chat: <kind>". A
 * clarification changes nothing; a closed project accepts nothing.
 */
export function applyProposal(project: Project, proposal: Proposal): Project {
  if (project.closed) throw new Error(CLOSED_PROJECT_MESSAGE);
  if (proposal.kind === 'clarification') return project;

  const revised = addRevision(project, chatLabel(proposal.kind));
  const { patch, operation, note } = proposal;
  // Only the three settings a proposal may carry are copied; the rule set stays as it is.
  return {
    ...revised,
    ...(patch?.period !== undefined ? { period: patch.period } : {}),
    ...(patch?.inventorySystem !== undefined ? { inventorySystem: patch.inventorySystem } : {}),
    ...(patch?.valuation !== undefined ? { valuation: patch.valuation } : {}),
    operations: operation ? [...revised.operations, operation] : revised.operations,
    notes: note !== undefined ? [...revised.notes, note] : revised.notes,
  };
}
