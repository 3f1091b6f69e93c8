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
 * deductible. `read` reads each base; the engine passes its remembered readings.
 */
export function incomeAndDeductions(
  mode: Mode,
  postedOperations: readonly Operation[],
  read: (text: string) => Decimal = amountOf,
): IncomeAndDeductions {
  let revenue = new Decimal(0);
  let deductions = new Decimal(0);
  const signed = signedBases();
  for (const operation of postedOperations) {
    const base = read(operation.amount);
    const paid = operation.paymentMethod !== 'credit';
    // A sign of zero would add a zero, which leaves the sum as it is.
    const revenueWay = revenueSign(mode, operation.type, paid);
    if (revenueWay !== 0) revenue = revenue.plus(signed(base, revenueWay));
    if (operation.taxDeductible === true) {
      const deductionWay = deductionSign(operation.type, paid);
      if (deductionWay !== 0) deductions = deductions.plus(signed(base, deductionWay));
    }
  }
  return { revenue, deductions };
}

/**
 * base × sign, remembered per base: the same bases recur, and the product (which,
 * like every operation, is rounded to the working precision) is the same each time.
 */
function signedBases(): (base: Decimal, sign: 1 | -1) => Decimal {
  const positive = new Map<Decimal, Decimal>();
  const negative = new Map<Decimal, Decimal>();
  return (base, sign) => {
    const known = sign === 1 ? positive : negative;
    let value = known.get(base);
    if (value === undefined) {
      value = base.times(sign);
      known.set(base, value);
    }
    return value;
  };
}

function revenueSign(mode: Mode, type: Operation['type'], paid: boolean): 1 | -1 | 0 {
  if (mode === 'business') {
    if (type === 'sale') return 1;
    if (type === 'sale_return') return -1;
    return 0;
  }
  if ((type === 'sale' && paid) || type === 'collection') return 1;
  if (type === 'sale_return' && paid) return -1;
  return 0;
}

function deductionSign(type: Operation['type'], paid: boolean): 1 | -1 | 0 {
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
