import type { Decimal } from '../../shared/decimal';
import { toCents } from '../decimals';

/** Base, IVA and total of an amount at a rate, each rounded to cents. */
export interface Figures {
  readonly base: Decimal;
  readonly vat: Decimal;
  readonly total: Decimal;
}

/**
 * The figures of each amount and rate, worked out once per computation. The
 * amounts and rates come from the books' readings, so equal texts are the same
 * value and the pair of values finds what was worked out before.
 */
export class FiguresBook {
  private readonly byAmount = new Map<Decimal, Map<Decimal, Figures>>();

  of(amount: Decimal, vatRate: Decimal): Figures {
    let byRate = this.byAmount.get(amount);
    if (byRate === undefined) {
      byRate = new Map();
      this.byAmount.set(amount, byRate);
    }
    let figures = byRate.get(vatRate);
    if (figures === undefined) {
      const base = toCents(amount);
      const vat = toCents(base.times(vatRate));
      figures = { base, vat, total: base.plus(vat) };
      byRate.set(vatRate, figures);
    }
    return figures;
  }
}
