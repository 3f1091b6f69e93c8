import { Decimal } from '../../shared/decimal';
import type { Mode, Operation } from '../types';
import { amountOf } from './amounts';

export interface IncomeAndDeductions {
  revenue: Decimal;
  deductions: Decimal;
}

/**
 * Income and deductions of the period for ISR, each operation counted by its base as
 * captured. A company accrues its sales; an individual (and a practice) counts income when
 * it is received. Deductions are always on a cash basis and only for operations confirmed
 * deductible.
 */
export function incomeAndDeductions(mode: Mode, postedOperations: readonly Operation[]): IncomeAndDeductions {
  let revenue = new Decimal(0);
  let deductions = new Decimal(0);
  for (const operation of postedOperations) {
    const base = amountOf(operation.amount);
    const paid = operation.paymentMethod !== 'credit';
    revenue = revenue.plus(base.times(revenueSign(mode, operation.type, paid)));
    if (operation.taxDeductible === true) {
      deductions = deductions.plus(base.times(deductionSign(operation.type, paid)));
    }
  }
  return { revenue, deductions };
}

function revenueSign(mode: Mode, type: Operation['type'], paid: boolean): number {
  if (mode === 'business') {
    if (type === 'sale') return 1;
    if (type === 'sale_return') return -1;
    return 0;
  }
  if ((type === 'sale' && paid) || type === 'collection') return 1;
  if (type === 'sale_return' && paid) return -1;
  return 0;
}

function deductionSign(type: Operation['type'], paid: boolean): number {
  if (((type === 'purchase' || type === 'expense') && paid) || type === 'payment') return 1;
  if (type === 'purchase_return' && paid) return -1;
  return 0;
}

/** Operations whose deductibility the paper needs to know. */
export function needsDeductibility(operation: Operation): boolean {
  return (
    operation.type === 'purchase' ||
    operation.type === 'expense' ||
    operation.type === 'payment' ||
    operation.type === 'purchase_return'
  );
}
