import type { SheetModel } from '../workbookModel';
import type { CellRanges } from './cellRanges';

const REACH_VISITS = 80;

/**
 * Whether the formulas starting at `from` lead to `to` through cells of the same sheet. Gives
 * up (false) after visiting 80 cells: a partial amount and its summary line are neighbours,
 * so a longer path proves nothing worth its cost.
 */
export function reachesCell(ranges: CellRanges, sheet: SheetModel, from: string, to: string): boolean {
  const seen = new Set<string>([from]);
  // Cells are visited in the order they are found, so the budget covers the nearest ones.
  const queue = [from];
  let visits = 0;
  for (let i = 0; i < queue.length; i++) {
    const address = queue[i];
    if (++visits > REACH_VISITS) return false;
    if (address === to) return true;
    const formula = sheet.cells.get(address)?.formula;
    if (!formula) continue;
    ranges.eachReferenced(
      formula,
      sheet.name,
      (_, next) => {
        if (!seen.has(next)) {
          seen.add(next);
          queue.push(next);
        }
        // Cells found after the budget's last place would never be visited.
        return seen.size <= REACH_VISITS;
      },
      { sameSheetOnly: true },
    );
  }
  return false;
}
