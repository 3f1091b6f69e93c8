// The 2026 provisional ISR tariff for business and professional activity of individuals,
// exactly as published: upper limit, fixed fee and rate in percent. The last row is open.
// The monthly table is accumulated by multiplying it by the month number (January to that
// month); December uses the annual table as it stands, which is not twelve monthly tables.

export interface PrintedTariffRow {
  /** Upper limit of the row; null on the open last row. */
  readonly upper: string | null;
  readonly fixed: string;
  /** Rate in percent, as printed (16 means 16 %). */
  readonly ratePercent: string;
}

export const ISR_MONTHLY_TABLE_2026: readonly PrintedTariffRow[] = Object.freeze([
  { upper: '844.59', fixed: '0', ratePercent: '1.92' },
  { upper: '7168.51', fixed: '16.22', ratePercent: '6.40' },
  { upper: '12598.02', fixed: '420.95', ratePercent: '10.88' },
  { upper: '14644.64', fixed: '1011.68', ratePercent: '16' },
  { upper: '17533.64', fixed: '1339.14', ratePercent: '17.92' },
  { upper: '35362.83', fixed: '1856.84', ratePercent: '21.36' },
  { upper: '55736.68', fixed: '5665.16', ratePercent: '23.52' },
  { upper: '106410.50', fixed: '10457.09', ratePercent: '30' },
  { upper: '141880.66', fixed: '25659.23', ratePercent: '32' },
  { upper: '425641.99', fixed: '37009.69', ratePercent: '34' },
  { upper: null, fixed: '133488.54', ratePercent: '35' },
].map((row) => Object.freeze(row)));

export const ISR_ANNUAL_TABLE_2026: readonly PrintedTariffRow[] = Object.freeze([
  { upper: '10135.11', fixed: '0', ratePercent: '1.92' },
  { upper: '86022.11', fixed: '194.59', ratePercent: '6.40' },
  { upper: '151176.19', fixed: '5051.37', ratePercent: '10.88' },
  { upper: '175735.66', fixed: '12140.13', ratePercent: '16' },
  { upper: '210403.69', fixed: '16069.64', ratePercent: '17.92' },
  { upper: '424353.97', fixed: '22282.14', ratePercent: '21.36' },
  { upper: '668840.14', fixed: '67981.92', ratePercent: '23.52' },
  { upper: '1276925.98', fixed: '125485.07', ratePercent: '30' },
  { upper: '1702567.97', fixed: '307910.81', ratePercent: '32' },
  { upper: '5107703.92', fixed: '444116.23', ratePercent: '34' },
  { upper: null, fixed: '1601862.46', ratePercent: '35' },
].map((row) => Object.freeze(row)));
