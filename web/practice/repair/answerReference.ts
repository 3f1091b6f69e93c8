import { cellPosition, columnLetters, insideSheet } from '../formulas/cellAddress';
import { createCellIndex, referenceRectangle, sheetFinder, type Rectangle } from '../formulas/expandReferences';
import { scanReferences } from '../formulas/references';
import { isBlankCell } from '../links';
import type { SheetModel, WorkbookModel } from '../workbookModel';

// The user's answer to "where does this value come from?": a sheet-qualified cell or range of
// this same workbook. It is accepted only when it points at something that exists and is
// filled in, and when using it in the question's cell could not make a cycle.

const ANSWER = /^(?:'((?:[^']|'')+)'|([^!]+))!(\$?[A-Za-z]+\$?\d+)(?::(\$?[A-Za-z]+\$?\d+))?$/;
const LARGEST_RANGE = 50_000;
const LARGEST_WALK = 10_000;

function quotedSheet(name: string): string {
  return `'${name.replace(/'/g, "''")}'`;
}

function covers(rect: Rectangle, column: number, row: number): boolean {
  return column >= rect.firstColumn && column <= rect.lastColumn && row >= rect.firstRow && row <= rect.lastRow;
}

function hasFilledCell(sheet: SheetModel, rect: Rectangle, area: number): boolean {
  // Whichever is shorter: the positions of the range, or the cells of the sheet.
  if (area <= sheet.cells.size) {
    for (let column = rect.firstColumn; column <= rect.lastColumn; column++) {
      const letters = columnLetters(column);
      for (let row = rect.firstRow; row <= rect.lastRow; row++) if (!isBlankCell(sheet.cells.get(`${letters}${row}`))) return true;
    }
    return false;
  }
  for (const cell of sheet.cells.values()) {
    if (isBlankCell(cell)) continue;
    const at = cellPosition(cell.address);
    if (covers(rect, at.column, at.row)) return true;
  }
  return false;
}

function splitKey(key: string): { sheet: string; address: string } {
  const bang = key.lastIndexOf('!');
  return { sheet: key.slice(0, bang), address: key.slice(bang + 1) };
}

/**
 * Whether a formula written into `target` from this reference would depend on `target` itself:
 * the reference covers it, or some cell it reaches through formulas refers to it. A range is
 * compared by position, so a cell that does not exist yet is still found inside it. The walk
 * stops after 10,000 cells, which counts as not reaching.
 */
function wouldMakeCycle(workbook: WorkbookModel, reference: string, sheet: SheetModel, target: { sheet?: SheetModel; column: number; row: number }): boolean {
  const findSheet = sheetFinder(workbook);
  const pointsAtTarget = (formula: string, sheetName: string) =>
    target.sheet !== undefined &&
    scanReferences(formula).some((ref) => {
      if (findSheet(ref.sheet ?? sheetName) !== target.sheet) return false;
      const rect = referenceRectangle(ref);
      return rect !== undefined && covers(rect, target.column, target.row);
    });
  if (pointsAtTarget(reference, sheet.name)) return true;

  const index = createCellIndex(workbook);
  const seen = new Set<string>();
  const stack = index.expand(reference, sheet.name).reverse();
  while (stack.length > 0 && seen.size < LARGEST_WALK) {
    const key = stack.pop()!;
    if (seen.has(key)) continue;
    seen.add(key);
    const { sheet: name, address } = splitKey(key);
    const formula = findSheet(name)?.cells.get(address)?.formula;
    if (formula === undefined || formula === '') continue;
    if (pointsAtTarget(formula, name)) return true;
    const next = index.expand(formula, name);
    for (let i = next.length - 1; i >= 0; i--) if (!seen.has(next[i])) stack.push(next[i]);
  }
  return false;
}

/**
 * The answer as a normalised reference ('Sheet'!A1 or 'Sheet'!A1:B2, "$" marks kept), or
 * nothing when it is not a sheet-qualified reference to filled cells of this workbook, or when
 * it would make the question's cell (`target`, a cell key) depend on itself.
 */
export function readAnswerReference(answer: string, workbook: WorkbookModel, target: string): string | undefined {
  let text = answer.trim();
  if (text.startsWith('=')) text = text.slice(1);
  const m = ANSWER.exec(text);
  if (!m) return undefined;
  const sheet = sheetFinder(workbook)(m[1] !== undefined ? m[1].replace(/''/g, "'") : m[2]);
  if (!sheet) return undefined;

  const first = cellPosition(m[3]);
  const last = m[4] === undefined ? first : cellPosition(m[4]);
  if (!insideSheet(first.column, first.row) || !insideSheet(last.column, last.row)) return undefined;
  if (last.column < first.column || last.row < first.row) return undefined;
  const rect: Rectangle = { firstColumn: first.column, firstRow: first.row, lastColumn: last.column, lastRow: last.row };
  const area = (last.column - first.column + 1) * (last.row - first.row + 1);
  if (area > LARGEST_RANGE || !hasFilledCell(sheet, rect, area)) return undefined;

  const reference = `${quotedSheet(sheet.name)}!${m[3].toUpperCase()}${m[4] === undefined ? '' : `:${m[4].toUpperCase()}`}`;
  const at = splitKey(target);
  const position = cellPosition(at.address);
  if (wouldMakeCycle(workbook, reference, sheet, { sheet: sheetFinder(workbook)(at.sheet), column: position.column, row: position.row })) return undefined;
  return reference;
}
