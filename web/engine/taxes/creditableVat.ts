import { Decimal } from '../../shared/decimal';
import { toCents } from '../decimals';
import type { Operation } from '../types';
import { amountOf } from './amounts';
import { needsDeductibility } from './incomeAndDeductions';

export interface CreditableVat {
  /** IVA creditable in the month. */
  creditable: Decimal;
  /** IVA paid that is not creditable: expenses not deductible, and the share of exempt acts. */
  notCreditable: Decimal;
  /** IVA of operations whose deductibility is not decided: neither credited nor written off. */
  undecided: Decimal;
  /** Present only for a month with exempt income. */
  proration?: {
    taxableIncome: Decimal;
    exemptIncome: Decimal;
    factor: Decimal;
    creditableBefore: Decimal;
  };
}

/**
 * The IVA of the month that may be credited (LIVA art. 5). Only IVA on what is deductible
 * for ISR is creditable (fraction I): the IVA of operations confirmed not deductible was
 * charged to their expense and never reached 118.01; the IVA of operations not decided yet
 * sits in 118.01 but stays out of the credit until the user decides. A month with exempt
 * income credits only the share of its taxable acts, 0 % included (fraction V): the
 * month's taxable income over its total income, both as collected, to four decimals.
 *
 * `paidOn118` is the IVA movement of 118.01 over the period; `paidVat` the IVA each posted
 * operation paid, by id.
 */
export function creditableVat(
  paidOn118: Decimal,
  postedOperations: readonly Operation[],
  allOperations: readonly Operation[],
  paidVat: ReadonlyMap<string, Decimal>,
  read: (text: string) => Decimal = amountOf,
): CreditableVat {
  let undecided = new Decimal(0);
  let notDeductible = new Decimal(0);
  let taxableIncome = new Decimal(0);
  let exemptIncome = new Decimal(0);
  let byId: Map<string, Operation> | undefined;
  const originalOf = (op: Operation): Operation | undefined => {
    if (typeof op.relatedOperationId !== 'string') return undefined;
    if (byId === undefined) {
      byId = new Map();
      for (const candidate of allOperations) byId.set(candidate.id, candidate);
    }
    return byId.get(op.relatedOperationId);
  };

  for (const op of postedOperations) {
    const vat = paidVat.get(op.id);
    if (vat !== undefined && needsDeductibility(op)) {
      if (op.taxDeductible === false) notDeductible = notDeductible.plus(vat);
      else if (op.taxDeductible !== true) undecided = undecided.plus(vat);
    }
    const income = collectedIncomeSign(op);
    if (income !== 0) {
      const base = toCents(read(op.amount)).times(income);
      if (op.vatExempt === true || originalOf(op)?.vatExempt === true) exemptIncome = exemptIncome.plus(base);
      else taxableIncome = taxableIncome.plus(base);
    }
  }

  const creditableBefore = paidOn118.minus(undecided);
  const totalIncome = taxableIncome.plus(exemptIncome);
  if (!exemptIncome.gt(0) || !totalIncome.gt(0)) {
    return { creditable: creditableBefore, notCreditable: notDeductible, undecided };
  }
  const factor = Decimal.min(1, Decimal.max(0, taxableIncome.dividedBy(totalIncome))).toDecimalPlaces(4);
  const creditable = toCents(creditableBefore.times(factor));
  return {
    creditable,
    notCreditable: notDeductible.plus(creditableBefore.minus(creditable)),
    undecided,
    proration: { taxableIncome, exemptIncome, factor, creditableBefore },
  };
}

/** IVA follows cash: income counts when it is received, and a refund takes it back. */
function collectedIncomeSign(op: Operation): 1 | -1 | 0 {
  const paid = op.paymentMethod !== 'credit';
  if ((op.type === 'sale' && paid) || op.type === 'collection') return 1;
  if (op.type === 'sale_return' && paid) return -1;
  return 0;
}

/** The factor as the paper writes it: four decimals. */
export function factorText(factor: Decimal): string {
  return factor.toFixed(4);
}
