// Suggested grouping codes, shown to the user for confirmation and never applied by themselves.

import { defaultChartOfAccounts } from '../engine/chart';
import type { Account } from '../engine/types';
import { GROUPING_CODES, groupingCode, satCodeOf, searchKey, type GroupingCode } from './groupingCodes';

/**
 * For the default chart's accounts that come without a code. A code is not read from the
 * account's number: 215.01 is "PTU por pagar" for SAT, not our provisions account.
 */
const DEFAULT_CHART_SUGGESTIONS: Readonly<Record<string, string>> = {
  '150.01': '160.01', // Otros activos fijos
  '159.01': '171.08', // Depreciación acumulada de otros activos fijos
  '170.01': '176.01', // Activos intangibles
  '179.01': '183.04', // Amortización acumulada de activos intangibles
  '208.01': '208.01', // IVA trasladado cobrado
  '209.01': '209.01', // IVA trasladado no cobrado
  '215.01': '218.01', // Otros pasivos a corto plazo
  '402.01': '402.01', // Devoluciones, descuentos o bonificaciones sobre ventas y/o servicios a la tasa general
  '502.01': '502.01', // Compras nacionales
  '503.01': '504.25', // Otras cuentas de costos
  '504.01': '503.01', // Devoluciones, descuentos o bonificaciones sobre compras
  '602.01': '602.84', // Otros gastos de venta
  '603.01': '613.08', // Depreciación de otros activos fijos
};

const DEFAULT_NAMES = new Map(defaultChartOfAccounts.map((account) => [account.code, account.name]));
const BY_NAME = new Map<string, GroupingCode>();
for (const entry of GROUPING_CODES) {
  const key = searchKey(entry.description);
  // Subaccounts first: an account is coded at the most specific level SAT offers.
  const known = BY_NAME.get(key);
  if (!known || (known.level === 1 && entry.level === 2)) BY_NAME.set(key, entry);
}

/**
 * A code to propose for an account without one: the prepared one for a default-chart
 * account that still has its default name, otherwise the grouping account with exactly
 * the account's name. Nothing when neither holds.
 */
export function suggestedGroupingCode(account: Account): GroupingCode | undefined {
  const prepared = DEFAULT_CHART_SUGGESTIONS[account.code];
  if (prepared && DEFAULT_NAMES.get(account.code) === account.name) return groupingCode(prepared);
  return BY_NAME.get(searchKey(account.name));
}

/** The accounts that need a code, each with its suggestion when there is one. */
export function accountsWithoutGroupingCode(accounts: readonly Account[]): { account: Account; suggestion?: GroupingCode }[] {
  return accounts
    .filter((account) => satCodeOf(account) === '')
    .map((account) => ({ account, suggestion: suggestedGroupingCode(account) }));
}

/** A new chart with `satCode` set on the account `code`; every other account is left as it was. */
export function withGroupingCode(accounts: readonly Account[], code: string, satCode: string): Account[] {
  if (!groupingCode(satCode)) throw new Error('Elige un código del catálogo del SAT.');
  return accounts.map((account) => (account.code === code ? { ...account, satCode: groupingCode(satCode)!.code } : account));
}
