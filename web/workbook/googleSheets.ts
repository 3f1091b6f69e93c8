// The accounting workbook as the sheet objects of a new Google spreadsheet. The
// in-memory ExcelJS workbook is read as it is: every formula travels as a formula
// (Google recalculates it), plain values keep their number formats, merged titles
// stay merged and the top row is frozen and highlighted.

import type ExcelJS from 'exceljs';
import type { Project } from '../engine/types';
import { PRODUCT_NAME } from '../shared/product';

/** The name of the new spreadsheet: the project, its period and the product. */
export function googleExportTitle(project: Pick<Project, 'name' | 'period'>): string {
  return `${project.name} · ${project.period} · ${PRODUCT_NAME}`;
}

export type SheetNumberFormatType = 'NUMBER' | 'PERCENT' | 'CURRENCY' | 'DATE';

export interface SheetNumberFormat {
  type: SheetNumberFormatType;
  pattern: string;
}

export interface SheetColor {
  red: number;
  green: number;
  blue: number;
}

export interface SheetCellFormat {
  numberFormat?: SheetNumberFormat;
  textFormat?: { bold: boolean };
  backgroundColor?: SheetColor;
}

export interface SheetValue {
  formulaValue?: string;
  numberValue?: number;
  stringValue?: string;
  boolValue?: boolean;
}

export interface SheetCell {
  userEnteredValue?: SheetValue;
  userEnteredFormat?: SheetCellFormat;
}

export interface SheetGridRange {
  sheetId: number;
  startRowIndex: number;
  endRowIndex: number;
  startColumnIndex: number;
  endColumnIndex: number;
}

export interface GoogleSheet {
  properties: {
    sheetId: number;
    title: string;
    gridProperties: { rowCount: number; columnCount: number; frozenRowCount: number };
  };
  merges: SheetGridRange[];
  data: [{ startRow: 0; startColumn: 0; rowData: { values: SheetCell[] }[] }];
}

export const UNAVAILABLE_NUMBER_TEXT = 'Dato no disponible';
export const DATE_FORMAT: SheetNumberFormat = Object.freeze({ type: 'DATE', pattern: 'dd/mm/yyyy' });
export const HEADER_FILL: SheetColor = Object.freeze({ red: 0.87, green: 0.94, blue: 0.91 });

const MS_PER_DAY = 86_400_000;
// Day 0 of the spreadsheet date serials; counting from here keeps the 1900 leap-year quirk out.
const SERIAL_EPOCH = Date.UTC(1899, 11, 30);
const ADDRESS = /^\$?([A-Za-z]+)\$?([0-9]+)$/;

/** Zero-based row and column of an address such as "B7" or "$AA$12". */
export function sheetCellPosition(address: string): { row: number; column: number } {
  const match = ADDRESS.exec(address);
  const row = match ? Number(match[2]) - 1 : -1;
  // Row 0 does not exist; taking it would place the cell above the sheet.
  if (!match || row < 0 || !Number.isSafeInteger(row)) throw new Error(`Referencia no compatible: ${address}`);
  let column = 0;
  for (const letter of match[1].toUpperCase()) column = column * 26 + (letter.charCodeAt(0) - 64);
  return { row, column: column - 1 };
}

