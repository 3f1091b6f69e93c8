import type { Decimal } from '../../shared/decimal';
import { ZERO } from '../decimals';

/** What later operations have already done to one original operation. */
export interface Progress {
  /** Bases of the posted collections or payments that refer to it. */
  settled: Decimal;
  /** The IVA those collections or payments moved out of the pending account. */
  settledVat: Decimal;
  /** Bases of its posted returns. */
  returned: Decimal;
  /** Of those, returns on account. */
  creditReturned: Decimal;
  /** The IVA of the returns on account, taken off the pending account. */
  creditReturnedVat: Decimal;
  /** Of those, returns refunded through cash or bank. */
  cashReturned: Decimal;
  returnedQuantity: Decimal;
}

const NOTHING: Readonly<Progress> = Object.freeze({
  settled: ZERO,
  settledVat: ZERO,
  returned: ZERO,
  creditReturned: ZERO,
  creditReturnedVat: ZERO,
  cashReturned: ZERO,
  returnedQuantity: ZERO,
});

export class ProgressBook {
  private readonly byOriginal = new Map<string, Progress>();

  of(originalId: string): Readonly<Progress> {
    return this.byOriginal.get(originalId) ?? NOTHING;
  }

  settle(originalId: string, base: Decimal, vat: Decimal): void {
    const progress = this.mutable(originalId);
    progress.settled = progress.settled.plus(base);
    progress.settledVat = progress.settledVat.plus(vat);
  }

  recordReturn(originalId: string, base: Decimal, vat: Decimal, onAccount: boolean, quantity: Decimal | undefined): void {
    const progress = this.mutable(originalId);
    progress.returned = progress.returned.plus(base);
    if (onAccount) {
      progress.creditReturned = progress.creditReturned.plus(base);
      progress.creditReturnedVat = progress.creditReturnedVat.plus(vat);
    } else {
      progress.cashReturned = progress.cashReturned.plus(base);
    }
    if (quantity) progress.returnedQuantity = progress.returnedQuantity.plus(quantity);
  }

  private mutable(originalId: string): Progress {
    let progress = this.byOriginal.get(originalId);
    if (!progress) {
      progress = { ...NOTHING };
      this.byOriginal.set(originalId, progress);
    }
    return progress;
  }
}
