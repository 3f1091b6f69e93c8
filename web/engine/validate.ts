import { cloneJson } from './records';
import { MODES } from './project';
import type { Project } from './types';
import { isPeriod } from './values';

export const INCOMPATIBLE_PROJECT =
  'El archivo no es un proyecto Ledgora compatible. Conserva el original y revisa su formato.';
export const MODE_REGIME_MISMATCH =
  'La modalidad y el régimen del archivo no coinciden con una combinación admitida por Ledgora.';

type Fields = Record<string, unknown>;

const ACCOUNT_TYPES: ReadonlySet<string> = new Set(['asset', 'liability', 'equity', 'income', 'cost', 'expense']);
const NATURES: ReadonlySet<string> = new Set(['debit', 'credit']);
const OPERATION_TYPES: ReadonlySet<string> = new Set([
  'purchase',
  'sale',
  'collection',
  'payment',
  'purchase_return',
  'sale_return',
  'expense',
  'contribution',
  'adjustment',
]);
const PAYMENT_METHODS: ReadonlySet<string> = new Set(['cash', 'bank', 'credit']);
const ENTRY_KINDS: ReadonlySet<string> = new Set(['opening', 'income', 'expense', 'diary', 'adjustment']);
const DOCUMENT_STATUSES: ReadonlySet<string> = new Set(['pending', 'confirmed', 'duplicate']);
const ASSET_TYPES: ReadonlySet<string> = new Set(['depreciation', 'amortization']);
const ROLES: ReadonlySet<string> = new Set(['user', 'assistant']);
const PROPOSAL_KINDS: ReadonlySet<string> = new Set(['period', 'method', 'operation', 'note', 'clarification']);
const INVENTORY_SYSTEMS: ReadonlySet<string> = new Set(['analytical', 'perpetual']);
const VALUATIONS: ReadonlySet<string> = new Set(['fifo', 'average']);
const PATCH_KEYS = new Set(['period', 'inventorySystem', 'valuation']);
const MODE_NAMES: ReadonlySet<string> = new Set(Object.keys(MODES));

// Members that must be texts (or, for the optional ones, absent or of the given kind).
const PROJECT_TEXTS = ['id', 'name', 'period', 'rfc', 'ruleSetId', 'createdAt', 'updatedAt'];
const STOCK_TEXTS = ['id', 'productId', 'date', 'quantity', 'unitCost'];
const REVISION_TEXTS = ['id', 'at', 'label', 'snapshot'];
const TAX_TEXTS = [
  'coefficient',
  'previousIsr',
  'priorTaxableIncome',
  'priorDeductions',
  'priorRetentions',
  'finalInventory',
];
const ACCOUNT_TEXTS = ['code', 'name', 'type', 'nature'];
const ENTRY_TEXTS = ['id', 'date', 'concept', 'kind'];
const LINE_TEXTS = ['id', 'accountCode', 'debit', 'credit'];
const DOCUMENT_TEXTS = ['id', 'name', 'mime', 'hash', 'importedAt', 'status'];
const DOCUMENT_OPTIONAL_TEXTS = ['contentBase64', 'issuerRfc', 'recipientRfc'];
const ASSET_TEXTS = ['id', 'name', 'type', 'cost', 'residual', 'startDate', 'accountCode', 'expenseAccountCode'];
const CHAT_TEXTS = ['id', 'role', 'text', 'at'];

const LISTS = [
  'accounts',
  'documents',
  'operations',
  'manualEntries',
  'inventoryInitial',
  'bankTransactions',
  'assets',
  'chat',
  'revisions',
  'notes',
] as const;

/**
 * Accepts any parsed JSON value and returns a deep copy of it when it is a
 * compatible project, unknown fields included; otherwise raises an error with the
 * message the user sees. Nothing is repaired or defaulted: the record passes whole
 * or is refused whole, and the value given is never changed.
 */
export function validateProject(value: unknown): Project {
  return cloneJson(checkProjectShape(value));
}

/**
 * The check of validateProject without the copy, for a caller that owns a freshly
 * parsed value and will not share it: the same value comes back, typed as a project,
 * or the same error is raised.
 */
export function checkProjectShape(value: unknown): Project {
  if (
    !isRecord(value) ||
    value.schemaVersion !== 1 ||
    !isOneOf(value.mode, MODE_NAMES) ||
    value.jurisdiction !== 'MX' ||
    value.currency !== 'MXN'
  ) {
    throw new Error(INCOMPATIBLE_PROJECT);
  }
  if (value.regime !== MODES[value.mode as keyof typeof MODES].regime) throw new Error(MODE_REGIME_MISMATCH);
  if (!isCompatible(value)) throw new Error(INCOMPATIBLE_PROJECT);
  return value as unknown as Project;
}

function isCompatible(project: Fields): boolean {
  const header =
    strings(project, PROJECT_TEXTS) &&
    isPeriod(project.period) &&
    isOneOf(project.inventorySystem, INVENTORY_SYSTEMS) &&
    isOneOf(project.valuation, VALUATIONS) &&
    typeof project.closed === 'boolean' &&
    LISTS.every((name) => Array.isArray(project[name])) &&
    isTaxConfig(project.taxConfig);
  if (!header) return false;
  const list = (name: (typeof LISTS)[number]): unknown[] => project[name] as unknown[];
  return (
    list('accounts').every(isAccount) &&
    list('operations').every(isOperation) &&
    list('manualEntries').every(isManualEntry) &&
    list('documents').every(isDocument) &&
    list('inventoryInitial').every((item) => isRecord(item) && strings(item, STOCK_TEXTS)) &&
    list('bankTransactions').every(isBankTransaction) &&
    list('assets').every(isAsset) &&
    list('revisions').every((item) => isRecord(item) && strings(item, REVISION_TEXTS)) &&
    list('chat').every(isChatMessage) &&
    list('notes').every((note) => typeof note === 'string') &&
    (project.statementMappings === undefined || (Array.isArray(project.statementMappings) && project.statementMappings.every(isStatementMapping)))
  );
}

