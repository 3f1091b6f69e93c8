// Compares the formula cells of the workbook we wrote with the same cells after another
// program opened, recalculated and saved it.

import { readWorkbook } from '../../practice';

export interface CellDifference {
  sheet: string;
  address: string;
  formula: string;
  ours: string;
  theirs: string | undefined;
}

const ERROR_VALUE = /^#/;

function sameValue(ours: string, theirs: string): boolean {
  const a = Number(ours);
  const b = Number(theirs);
  if (ours !== '' && theirs !== '' && Number.isFinite(a) && Number.isFinite(b)) {
    // Equal to the cent: the money figures are compared as a spreadsheet shows them.
    return Math.abs(a - b) < 0.005;
  }
  return ours === theirs;
}

/** Every formula cell whose recalculated value is an error or differs from our cached result; and the formula count. */
export function recalculationDifferences(oursBytes: Uint8Array, theirsBytes: Uint8Array): { formulas: number; differences: CellDifference[] } {
  const ours = readWorkbook(oursBytes);
  const theirs = readWorkbook(theirsBytes);
  const differences: CellDifference[] = [];
  let formulas = 0;
  for (const sheet of ours.sheets) {
    const other = theirs.sheets.find((candidate) => candidate.name === sheet.name);
    for (const [address, cell] of sheet.cells) {
      if (cell.formula === undefined) continue;
      formulas++;
      const recalculated = other?.cells.get(address);
      const theirsValue = recalculated?.value;
      const isError = recalculated?.type === 'e' || (theirsValue !== undefined && ERROR_VALUE.test(theirsValue));
      if (theirsValue === undefined || isError || !sameValue(cell.value, theirsValue)) {
        differences.push({ sheet: sheet.name, address, formula: cell.formula, ours: cell.value, theirs: theirsValue });
      }
    }
  }
  return { formulas, differences };
}
