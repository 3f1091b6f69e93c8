import { columnLetters } from '../practice/formulas/cellAddress';

// The quick check of a selection: error values, formulas with a deleted reference and formulas
// that name their own cell. Pure, so the pane only reads the range and shows the lines.

/** A rectangular selection as Excel hands it over. */
export interface SelectedRange {
  address: string;
  /** Zero-based position of the top-left cell. */
  rowIndex: number;
  columnIndex: number;
  values: readonly (readonly unknown[])[];
  formulas: readonly (readonly unknown[])[];
}

export const SELECTION_LIMIT = 100_000;
export const TOO_MANY_CELLS = 'Selecciona hasta 100,000 celdas por revisión.';
export const SELECTION_CHECKED = 'Selección revisada. No se modificó el libro.';
const KEPT_ROWS = 200;

const ERROR_VALUES = ['#REF!', '#DIV/0!', '#VALUE!', '#NAME?', '#N/A', '#NUM!', '#NULL!', '#SPILL!', '#CALC!'];

/** The A1 address of a cell of the selection, from the selection's zero-based position. */
export function cellAddressOf(range: Pick<SelectedRange, 'rowIndex' | 'columnIndex'>, row: number, column: number): string {
  return `${columnLetters(range.columnIndex + column + 1)}${range.rowIndex + row + 1}`;
}

function cellText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

/** Whether a formula names the cell itself: B5, $B5, B$5 or $B$5, not AB5, B50 or Cuenta_B5. */
export function namesOwnCell(formula: string, address: string): boolean {
  const [, column, row] = /^([A-Z]+)(\d+)$/.exec(address) ?? [];
  if (!column) return false;
  return new RegExp(`(?<![A-Za-z0-9_])\\$?${column}\\$?${row}(?!\\d)`, 'i').test(formula);
}

/** The findings of the selection, one sentence each, in reading order. */
export function checkSelection(range: SelectedRange): string[] {
  const findings: string[] = [];
  range.values.forEach((cells, row) => {
    cells.forEach((value, column) => {
      const address = cellAddressOf(range, row, column);
      const text = cellText(value);
      const upper = text.toUpperCase();
      if (ERROR_VALUES.some((code) => upper.startsWith(code))) findings.push(`${address}: ${text}. Revisa el origen y sus dependencias.`);
      const formula = cellText(range.formulas[row]?.[column]);
      if (!formula.startsWith('=')) return;
      if (formula.toUpperCase().includes('#REF!')) findings.push(`${address}: la fórmula contiene una referencia rota.`);
      if (namesOwnCell(formula, address)) findings.push(`${address}: posible autorreferencia; comprueba el rango de suma.`);
    });
  });
  return findings;
}

/** What the audit area shows for the findings. */
export function auditText(range: SelectedRange, findings: readonly string[]): string {
  if (findings.length > 0) return findings.join('\n');
  return `No se detectaron estos errores en ${range.address}. La revisión de una selección no certifica la contabilidad ni sus dependencias externas.`;
}

/** The selection as kept for a ChatGPT query: its address, its first rows of values and the findings. */
export function selectionSummary(range: SelectedRange, findings: readonly string[]): string {
  const rows = range.values
    .slice(0, KEPT_ROWS)
    .map((cells) => cells.map(cellText).join('\t'))
    .join('\n');
  return `Selección ${range.address}\n${rows}\nHallazgos:\n${findings.join('\n')}`;
}
