import { cellPosition, columnLetters, columnNumber } from '../formulas/cellAddress';
import { refersToCell } from '../formulas/expandReferences';
import { cachedErrorFinding, finding, type Finding } from './findings';
import { brokenReferenceSpans, unlocalizeSum } from '../formulas/formulaText';
import { hasFormula, normalizeText } from '../reviewText';
import { buildSheetGrid, type SheetGrid } from '../sheetGrid';
import type { CellRecord, SheetModel } from '../workbookModel';

/** What the cell-by-cell checks need from the rest of the workbook. */
export interface CellCheckContext {
  findSheet(name: string): SheetModel | undefined;
  /** All cells of a sheet by column, built once per sheet on first use. */
  grid(sheet: SheetModel): SheetGrid<CellRecord>;
}

export function cellCheckContext(findSheet: (name: string) => SheetModel | undefined): CellCheckContext {
  const grids = new Map<SheetModel, SheetGrid<CellRecord>>();
  return {
    findSheet,
    grid(sheet) {
      let grid = grids.get(sheet);
      if (!grid) {
        grid = buildSheetGrid(sheet, (cell) => cell);
        grids.set(sheet, grid);
      }
      return grid;
    },
  };
}

const SUM_OF_RANGE = /^\+?(?:SUM|SUMA)\(\$?([A-Z]+)\$?(\d+):\$?([A-Z]+)\$?(\d+)\)$/i;

/** SELF_SUM or SELF_REFERENCE for a subtotal whose range runs over its own cell. */
function sumOverOwnCell(sheet: SheetModel, cell: CellRecord, formula: string, context: CellCheckContext): Finding | undefined {
  const m = SUM_OF_RANGE.exec(formula);
  if (!m) return undefined;
  const letters = m[1].toUpperCase();
  if (letters !== m[3].toUpperCase()) return undefined;
  const column = columnNumber(letters);
  const at = cellPosition(cell.address);
  const first = Number(m[2]);
  const last = Number(m[4]);
  if (column !== at.column || at.row < first || at.row > last) return undefined;

  const grid = context.grid(sheet);
  const above = grid.itemsIn(column, first, column, at.row - 1);
  const below = grid.itemsIn(column, at.row + 1, column, last);
  // Only when the range is plainly "movements above, nothing typed below" is the intent clear.
  const unambiguous =
    at.row > first &&
    above.some((c) => c.value !== '' || hasFormula(c)) &&
    !above.some((c) => hasFormula(c) && refersToCell(c.formula!, sheet.name, context.findSheet, sheet, at.column, at.row)) &&
    below.every((c) => hasFormula(c) || c.value === '');
  if (!unambiguous) return finding('SELF_REFERENCE', sheet.name, cell.address, { original: formula });
  return finding('SELF_SUM', sheet.name, cell.address, {
    original: formula,
    replacement: `SUM(${letters}${first}:${letters}${at.row - 1})`,
  });
}

const ERROR_VALUE = /^(?:#REF!|#NAME\?|#DIV\/0!|#VALUE!|#N\/A|#NUM!|#NULL!|#SPILL!|#CALC!)/i;

function hardcodedCheck(sheet: SheetModel, cell: CellRecord): boolean {
  if (hasFormula(cell) || cell.value !== '0') return false;
  const at = cellPosition(cell.address);
  const labels: string[] = [];
  for (let column = Math.max(1, at.column - 4); column < at.column; column++) {
    const left = sheet.cells.get(columnLetters(column) + at.row);
    if (left) labels.push(normalizeText(left.value));
  }
  const text = labels.join(' ');
  return text.includes('diferencia') || text.includes('comprobacion');
}

/** The findings of one cell, in their fixed order. */
export function checkCell(sheet: SheetModel, cell: CellRecord, context: CellCheckContext): Finding[] {
  const found: Finding[] = [];
  const formula = cell.formula;
  if (formula !== undefined && formula !== '') {
    const unlocalized = unlocalizeSum(formula);
    if (unlocalized !== formula) found.push(finding('LOCALIZED_FORMULA', sheet.name, cell.address, { original: formula, replacement: unlocalized }));
    if (brokenReferenceSpans(formula).length > 0) found.push(finding('BROKEN_REFERENCE', sheet.name, cell.address, { original: formula }));
    const own = sumOverOwnCell(sheet, cell, formula, context);
    if (own) found.push(own);
  }
  if (cell.value !== '' && ERROR_VALUE.test(cell.value.trim())) {
    found.push(cachedErrorFinding(sheet.name, cell.address, cell.value, cell.type === 's', hasFormula(cell)));
  }
  if (hardcodedCheck(sheet, cell)) found.push(finding('HARDCODED_CHECK', sheet.name, cell.address));
  return found;
}
