// The neutral description of the accounting workbook: sheets of typed cells, each
// formula with the value it computes. The .xlsx writer and, later, the Google Sheets
// request body are both written from it.

import { Decimal } from '../shared/decimal';

export const SHEET = {
  income: 'Ingreso',
  expense: 'Egreso',
  journal: 'Diario',
  ledger: 'Esquemas de mayor',
  trialBalance: 'Balanza de comprobación',
  fifoCard: 'Tarjeta de almacén PEPS',
  averageCard: 'Tarjeta de almacén C.P.',
  incomeStatement: 'Estados de resultados',
  balanceSheet: 'Balance general',
  bank: 'Conciliación Bancaria',
  operations: 'Operaciones',
  chart: 'Catálogo',
  inventory: 'Inventario',
  taxes: 'Papeles fiscales',
  documents: 'Documentos',
  review: 'Revisión Ledgora',
} as const;

export type SheetName = (typeof SHEET)[keyof typeof SHEET];

/** Tab order; every sheet exists even when it has nothing to list. */
export const TAB_ORDER: readonly SheetName[] = [
  SHEET.income,
  SHEET.expense,
  SHEET.journal,
  SHEET.ledger,
  SHEET.trialBalance,
  SHEET.fifoCard,
  SHEET.averageCard,
  SHEET.incomeStatement,
  SHEET.balanceSheet,
  SHEET.bank,
  SHEET.operations,
  SHEET.chart,
  SHEET.inventory,
  SHEET.taxes,
  SHEET.documents,
  SHEET.review,
];

export const STYLE = {
  darkGreen: '103F36',
  lightBand: 'E9F1ED',
  headerFill: 'D6F2A0',
  grey: '65766F',
  white: 'FFFFFFFF',
  money: '#,##0.00;[Red](#,##0.00)',
  rate: '0.00%',
  unitCost: '#,##0.000000',
  factor: '0.0000',
} as const;

/** First row of data; rows 1 to 4 are the title, the subtitle, the note and the headers. */
export const FIRST_ROW = 5;

export interface FormulaCell {
  /** Without the leading equals sign. */
  formula: string;
  /** What the formula computes from the workbook's own cells. */
  result: number | string;
  /** Number format of this cell's numeric result, instead of its column's. */
  format?: string;
}

export type Cell = string | number | FormulaCell | null;

export interface SheetModel {
  name: SheetName;
  headers: readonly string[];
  widths: readonly number[];
  /** A3, on the sheets that have one. */
  note?: string;
  /** Cells by sheet row (1-based), from row 5; rows without an entry stay empty. */
  rows: Array<Cell[] | undefined>;
  /** Number format of the plain numbers of a column (0-based), from row 5. */
  numberFormats?: Readonly<Record<number, string>>;
  /** Number format of a column's formulas with a numeric result, instead of the money format. */
  formulaFormats?: Readonly<Record<number, string>>;
}

export function isFormula(cell: Cell): cell is FormulaCell {
  return typeof cell === 'object' && cell !== null;
}

/** The value a cell shows: its cached result when it is a formula. */
export function shownValue(cell: Cell | undefined): string | number | null {
  if (cell === undefined) return null;
  return isFormula(cell) ? cell.result : cell;
}

/** A reference to a cell of another sheet; the name always quoted, an apostrophe doubled. */
export function ref(sheet: SheetName, address: string): string {
  return `'${sheet.replace(/'/g, "''")}'!${address}`;
}

/**
 * A cell that repeats another sheet's cell, cached with what that cell shows. A
 * reference to an empty text reads as 0 in some spreadsheets and as "" in others;
 * appending "" makes every one of them show the empty text.
 */
export function linkCell(sheet: SheetName, address: string, source: Cell | undefined): FormulaCell {
  const shown = shownValue(source);
  if (shown === null || shown === '') return { formula: `${ref(sheet, address)}&""`, result: '' };
  return { formula: ref(sheet, address), result: shown };
}

/** Column letter of a 0-based column index (A to Z is enough for these sheets). */
export function column(index: number): string {
  return String.fromCharCode(65 + index);
}

const NUMERAL = /^-?(?:\d+(?:\.\d*)?|\.\d+)$/;

/**
 * A decimal text of the project as a cell: an ordinary number, 0 when empty or absent.
 * A text that is no number stays as it was typed, so the sheet never holds a NaN and
 * the user sees what the project holds.
 */
export function numberCell(text: unknown): number | string {
  if (text === undefined || text === null) return 0;
  if (typeof text !== 'string') return typeof text === 'number' && Number.isFinite(text) ? text : String(text);
  const trimmed = text.trim();
  if (trimmed === '') return 0;
  return NUMERAL.test(trimmed) ? Number(trimmed) : text;
}

/** The exact value a spreadsheet reads from a numeric cell. */
export function valueOf(cell: number): Decimal {
  return new Decimal(cell);
}

/** A decimal as a cell number. */
export function toCell(value: Decimal): number {
  const number = value.toNumber();
  return Object.is(number, -0) ? 0 : number;
}

/** Spreadsheet ROUND(x, 2): half away from zero. */
export function round2(value: Decimal): Decimal {
  return value.toDecimalPlaces(2, Decimal.ROUND_HALF_UP);
}
