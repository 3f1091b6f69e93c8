import type { Project } from '../types';

/** Freezes a record and everything inside it, so a test fails if a function writes to its input. */
export function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const member of Object.values(value)) deepFreeze(member);
  }
  return value;
}

export function blankProject(): Project {
  return {
    schemaVersion: 1,
    id: 'proyecto-1',
    name: 'Mi práctica contable',
    mode: 'student',
    period: '2026-01',
    rfc: '',
    regime: 'school',
    inventorySystem: 'perpetual',
    valuation: 'fifo',
    currency: 'MXN',
    jurisdiction: 'MX',
    ruleSetId: 'mx-2026-v1',
    accounts: [],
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
    },
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
  };
}
