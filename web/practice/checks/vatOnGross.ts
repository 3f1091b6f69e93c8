import { Decimal } from '../../shared/decimal';
import { cellPosition } from '../formulas/cellAddress';
import { refersToCell } from '../formulas/expandReferences';
import { finding, type Finding } from './findings';
import { blankLiterals } from '../formulas/formulaText';
import { scanReferences } from '../formulas/references';
import { hasFormula, isNumberText, normalizeText } from '../reviewText';
import type { SheetModel } from '../workbookModel';

const INCOME_TOTAL = /^'?INGRESOS'?!L(\d+)$/i;
const TIMES_RATE = /\*\s*(?:0\.16|\.16|16%)/;

function amount(sheet: SheetModel, address: string): Decimal | undefined {
  const cell = sheet.cells.get(address);
  if (!cell) return undefined;
  const text = cell.value.replace(/,/g, '');
  return isNumberText(text) ? new Decimal(text.trim()) : undefined;
}

/** Whether row `row` of the invoice list reads subtotal (J), VAT (K) and total (L). */
function isInvoiceRow(invoices: SheetModel, row: number): boolean {
  const subtotal = amount(invoices, `J${row}`);
  const vat = amount(invoices, `K${row}`);
  const total = amount(invoices, `L${row}`);
  if (!subtotal || !vat || !total) return false;
  return subtotal.gt(0) && subtotal.plus(vat).minus(total).abs().lt('0.015');
}

/** The formula with its last reference moved from column L to column J of the same row. */
function towardsSubtotal(formula: string): string {
  const refs = scanReferences(formula);
  const last = refs[refs.length - 1];
  const text = last.text.replace(/(!\$?)L(\$?\d+)$/i, '$1J$2');
  return formula.slice(0, last.index) + text + formula.slice(last.index + last.text.length);
}

/**
 * A sales base on the income sheet taken from the invoice total (VAT included) and then
 * multiplied by the VAT rate again.
 */
export function vatOnGross(sheets: SheetModel[], findSheet: (name: string) => SheetModel | undefined): Finding[] {
  const found: Finding[] = [];
  const invoices = sheets.find((sheet) => normalizeText(sheet.name) === 'ingresos');
  for (const income of sheets) {
    if (normalizeText(income.name) !== 'ingreso') continue;
    const formulaCells = [...income.cells.values()].filter(hasFormula);
    for (const cell of formulaCells) {
      const m = INCOME_TOTAL.exec(cell.formula!.replace(/^\+/, '').replace(/\$/g, ''));
      if (!m || !invoices || !isInvoiceRow(invoices, Number(m[1]))) continue;
      const at = cellPosition(cell.address);
      const taxedAgain = formulaCells.some(
        (user) =>
          TIMES_RATE.test(blankLiterals(user.formula!)) &&
          refersToCell(user.formula!, income.name, findSheet, income, at.column, at.row),
      );
      if (!taxedAgain) continue;
      found.push(finding('VAT_ON_GROSS', income.name, cell.address, { original: cell.formula, replacement: towardsSubtotal(cell.formula!) }));
    }
  }
  return found;
}