function isTaxConfig(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, TAX_TEXTS) &&
    typeof value.openingBalancesConfirmed === 'boolean'
  );
}

function isAccount(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, ACCOUNT_TEXTS) &&
    isOneOf(value.type, ACCOUNT_TYPES) &&
    isOneOf(value.nature, NATURES)
  );
}

// Operations and bank movements come by the ten thousand, so their members are named
// one by one: a fixed member read is much cheaper than one looked up through a list.
function isOperation(value: unknown): boolean {
  if (!isRecord(value)) return false;
  return (
    typeof value.id === 'string' &&
    typeof value.date === 'string' &&
    isOneOf(value.type, OPERATION_TYPES) &&
    typeof value.description === 'string' &&
    typeof value.amount === 'string' &&
    typeof value.vatRate === 'string' &&
    isOneOf(value.paymentMethod, PAYMENT_METHODS) &&
    isStringList(value.sourceIds) &&
    typeof value.confirmed === 'boolean' &&
    isOptionalText(value.accountCode) &&
    isOptionalText(value.counterpartyCode) &&
    isOptionalText(value.productId) &&
    isOptionalText(value.quantity) &&
    isOptionalText(value.unitCost) &&
    isOptionalText(value.relatedOperationId) &&
    isOptionalText(value.invoiceId) &&
    isOptionalText(value.openingOutstandingBase) &&
    isOptionalFlag(value.taxDeductible) &&
    isOptionalFlag(value.referenceOnly) &&
    isOptionalFlag(value.vatExempt)
  );
}

function isBankTransaction(value: unknown): boolean {
  return (
    isRecord(value) &&
    typeof value.id === 'string' &&
    typeof value.date === 'string' &&
    typeof value.description === 'string' &&
    typeof value.amount === 'string' &&
    isOptionalText(value.balance) &&
    isOptionalText(value.reference) &&
    (value.rejectedOperationIds === undefined || isStringList(value.rejectedOperationIds))
  );
}

function isOptionalText(value: unknown): boolean {
  return value === undefined || typeof value === 'string';
}

function isOptionalFlag(value: unknown): boolean {
  return value === undefined || typeof value === 'boolean';
}

function isManualEntry(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, ENTRY_TEXTS) &&
    isOneOf(value.kind, ENTRY_KINDS) &&
    Array.isArray(value.lines) &&
    isStringList(value.sourceIds) &&
    value.lines.every((line) => isRecord(line) && strings(line, LINE_TEXTS))
  );
}

function isDocument(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, DOCUMENT_TEXTS) &&
    isOneOf(value.status, DOCUMENT_STATUSES) &&
    optionalStrings(value, DOCUMENT_OPTIONAL_TEXTS) &&
    (value.statement === undefined || isStatementSummary(value.statement))
  );
}

const COLUMN_ROLES: ReadonlySet<string> = new Set(['date', 'description', 'reference', 'charge', 'credit', 'amount', 'sign', 'balance', 'ignore']);

function isStatementMapping(value: unknown): boolean {
  return isRecord(value) && typeof value.header === 'string' && Array.isArray(value.roles) && value.roles.every((role) => isOneOf(role, COLUMN_ROLES));
}

function isStatementSummary(value: unknown): boolean {
  return (
    isRecord(value) &&
    typeof value.lineCount === 'number' &&
    typeof value.needsMapping === 'boolean' &&
    optionalStrings(value, ['openingBalance', 'closingBalance', 'firstDate', 'lastDate'])
  );
}

function isAsset(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, ASSET_TEXTS) &&
    isOneOf(value.type, ASSET_TYPES) &&
    typeof value.usefulLifeMonths === 'number'
  );
}

function isChatMessage(value: unknown): boolean {
  if (!isRecord(value) || !strings(value, CHAT_TEXTS) || !isOneOf(value.role, ROLES)) return false;
  if (!('proposal' in value)) return true;
  const proposal = value.proposal;
  return (
    isRecord(proposal) &&
    isOneOf(proposal.kind, PROPOSAL_KINDS) &&
    typeof proposal.message === 'string' &&
    (!('operation' in proposal) || isOperation(proposal.operation)) &&
    (!('note' in proposal) || typeof proposal.note === 'string') &&
    (!('patch' in proposal) || isPatch(proposal.patch))
  );
}

function isPatch(value: unknown): boolean {
  return (
    isRecord(value) &&
    Object.keys(value).every((key) => PATCH_KEYS.has(key)) &&
    (!('period' in value) || (typeof value.period === 'string' && isPeriod(value.period))) &&
    (!('inventorySystem' in value) || isOneOf(value.inventorySystem, INVENTORY_SYSTEMS)) &&
    (!('valuation' in value) || isOneOf(value.valuation, VALUATIONS))
  );
}

function isRecord(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isOneOf(value: unknown, allowed: ReadonlySet<string>): boolean {
  return typeof value === 'string' && allowed.has(value);
}

function strings(record: Fields, names: readonly string[]): boolean {
  for (const name of names) if (typeof record[name] !== 'string') return false;
  return true;
}

function optionalStrings(record: Fields, names: readonly string[]): boolean {
  for (const name of names) if (record[name] !== undefined && typeof record[name] !== 'string') return false;
  return true;
}

function isStringList(value: unknown): boolean {
  return Array.isArray(value) && value.every((item) => typeof item === 'string');
}
