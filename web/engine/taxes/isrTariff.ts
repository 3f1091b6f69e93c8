import { Decimal } from '../../shared/decimal';
import { toMoney } from '../values';
import { ISR_ANNUAL_TABLE_2026, ISR_MONTHLY_TABLE_2026 } from './isrTables';

/** One row of the tariff accumulated to a fiscal month. */
export interface IsrTariffRow {
  /** Lower limit, two decimals. */
  lower: string;
  /** Upper limit, two decimals; null on the open last row. */
  upper: string | null;
  /** Fixed fee, two decimals. */
  fixed: string;
  /** Rate on the excess over the lower limit, as a fraction ("0.0192"). */
  rate: string;
}

const CENT = new Decimal('0.01');

/**
 * The 2026 tariff accumulated from January to `month`: the monthly table times the month
 * number for January to November, the annual table as published for December.
 */
export function isrTariff(month: number): IsrTariffRow[] {
  if (!Number.isInteger(month) || month < 1 || month > 12) {
    throw new Error('El mes fiscal debe estar entre 1 y 12.');
  }
  const table = month === 12 ? ISR_ANNUAL_TABLE_2026 : ISR_MONTHLY_TABLE_2026;
  const factor = month === 12 ? 1 : month;
  let lower = CENT;
  return table.map((printed) => {
    const upper = printed.upper === null ? null : new Decimal(printed.upper).times(factor);
    const row: IsrTariffRow = {
      lower: toMoney(lower),
      upper: upper === null ? null : toMoney(upper),
      fixed: toMoney(new Decimal(printed.fixed).times(factor)),
      rate: new Decimal(printed.ratePercent).dividedBy(100).toFixed(),
    };
    if (upper !== null) lower = upper.plus(CENT);
    return row;
  });
}

/** Provisional ISR of an accumulated base for `month`; zero for a base of zero or less. */
export function isrByTariff(base: Decimal | string, month: number): string {
  const rows = isrTariff(month);
  const amount = new Decimal(base).toDecimalPlaces(2, Decimal.ROUND_HALF_UP);
  if (amount.lessThanOrEqualTo(0)) return '0.00';
  const row = rows.find((candidate) => candidate.upper === null || !new Decimal(candidate.upper).lessThan(amount));
  if (!row) throw new Error('No se encontró el rango de ISR.');
  return toMoney(amount.minus(row.lower).times(row.rate).plus(row.fixed));
}
