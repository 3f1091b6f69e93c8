export { newId, toMoney, toQuantity, isAmountText, isIsoDate, inPeriod, isPeriod } from './values';
export { defaultChartOfAccounts, ACCOUNT } from './chart';
export {
  ACCOUNT_NATURE_LABELS,
  ACCOUNT_TYPE_LABELS,
  createProject,
  DEFAULT_PERIOD,
  ENTRY_KIND_LABELS,
  MODES,
  OPERATION_LABELS,
  ruleSetIdFor,
  SEVERITY_LABELS,
} from './project';
export { createDemoProject, DEMO_NOTE } from './demo';
export { validateProject, checkProjectShape, INCOMPATIBLE_PROJECT, MODE_REGIME_MISMATCH } from './validate';
export { computeProject } from './computeProject';
export { discardPlan, discardDocument, discardDocumentLabel, foreignCfdi, foreignCfdiQuestion, DOCUMENT_NOT_FOUND, type DiscardPlan } from './discardDocument';
export { OBSERVATIONS, severityOf, type ObservationCode } from './observations';
export * from './taxes';
export * from './periods';
export * from './capture';
export type {
  Project,
  Mode,
  Regime,
  InventorySystem,
  Valuation,
  Operation,
  OperationType,
  PaymentMethod,
  ManualEntry,
  EntryKind,
  EntryLine,
  SourceDocument,
  DocumentStatus,
  InitialStock,
  BankTransaction,
  StatementSummary,
  StatementColumnRole,
  StatementMapping,
  FixedAsset,
  AssetType,
  Revision,
  ChatMessage,
  ChatRole,
  Proposal,
  ProposalKind,
  ProposalPatch,
  TaxConfig,
  Issue,
  Severity,
  EngineResult,
  JournalEntry,
  TrialBalanceRow,
  InventoryRow,
  IncomeStatement,
  BalanceSheet,
  BankReconciliation,
  Account,
  AccountType,
  AccountNature,
  TaxPaper,
  TaxPaperStatus,
} from './types';
export { suggestMatches, bestMatches, acceptMatches, rejectMatch, reasonText, type MatchSuggestion, type MatchOptions } from './bankMatching';
export { createFromMovement, movementDraft, baseForTotal, BANK_FEE_ACCOUNT, INTEREST_ACCOUNT, type MovementOperationKind } from './bankOperations';
