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

/**
 * IVA effectively collected and paid in the period; opening balances are not movements.
 * `read` reads each line amount; the engine passes its remembered readings, since the
 * same amounts recur on many lines.
 */
export function vatOnCashBasis(entries: readonly JournalEntry[], read: (text: string) => Decimal = amountOf): VatFigures {
  let collected = new Decimal(0);
  let paid = new Decimal(0);
  for (const entry of entries) {
    if (entry.kind === 'opening') continue;
    for (const line of entry.lines) {
      if (line.accountCode === VAT_COLLECTED_ACCOUNT) {
        collected = minus(plus(collected, read(line.credit)), read(line.debit));
      } else if (line.accountCode === VAT_PAID_ACCOUNT) {
        paid = minus(plus(paid, read(line.debit)), read(line.credit));
      }
    }
  }
  return { collected, paid };
}

// Every running figure is already the result of an operation (or the zero it started
// from), so adding or taking away a zero would give back the same value: it is skipped.
function plus(sum: Decimal, value: Decimal): Decimal {
  return value.isZero() ? sum : sum.plus(value);
}

function minus(sum: Decimal, value: Decimal): Decimal {
  return value.isZero() ? sum : sum.minus(value);
}
