import { Decimal } from '../../shared/decimal';
import { finding, type Finding } from './findings';
import { isNumberText, normalizeText } from '../reviewText';
import type { SheetModel } from '../workbookModel';

function isReport(name: string): boolean {
  const normal = normalizeText(name);
  return normal.includes('balan') || normal.includes('balance general') || /estado.*resultado/.test(normal);
}

/** Trial balances and statements whose every amount is zero: nothing has reached them. */
export function emptyReports(sheets: SheetModel[]): Finding[] {
  const found: Finding[] = [];
  for (const sheet of sheets) {
    if (!isReport(sheet.name)) continue;
    let numbers = 0;
    let allNearZero = true;
    for (const cell of sheet.cells.values()) {
      if (cell.value === '' || cell.type === 's' || !isNumberText(cell.value)) continue;
      numbers++;
      if (new Decimal(cell.value.trim()).abs().gte('0.005')) {
        allNearZero = false;
        break;
      }
    }
    if (numbers > 0 && allNearZero) found.push(finding('EMPTY_REPORT', sheet.name, ''));
  }
  return found;
}
