import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { shiftFormula } from '../formulas/references';
import { CellMap } from './cellMap';
import type { CellRecord } from '../workbookModel';

/** One `c` element as either XML reader finds it; attribute values and texts already decoded. */
export interface RawCell {
  reference?: string;
  type?: string;
  formula?: { text: string; type?: string; group?: string };
  value?: string;
  inline?: string;
}

export interface CellCollector {
  startRow(reference: string | undefined): void;
  addCell(raw: RawCell): void;
  /** The sheet's cells, with shared-formula followers rebuilt from their masters. */
  finish(): Map<string, CellRecord>;
}

interface Master {
  formula: string;
  column: number;
  row: number;
}

interface Follower {
  address: string;
  group: string | undefined;
  value: string;
  type: string;
}

function sharedStringAt(strings: readonly string[], index: string | undefined): string {
  if (index === undefined) return '';
  let n = 0;
  for (let i = 0; i < index.length; i++) {
    const code = index.charCodeAt(i);
    if (code < 48 || code > 57 || i > 9) {
      // Not plain digits: read it as a number the long way (blanks, "3.0", exponents).
      if (index.trim() === '') return '';
      const value = Number(index);
      return Number.isInteger(value) && value >= 0 ? (strings[value] ?? '') : '';
    }
    n = n * 10 + (code - 48);
  }
  return index.length === 0 ? '' : (strings[n] ?? '');
}

/**
 * Turns the `c` elements of a sheet, in order, into cell records. Both XML readers feed it, so
 * everything after the XML itself is read one way only.
 */
export function createCellCollector(sharedStrings: readonly string[]): CellCollector {
  const cells = new CellMap();
  const masters = new Map<string, Master>();
  const followers: Follower[] = [];
  let row = 0;
  // Column of the previous cell of the row: 0 at a row start, -1 when it is to be read from `previous`.
  let column = 0;
  let previous = '';

  return {
    startRow(reference) {
      const n = reference === undefined ? NaN : Number(reference);
      row = Number.isInteger(n) && n > 0 ? n : row + 1;
      column = 0;
    },

    addCell(raw) {
      // Excel always writes `r`; a cell without it sits just after the previous one, as Excel reads it.
      let address: string;
      if (raw.reference !== undefined) {
        address = raw.reference;
        previous = address;
        column = -1;
      } else {
        if (column < 0) column = cellPosition(previous).column;
        column += 1;
        address = columnLetters(column) + String(Math.max(row, 1));
      }
      const type = raw.type ?? 'n';
      const value =
        type === 's' ? sharedStringAt(sharedStrings, raw.value) : type === 'inlineStr' ? (raw.inline ?? '') : (raw.value ?? '');
      const f = raw.formula;
      if (f === undefined) {
        cells.set(address, { address, value, type });
        return;
      }
      if (f.type === 'shared') {
        if (f.text !== '') {
          if (f.group !== undefined) {
            const at = cellPosition(address);
            masters.set(f.group, { formula: f.text, column: at.column, row: at.row });
          }
        } else {
          followers.push({ address, group: f.group, value, type });
        }
      }
      cells.set(address, { address, value, formula: f.text, type });
    },

    finish() {
      for (const follower of followers) {
        const master = follower.group === undefined ? undefined : masters.get(follower.group);
        if (!master) continue;
        const at = cellPosition(follower.address);
        const formula = shiftFormula(master.formula, at.column - master.column, at.row - master.row);
        cells.set(follower.address, { address: follower.address, value: follower.value, formula, type: follower.type });
      }
      return cells;
    },
  };
}
