import { readWorkbook, type SheetModel } from '../../practice';
import type { StatementMapping } from '../../engine';
import { csvDelimiter, splitDelimited } from '../csv';
import { decodeText } from '../decodeText';
import { findHeader, HEADER_SEARCH_ROWS, readStatementGrid, type ColumnChoice, type StatementGrid, type StatementReading } from './readStatement';

// A statement file as a grid of cells: a delimited text (comma, semicolon, tab or pipe) or the
// first sheet of a workbook that holds a statement.

export const STATEMENT_DELIMITERS = [',', ';', '\t', '|'] as const;
export type StatementDelimiter = (typeof STATEMENT_DELIMITERS)[number];

/** The first lines of a text, enough to look for its header. */
function headOf(text: string): string {
  let at = 0;
  for (let line = 0; line <= HEADER_SEARCH_ROWS && at >= 0; line++) {
    at = text.indexOf('\n', at + 1);
  }
  return at < 0 ? text : text.slice(0, at);
}

/**
 * The delimiter of a statement text. A preamble above the header may have no delimiter at all,
 * so the first line does not decide: the delimiter is the one under which a header is found
 * earliest within the first 40 rows (the first line's delimiter first on a tie). Without any
 * header, the delimiter that splits most of those rows into several cells.
 */
export function statementDelimiter(text: string, mappings: readonly StatementMapping[] = []): StatementDelimiter {
  const head = headOf(text);
  const first = csvDelimiter(head) as StatementDelimiter;
  const candidates = [first, ...STATEMENT_DELIMITERS.filter((delimiter) => delimiter !== first)];
  let best: { delimiter: StatementDelimiter; row: number; columns: number } | undefined;
  for (const delimiter of candidates) {
    const { rows } = splitDelimited(head, delimiter);
    const found = findHeader(rows, mappings);
    if (found.headerRow < 0) continue;
    const columns = rows[found.headerRow].length;
    if (!best || found.headerRow < best.row || (found.headerRow === best.row && columns > best.columns)) best = { delimiter, row: found.headerRow, columns };
  }
  if (best) return best.delimiter;
  let most = 0;
  let chosen = first;
  for (const delimiter of candidates) {
    const split = splitDelimited(head, delimiter).rows.filter((row) => row.length > 1).length;
    if (split > most) {
      most = split;
      chosen = delimiter;
    }
  }
  return chosen;
}

/** A delimited statement text as a grid, each row numbered by the line it starts on. */
export function delimitedGrid(text: string, delimiter: StatementDelimiter): StatementGrid {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const { rows, lines } = splitDelimited(body, delimiter);
  return { rows, numbers: lines };
}

const ADDRESS = /^([A-Z]+)(\d+)$/;

function columnNumber(letters: string): number {
  let number = 0;
  for (const letter of letters) number = number * 26 + (letter.charCodeAt(0) - 64);
  return number - 1;
}

/** A worksheet as rows of cell texts, empty rows left out, numbered by their sheet rows. */
export function sheetGrid(sheet: SheetModel, date1904: boolean): StatementGrid {
  const byRow = new Map<number, string[]>();
  for (const [address, cell] of sheet.cells) {
    const match = ADDRESS.exec(address);
    if (!match || cell.value === '') continue;
    const rowNumber = Number(match[2]);
    let row = byRow.get(rowNumber);
    if (!row) {
      row = [];
      byRow.set(rowNumber, row);
    }
    row[columnNumber(match[1])] = cell.value;
  }
  const numbers = [...byRow.keys()].sort((a, b) => a - b);
  const width = Math.max(0, ...[...byRow.values()].map((row) => row.length));
  const rows = numbers.map((number) => Array.from({ length: width }, (_, index) => byRow.get(number)![index] ?? ''));
  return { rows, numbers, cells: { date1904 } };
}

/** The grid of the first sheet whose header names a statement's columns, or of the first sheet. */
export function workbookStatementGrid(sheets: readonly SheetModel[], date1904: boolean, mappings: readonly StatementMapping[] = []): StatementGrid | undefined {
  let first: StatementGrid | undefined;
  for (const sheet of sheets) {
    const grid = sheetGrid(sheet, date1904);
    first ??= grid;
    if (findHeader(grid.rows, mappings).headerRow >= 0) return grid;
  }
  return first;
}

/** A statement file's grid, for the column assignment: delimited text, or a workbook's statement sheet. */
export function statementGridOfFile(name: string, bytes: Uint8Array, mappings: readonly StatementMapping[], delimiter?: StatementDelimiter): { grid: StatementGrid; delimiter?: StatementDelimiter } {
  if (/\.xls[xm]$/i.test(name)) {
    const workbook = readWorkbook(bytes);
    return { grid: workbookStatementGrid(workbook.sheets, workbook.date1904, mappings) ?? { rows: [] } };
  }
  const text = decodeText(bytes);
  const chosen = delimiter ?? statementDelimiter(text, mappings);
  return { grid: delimitedGrid(text, chosen), delimiter: chosen };
}

/** Reads a statement text with its own delimiter, header and (when given) the user's column choice. */
export function readStatementText(text: string, period: string, mappings: readonly StatementMapping[] = [], choice?: ColumnChoice, delimiter?: StatementDelimiter): { grid: StatementGrid; reading: StatementReading; delimiter: StatementDelimiter } {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const chosen = delimiter ?? statementDelimiter(body, mappings);
  const grid = delimitedGrid(body, chosen);
  return { grid, reading: readStatementGrid(grid, period, mappings, choice), delimiter: chosen };
}

