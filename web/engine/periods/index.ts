// Observations that keep a period open, closing and reopening, and the revision history.
export { OBSERVATION_SEVERITIES, CLOSING_GATE_CODES, blocksClosing } from './closingGate';
export {
  CLOSING_BLOCKED,
  CLOSING_NEEDS_RFC,
  CLOSING_NEEDS_TAX_DATA,
  REOPENING_NEEDS_REASON,
  closePeriod,
  closingBlockers,
  reopenPeriod,
  type ClosingBlocker,
  type ClosingPlace,
} from './closing';
export {
  REVISION_LABELS,
  chatLabel,
  closingLabel,
  recoveryLabel,
  registerOperationLabel,
  reopeningLabel,
} from './revisionLabels';
export { REVISION_LIMIT, REVISION_NOT_FOUND, addRevision, restoreRevision, revisionSnapshot } from './revisions';
