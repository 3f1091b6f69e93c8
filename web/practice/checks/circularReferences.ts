import { cellKey } from '../formulas/cellAddress';
import { isSingleCell, referenceRectangle } from '../formulas/expandReferences';
import { scanReferences } from '../formulas/references';
import { buildSheetGrid, type SheetGrid } from '../sheetGrid';
import type { SheetModel } from '../workbookModel';

/** One cell with a formula element, as registered for the dependency graph. */
export interface FormulaCell {
  key: string;
  sheet: SheetModel;
  address: string;
  formula: string;
}

/**
 * Edges of the dependency graph: for each formula cell, the formula cells its references expand
 * to, in order of discovery. Ranges are looked up among formula cells only, so a SUMIF over a
 * journal of typed amounts costs nothing here however long the journal is.
 */
function dependencyEdges(cells: FormulaCell[], findSheet: (name: string) => SheetModel | undefined): { start: Int32Array; targets: Int32Array } {
  const ids = new Map<string, number>();
  cells.forEach((cell, id) => {
    if (!ids.has(cell.key)) ids.set(cell.key, id);
  });
  const grids = new Map<SheetModel, SheetGrid<number>>();
  const gridOf = (sheet: SheetModel) => {
    let grid = grids.get(sheet);
    if (!grid) {
      grid = buildSheetGrid(sheet, (cell) => (cell.formula !== undefined ? ids.get(cellKey(sheet.name, cell.address)) : undefined));
      grids.set(sheet, grid);
    }
    return grid;
  };

  const start = new Int32Array(cells.length + 1);
  let targets = new Int32Array(Math.max(16, cells.length * 2));
  let count = 0;
  const seenBy = new Int32Array(cells.length).fill(-1);
  const add = (from: number, to: number | undefined) => {
    if (to === undefined || seenBy[to] === from) return;
    seenBy[to] = from;
    if (count === targets.length) {
      const grown = new Int32Array(targets.length * 2);
      grown.set(targets);
      targets = grown;
    }
    targets[count++] = to;
  };

  cells.forEach((cell, from) => {
    start[from] = count;
    if (cell.formula === '') return;
    for (const ref of scanReferences(cell.formula)) {
      const sheet = findSheet(ref.sheet ?? cell.sheet.name);
      if (!sheet) continue;
      const rect = referenceRectangle(ref);
      if (!rect) continue;
      if (isSingleCell(ref)) add(from, ids.get(cellKey(sheet.name, ref.first)));
      else gridOf(sheet).visit(rect.firstColumn, rect.firstRow, rect.lastColumn, rect.lastRow, (to) => add(from, to));
    }
  });
  start[cells.length] = count;
  return { start, targets: targets.subarray(0, count) };
}

/**
 * The formula cells that take part in a dependency cycle, in the order they were first found.
 * Depth-first from each unvisited cell in order, with its own stack: a column of tens of
 * thousands of chained formulas is walked without any nested calls.
 */
export function circularCells(cells: FormulaCell[], findSheet: (name: string) => SheetModel | undefined): FormulaCell[] {
  const n = cells.length;
  const { start, targets } = dependencyEdges(cells, findSheet);
  const NEW = 0;
  const ON_PATH = 1;
  const DONE = 2;
  const state = new Uint8Array(n);
  const depthOf = new Int32Array(n);
  const pathNode = new Int32Array(n);
  const nextEdge = new Int32Array(n);
  // Depths on the path whose nodes are not yet marked, ascending: a cycle marks a suffix of it.
  const unmarked = new Int32Array(n);
  let unmarkedCount = 0;
  const order: FormulaCell[] = [];
  let top = -1;

  const push = (node: number) => {
    top++;
    pathNode[top] = node;
    nextEdge[top] = start[node];
    state[node] = ON_PATH;
    depthOf[node] = top;
    unmarked[unmarkedCount++] = top;
  };

  for (let root = 0; root < n; root++) {
    if (state[root] !== NEW) continue;
    push(root);
    while (top >= 0) {
      const node = pathNode[top];
      const edge = nextEdge[top];
      if (edge < start[node + 1]) {
        nextEdge[top] = edge + 1;
        const target = targets[edge];
        if (state[target] === NEW) {
          push(target);
        } else if (state[target] === ON_PATH) {
          const from = depthOf[target];
          let first = unmarkedCount;
          while (first > 0 && unmarked[first - 1] >= from) first--;
          for (let i = first; i < unmarkedCount; i++) {
            const cell = pathNode[unmarked[i]];
            order.push(cells[cell]);
          }
          unmarkedCount = first;
        }
      } else {
        state[node] = DONE;
        if (unmarkedCount > 0 && unmarked[unmarkedCount - 1] === top) unmarkedCount--;
        top--;
      }
    }
  }
  return order;
}
