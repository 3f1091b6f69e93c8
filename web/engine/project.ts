import { defaultChartOfAccounts } from './chart';
import type { AccountNature, AccountType, EntryKind, Mode, OperationType, Project, Regime, Severity } from './types';
import { newId } from './values';

export const DEFAULT_PERIOD = '2026-01';

/** What each mode fixes: its fiscal regime and the name of a project left unnamed. */
export const MODES: Readonly<Record<Mode, { regime: Regime; defaultName: string }>> = {
  student: { regime: 'school', defaultName: 'Mi práctica contable' },
  business: { regime: '601', defaultName: 'Mi empresa comercial' },
  individual: { regime: '612', defaultName: 'Mi actividad profesional' },
};

/** The names shown to the user for each type of operation. */
export const OPERATION_LABELS: Readonly<Record<OperationType, string>> = {
  purchase: 'Compra',
  sale: 'Venta',
  collection: 'Cobro de factura',
  payment: 'Pago a proveedor',
  purchase_return: 'Devolución de compra',
  sale_return: 'Devolución de venta',
  expense: 'Gasto',
  contribution: 'Aportación de capital',
  adjustment: 'Ajuste manual',
};

/** The names of the account types, as the catalogue and the trial balance show them. */
export const ACCOUNT_TYPE_LABELS: Readonly<Record<AccountType, string>> = {
  asset: 'Activo',
  liability: 'Pasivo',
  equity: 'Capital',
  income: 'Ingreso',
  cost: 'Costo',
  expense: 'Gasto',
};

export const ACCOUNT_NATURE_LABELS: Readonly<Record<AccountNature, string>> = {
  debit: 'Deudora',
  credit: 'Acreedora',
};

/** The kind of póliza each entry is. */
export const ENTRY_KIND_LABELS: Readonly<Record<EntryKind, string>> = {
  opening: 'Apertura',
  income: 'Ingreso',
  expense: 'Egreso',
  diary: 'Diario',
  adjustment: 'Ajuste',
};

/** How an observation's weight reads: what must be resolved, what deserves a look, what is a reminder. */
export const SEVERITY_LABELS: Readonly<Record<Severity, string>> = {
  error: 'Por resolver',
  warning: 'Observación',
  info: 'Información',
};

/** The rule set of the tax papers for the year of a period ("mx-2026-v1"). */
export function ruleSetIdFor(period: string): string {
  return `mx-${period.slice(0, 4)}-v1`;
}

export function createProject(mode: Mode, name?: string, period?: string): Project {
  const now = new Date().toISOString();
  const trimmed = typeof name === 'string' ? name.trim() : '';
  return {
    schemaVersion: 1,
    id: newId(),
    name: trimmed === '' ? MODES[mode].defaultName : trimmed,
    mode,
    period: period ? period : DEFAULT_PERIOD,
    rfc: '',
    regime: MODES[mode].regime,
    inventorySystem: 'perpetual',
    valuation: 'fifo',
    currency: 'MXN',
    jurisdiction: 'MX',
    ruleSetId: 'mx-2026-v1',
    accounts: defaultChartOfAccounts.map((account) => ({ ...account })),
    documents: [],
    operations: [],
    manualEntries: [],
    inventoryInitial: [],
    bankTransactions: [],
    assets: [],
    chat: [],
    revisions: [],
    notes: [],
    closed: false,
    taxConfig: {
      coefficient: '',
      previousIsr: '',
      priorTaxableIncome: '',
      priorDeductions: '',
      priorRetentions: '',
      openingBalancesConfirmed: false,
      finalInventory: '',
      priorPeriodConfirmed: false,
      vatRetentions: '',
      retentionsConfirmed: false,
    },
    createdAt: now,
    updatedAt: now,
  };
}
