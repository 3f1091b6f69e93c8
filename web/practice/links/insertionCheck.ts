import { cellPosition } from '../formulas/cellAddress';
import { brokenReferenceSpans } from '../formulas/formulaText';
import type { CellRecord, WorkbookModel } from '../workbookModel';
import { createCellRanges, type CellRanges } from './cellRanges';

// Before a formula is written into the copy, everything it would read is walked: a formula
// that closes a cycle, rests on an error value or on a deleted reference is never written.

const INSERTION_VISITS = 20_000;
const ERROR_VALUE = /^(?:#REF!|#NAME\?|#DIV\/0!|#VALUE!|#N\/A|#NUM!|#NULL!|#SPILL!|#CALC!)/i;

function isBroken(cell: CellRecord | undefined): boolean {
  if (!cell) return false;
  if (cell.value !== '' && ERROR_VALUE.test(cell.value.trim())) return true;
  return cell.formula !== undefined && cell.formula !== '' && brokenReferenceSpans(cell.formula).length > 0;
}

export type InsertionCheck = (sheetName: string, address: string, formula: string) => boolean;

/**
 * A check for many formulas over one workbook that does not change meanwhile. The model is
 * never written: the candidate formula stands in for the cell's own content during the walk.
 */
export function createInsertionCheck(workbook: WorkbookModel, ranges: CellRanges = createCellRanges(workbook)): InsertionCheck {
  return (sheetName, address, formula) => {
    const target = ranges.findSheet(sheetName);
    if (!target) return false;
    const plain = address.replace(/\$/g, '').toUpperCase();
    const targetKey = `${target.name}!${plain}`;
    const candidate: CellRecord = { address: plain, value: '', formula, type: 'n' };
    // The tried cell counts as existing, so that a range over it sees it as the written cell would be seen.
    const extra = { sheet: target, address: plain, ...cellPosition(plain) };

    type Step = { key: string; sheet: string; cell: CellRecord | undefined; exit?: true };
    const stack: Step[] = [{ key: targetKey, sheet: target.name, cell: candidate }];
    const onPath = new Set<string>();
    const done = new Set<string>();
    let visited = 0;
    while (stack.length > 0) {
      const step = stack.pop()!;
      if (step.exit) {
        onPath.delete(step.key);
        done.add(step.key);
        continue;
      }
      if (done.has(step.key)) continue;
      if (++visited > INSERTION_VISITS) return false;
      if (isBroken(step.cell)) return false;
      onPath.add(step.key);
      stack.push({ ...step, exit: true });
      const own = step.cell?.formula;
      if (!own) continue;
      const fresh = new Set<string>();
      let cycle = false;
      const complete = ranges.eachReferenced(own, step.sheet, (sheet, at, cell) => {
        const key = `${sheet.name}!${at}`;
        if (onPath.has(key)) {
          cycle = true;
          return false;
        }
        if (done.has(key) || fresh.has(key)) return true;
        fresh.add(key);
        stack.push({ key, sheet: sheet.name, cell: key === targetKey ? candidate : cell });
        // Every fresh cell will be visited: past the budget the answer is already no.
        return visited + fresh.size <= INSERTION_VISITS;
      }, { extra, rangeLimit: INSERTION_VISITS });
      if (!complete || cycle) return false;
    }
    return true;
  };
}

/**
 * Whether a formula can be written into a cell: no cycle through it, no error value and no
 * deleted reference among everything it reads, at most 20,000 cells away.
 */
export function canInsertFormula(workbook: WorkbookModel, sheet: string, address: string, formula: string): boolean {
  return createInsertionCheck(workbook, createCellRanges(workbook, false))(sheet, address, formula);
}