/** The kind of a workbook number format, as Google files it. */
export function numberFormatType(pattern: string): SheetNumberFormatType {
  if (pattern.includes('%')) return 'PERCENT';
  if (/[$€£]/.test(pattern)) return 'CURRENCY';
  if (/^(yyyy|dd|mm|m\/d|d\/m)/i.test(pattern)) return 'DATE';
  return 'NUMBER';
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

function numberCell(value: number): SheetCell {
  return Number.isFinite(value) ? { userEnteredValue: { numberValue: value } } : { userEnteredValue: { stringValue: UNAVAILABLE_NUMBER_TEXT } };
}

/** One workbook cell (its value and, when it has one, its formula) as a Google cell. */
export function toSheetCell(value: unknown, formula?: string): SheetCell {
  const text = formula || (isRecord(value) && typeof value.formula === 'string' ? value.formula : '');
  if (text) return { userEnteredValue: { formulaValue: text.startsWith('=') ? text : `=${text}` } };
  if (typeof value === 'number') return numberCell(value);
  if (typeof value === 'boolean') return { userEnteredValue: { boolValue: value } };
  if (value instanceof Date) {
    const serial = (value.getTime() - SERIAL_EPOCH) / MS_PER_DAY;
    // An invalid date would otherwise leave NaN, which JSON turns into null.
    if (!Number.isFinite(serial)) return numberCell(serial);
    return { userEnteredValue: { numberValue: serial }, userEnteredFormat: { numberFormat: { ...DATE_FORMAT } } };
  }
  if (value === null || value === undefined) return {};
  if (isRecord(value)) {
    if ('result' in value) return toSheetCell(value.result);
    if (Array.isArray(value.richText)) {
      const runs = value.richText as unknown[];
      return { userEnteredValue: { stringValue: runs.map((run) => (isRecord(run) && typeof run.text === 'string' ? run.text : '')).join('') } };
    }
    if ('text' in value || 'hyperlink' in value) {
      return { userEnteredValue: { stringValue: typeof value.text === 'string' ? value.text : '' } };
    }
    if ('error' in value) return { userEnteredValue: { stringValue: String(value.error) } };
  }
  return { userEnteredValue: { stringValue: String(value) } };
}

function withFormat(cell: SheetCell, format: SheetCellFormat): SheetCell {
  return { ...cell, userEnteredFormat: { ...cell.userEnteredFormat, ...format } };
}

/** A cell as the export sends it: its value, then its workbook number format. */
function exportCell(cell: ExcelJS.Cell): SheetCell {
  // The covered cells of a merged area show their first cell's value; only that one holds it.
  if (cell.master !== cell) return {};
  const converted = toSheetCell(cell.value, cell.formula || undefined);
  const pattern = cell.numFmt;
  if (converted.userEnteredValue?.numberValue === undefined || !pattern || pattern === 'General') return converted;
  return withFormat(converted, { numberFormat: { type: numberFormatType(pattern), pattern } });
}

function mergeRange(sheetId: number, range: string): SheetGridRange {
  const [first, last = first] = range.split(':');
  const start = sheetCellPosition(first);
  const end = sheetCellPosition(last);
  return {
    sheetId,
    startRowIndex: start.row,
    endRowIndex: end.row + 1,
    startColumnIndex: start.column,
    endColumnIndex: end.column + 1,
  };
}

/** Worksheet number `index` of the workbook as one Google sheet object. */
export function toGoogleSheet(worksheet: ExcelJS.Worksheet, index: number): GoogleSheet {
  const rowCount = worksheet.rowCount;
  const rowData: { values: SheetCell[] }[] = Array.from({ length: rowCount }, () => ({ values: [] }));
  worksheet.eachRow((row, rowNumber) => {
    const values = rowData[rowNumber - 1].values;
    row.eachCell((cell, columnNumber) => {
      while (values.length < columnNumber - 1) values.push({});
      values[columnNumber - 1] = exportCell(cell);
    });
  });
  if (rowData.length > 0) {
    rowData[0].values = rowData[0].values.map((cell) => withFormat(cell, { textFormat: { bold: true }, backgroundColor: { ...HEADER_FILL } }));
  }
  return {
    properties: {
      sheetId: index,
      title: worksheet.name,
      gridProperties: {
        rowCount: Math.max(100, rowCount + 5),
        columnCount: Math.max(12, worksheet.columnCount + 1),
        frozenRowCount: 1,
      },
    },
    merges: worksheet.model.merges.map((range) => mergeRange(index, range)),
    data: [{ startRow: 0, startColumn: 0, rowData }],
  };
}

/** Every worksheet, in workbook order. */
export function toGoogleSheets(workbook: ExcelJS.Workbook): GoogleSheet[] {
  return workbook.worksheets.map((worksheet, index) => toGoogleSheet(worksheet, index));
}
