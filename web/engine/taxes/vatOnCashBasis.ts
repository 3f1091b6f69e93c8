import { Decimal } from '../../shared/decimal';
import type { JournalEntry } from '../types';
import { amountOf } from './amounts';

// IVA of on-account operations waits in 209.01 and 119.01 until it is collected or paid,
// so the effective accounts alone give the cash-basis figures.
const VAT_COLLECTED_ACCOUNT = '208.01';
const VAT_PAID_ACCOUNT = '118.01';

export interface VatFigures {
  collected: Decimal;
  paid: Decimal;
}

/** IVA effectively collected and paid in the period; opening balances are not movements. */
export function vatOnCashBasis(entries: readonly JournalEntry[]): VatFigures {
  let collected = new Decimal(0);
  let paid = new Decimal(0);
  for (const entry of entries) {
    if (entry.kind === 'opening') continue;
    for (const line of entry.lines) {
      if (line.accountCode === VAT_COLLECTED_ACCOUNT) {
        collected = collected.plus(amountOf(line.credit)).minus(amountOf(line.debit));
      } else if (line.accountCode === VAT_PAID_ACCOUNT) {
        paid = paid.plus(amountOf(line.debit)).minus(amountOf(line.credit));
      }
    }
  }
  return { collected, paid };
}
