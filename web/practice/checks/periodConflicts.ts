import { periodConflictFinding, type Finding } from './findings';
import { hasFormula, normalizeText } from '../reviewText';
import type { SheetModel } from '../workbookModel';

const MONTH_YEAR =
  /(?<![\p{L}\p{N}_])(enero|febrero|marzo|abril|mayo|junio|julio|agosto|septiembre|octubre|noviembre|diciembre)\s+(?:(?:de|del)\s+)?(20\d\d)(?![\p{L}\p{N}_])/giu;
const LONGEST_TEXT = 5000;
// Every month name ends in one of these, and a year follows after blanks: a cheap first test
// that lets amounts, codes and folios through without running the full pattern.
const MAY_NAME_MONTH = /(?:ero|rzo|ril|ayo|nio|lio|sto|bre)\s/iu;

interface Mention {
  sheet: string;
  cell: string;
}

/** A month named with different years in the workbook's texts: which year is the exercise? */
export function periodConflicts(sheets: SheetModel[]): Finding[] {
  const months = new Map<string, Map<string, Mention[]>>();
  for (const sheet of sheets) {
    for (const cell of sheet.cells.values()) {
      if (hasFormula(cell) || cell.value.length >= LONGEST_TEXT || !MAY_NAME_MONTH.test(cell.value)) continue;
      for (const m of cell.value.matchAll(MONTH_YEAR)) {
        const month = normalizeText(m[1]);
        let years = months.get(month);
        if (!years) months.set(month, (years = new Map()));
        let mentions = years.get(m[2]);
        if (!mentions) years.set(m[2], (mentions = []));
        mentions.push({ sheet: sheet.name, cell: cell.address });
      }
    }
  }
  const found: Finding[] = [];
  for (const [month, years] of months) {
    if (years.size < 2) continue;
    const listed = [...years.keys()];
    const kept = [...listed].sort()[0];
    const first = years.get(kept)![0];
    found.push(periodConflictFinding(first.sheet, first.cell, month, listed, kept));
  }
  return found;
}
