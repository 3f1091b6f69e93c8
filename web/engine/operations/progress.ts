import type { Decimal } from '../../shared/decimal';
import { ZERO } from '../decimals';

/** What later operations have already done to one original operation. */
export interface Progress {
  /** Bases of the posted collections or payments that refer to it. */
  settled: Decimal;
  /** Bases of its posted returns. */
  returned: Decimal;
  /** Of those, returns on account. */
  creditReturned: Decimal;
  /** Of those, returns refunded through cash or bank. */
  cashReturned: Decimal;
  returnedQuantity: Decimal;
}

const NOTHING: Readonly<Progress> = Object.freeze({
  settled: ZERO,
  returned: ZERO,
  creditReturned: ZERO,
  cashReturned: ZERO,
  returnedQuantity: ZERO,
});

export class ProgressBook {
  private readonly byOriginal = new Map<string, Progress>();

  of(originalId: string): Readonly<Progress> {
    return this.byOriginal.get(originalId) ?? NOTHING;
  }

  settle(originalId: string, base: Decimal): void {
    const progress = this.mutable(originalId);
    progress.settled = progress.settled.plus(base);
  }

  recordReturn(originalId: string, base: Decimal, onAccount: boolean, quantity: Decimal | undefined): void {
    const progress = this.mutable(originalId);
    progress.returned = progress.returned.plus(base);
    if (onAccount) progress.creditReturned = progress.creditReturned.plus(base);
    else progress.cashReturned = progress.cashReturned.plus(base);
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
