import { cloneJson } from './records';
import { MODES } from './project';
import type { Project } from './types';
import { isPeriod } from './values';

export const INCOMPATIBLE_PROJECT =
  'El archivo no es un proyecto Ledgora compatible. Conserva el original y revisa su formato.';
export const MODE_REGIME_MISMATCH =
  'La modalidad y el régimen del archivo no coinciden con una combinación admitida por Ledgora.';

type Fields = Record<string, unknown>;

const ACCOUNT_TYPES = ['asset', 'liability', 'equity', 'income', 'cost', 'expense'];
const NATURES = ['debit', 'credit'];
const OPERATION_TYPES = [
  'purchase',
  'sale',
  'collection',
  'payment',
  'purchase_return',
  'sale_return',
  'expense',
  'contribution',
  'adjustment',
];
const PAYMENT_METHODS = ['cash', 'bank', 'credit'];
const ENTRY_KINDS = ['opening', 'income', 'expense', 'diary', 'adjustment'];
const DOCUMENT_STATUSES = ['pending', 'confirmed', 'duplicate'];
const ASSET_TYPES = ['depreciation', 'amortization'];
const ROLES = ['user', 'assistant'];
const PROPOSAL_KINDS = ['period', 'method', 'operation', 'note', 'clarification'];
const INVENTORY_SYSTEMS = ['analytical', 'perpetual'];
const VALUATIONS = ['fifo', 'average'];
const PATCH_KEYS = new Set(['period', 'inventorySystem', 'valuation']);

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
  if (
    !isRecord(value) ||
    value.schemaVersion !== 1 ||
    !isOneOf(value.mode, Object.keys(MODES)) ||
    value.jurisdiction !== 'MX' ||
    value.currency !== 'MXN'
  ) {
    throw new Error(INCOMPATIBLE_PROJECT);
  }
  if (value.regime !== MODES[value.mode as keyof typeof MODES].regime) throw new Error(MODE_REGIME_MISMATCH);
  if (!isCompatible(value)) throw new Error(INCOMPATIBLE_PROJECT);
  return cloneJson(value) as unknown as Project;
}

function isCompatible(project: Fields): boolean {
  const header =
    strings(project, 'id', 'name', 'period', 'rfc', 'ruleSetId', 'createdAt', 'updatedAt') &&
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
    list('inventoryInitial').every((item) => isRecord(item) && strings(item, 'id', 'productId', 'date', 'quantity', 'unitCost')) &&
    list('bankTransactions').every((item) => isRecord(item) && strings(item, 'id', 'date', 'description', 'amount')) &&
    list('assets').every(isAsset) &&
    list('revisions').every((item) => isRecord(item) && strings(item, 'id', 'at', 'label', 'snapshot')) &&
    list('chat').every(isChatMessage) &&
    list('notes').every((note) => typeof note === 'string')
  );
}

function isTaxConfig(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, 'coefficient', 'previousIsr', 'priorTaxableIncome', 'priorDeductions', 'priorRetentions', 'finalInventory') &&
    typeof value.openingBalancesConfirmed === 'boolean'
  );
}

function isAccount(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, 'code', 'name', 'type', 'nature') &&
    isOneOf(value.type, ACCOUNT_TYPES) &&
    isOneOf(value.nature, NATURES)
  );
}

function isOperation(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, 'id', 'date', 'type', 'description', 'amount', 'vatRate', 'paymentMethod') &&
    isOneOf(value.type, OPERATION_TYPES) &&
    isOneOf(value.paymentMethod, PAYMENT_METHODS) &&
    isStringList(value.sourceIds) &&
    typeof value.confirmed === 'boolean' &&
    optionalStrings(
      value,
      'accountCode',
      'counterpartyCode',
      'productId',
      'quantity',
      'unitCost',
      'relatedOperationId',
      'invoiceId',
      'openingOutstandingBase',
    ) &&
    optionalBooleans(value, 'taxDeductible', 'referenceOnly')
  );
}

function isManualEntry(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, 'id', 'date', 'concept', 'kind') &&
    isOneOf(value.kind, ENTRY_KINDS) &&
    Array.isArray(value.lines) &&
    isStringList(value.sourceIds) &&
    value.lines.every((line) => isRecord(line) && strings(line, 'id', 'accountCode', 'debit', 'credit'))
  );
}

function isDocument(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, 'id', 'name', 'mime', 'hash', 'importedAt', 'status') &&
    isOneOf(value.status, DOCUMENT_STATUSES) &&
    optionalStrings(value, 'contentBase64')
  );
}

function isAsset(value: unknown): boolean {
  return (
    isRecord(value) &&
    strings(value, 'id', 'name', 'type', 'cost', 'residual', 'startDate', 'accountCode', 'expenseAccountCode') &&
    isOneOf(value.type, ASSET_TYPES) &&
    typeof value.usefulLifeMonths === 'number'
  );
}

function isChatMessage(value: unknown): boolean {
  if (!isRecord(value) || !strings(value, 'id', 'role', 'text', 'at') || !isOneOf(value.role, ROLES)) return false;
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

function isOneOf(value: unknown, allowed: readonly string[]): boolean {
  return typeof value === 'string' && allowed.includes(value);
}

function strings(record: Fields, ...names: string[]): boolean {
  return names.every((name) => typeof record[name] === 'string');
}

function optionalStrings(record: Fields, ...names: string[]): boolean {
  return names.every((name) => record[name] === undefined || typeof record[name] === 'string');
}

function optionalBooleans(record: Fields, ...names: string[]): boolean {
  return names.every((name) => record[name] === undefined || typeof record[name] === 'boolean');
}

function isStringList(value: unknown): boolean {
  return Array.isArray(value) && value.every((item) => typeof item === 'string');
}
