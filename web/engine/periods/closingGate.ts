import type { ObservationCode } from '../observations';
import type { Issue, Severity } from '../types';

/** Severities in decreasing weight: errors block closing and the ISR, warnings ask for review, info reminds. */
export const OBSERVATION_SEVERITIES: readonly Severity[] = ['error', 'warning', 'info'];

/**
 * Warnings that block closing as if they were errors: anything still waiting for a
 * confirmation, and a bank account that is not reconciled. The other warnings
 * (opening balances, which closing checks on their own, duplicate sources and
 * contrary balances) and the info reminders do not block.
 */
export const CLOSING_GATE_CODES: ReadonlySet<string> = new Set<ObservationCode>([
  'OPERATION_PENDING',
  'DOCUMENT_PENDING',
  'ENTRY_SOURCE_PENDING',
  'BANK_STATEMENT',
  'BANK_UNMATCHED',
  'BANK_DIFFERENCE',
  'BANK_MATCH_MISMATCH',
]);

/** True when the observation keeps the period from being closed. */
export function blocksClosing(issue: Pick<Issue, 'code' | 'severity'>): boolean {
  return issue.severity === 'error' || CLOSING_GATE_CODES.has(issue.code);
}
