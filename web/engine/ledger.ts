import type { Decimal } from '../shared/decimal';
import { ACCOUNT } from './chart';
import { ZERO } from './decimals';
import type { JournalEntry } from './types';

/** The parsed amounts of one entry line. */
export interface LineAmount {
  debit: Decimal;
  credit: Decimal;
}

export interface AccountTotals {
  openingDebit: Decimal;
  openingCredit: Decimal;
  debit: Decimal;
  credit: Decimal;
}

/** a + b, without building a new value when a is zero. */
function add(a: Decimal, b: Decimal): Decimal {
  return a.isZero() ? b : a.plus(b);
}

/** Running per-account sums of the posted entries, kept as entries post. */
export class Ledger {
  private readonly totals = new Map<string, AccountTotals>();
  private readonly bankByOperation = new Map<string, Decimal>();

  post(entry: JournalEntry, amounts: readonly LineAmount[]): void {
    const opening = entry.kind === 'opening';
    let bank: Decimal | undefined;
    for (let i = 0; i < amounts.length; i++) {
      const code = entry.lines[i].accountCode;
      const { debit, credit } = amounts[i];
      let totals = this.totals.get(code);
      if (!totals) {
        totals = { openingDebit: ZERO, openingCredit: ZERO, debit: ZERO, credit: ZERO };
        this.totals.set(code, totals);
      }
      if (!debit.isZero()) {
        if (opening) totals.openingDebit = add(totals.openingDebit, debit);
        else totals.debit = add(totals.debit, debit);
      }
      if (!credit.isZero()) {
        if (opening) totals.openingCredit = add(totals.openingCredit, credit);
        else totals.credit = add(totals.credit, credit);
      }
      if (code === ACCOUNT.bank && entry.kind !== 'opening') {
        const movement = credit.isZero() ? debit : debit.isZero() ? credit.neg() : debit.minus(credit);
        bank = bank === undefined ? movement : bank.plus(movement);
      }
    }
    // A bank movement may be matched to an operation or, for what no operation type covers
    // (interest earned), to a manual entry: the movement is kept by either id.
    if (bank !== undefined) {
      const key = entry.operationId ?? entry.id;
      const before = this.bankByOperation.get(key);
      this.bankByOperation.set(key, before ? before.plus(bank) : bank);
    }
  }

  totalsOf(code: string): AccountTotals | undefined {
    return this.totals.get(code);
  }

  /** Debits minus credits over every posted entry, the opening included. */
  balance(code: string): Decimal {
    const t = this.totals.get(code);
    return t ? t.openingDebit.plus(t.debit).minus(t.openingCredit).minus(t.credit) : ZERO;
  }

  /** Debits minus credits over the posted opening entries only. */
  openingBalance(code: string): Decimal {
    const t = this.totals.get(code);
    return t ? t.openingDebit.minus(t.openingCredit) : ZERO;
  }

  /** The 102.01 movement (debits minus credits) of the entries posted for one operation id, or of one manual entry. */
  bankMovementOf(operationId: string): Decimal {
    return this.bankByOperation.get(operationId) ?? ZERO;
  }
}

