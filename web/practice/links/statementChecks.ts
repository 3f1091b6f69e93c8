import { Decimal } from '../../shared/decimal';
import { cellPosition, columnLetters } from '../formulas/cellAddress';
import type { CellRecord, SheetModel, WorkbookModel } from '../workbookModel';
import type { AccountBlock } from './accountBlocks';
import { addressOf, cellAt, isBlankCell } from './cellTests';
import { figureOf, money } from './figures';
import { labelReader, normalizeLabel, sheetRoles } from './labels';
import { toCents } from './polizas';

// The student's statements against their own trial balance and against their own labels: an
// account's figure that is not its balance, a balance sheet whose two sides differ, and a
// subtotal whose formula adds what its labels say to subtract (ventas − costo − gastos).

export interface StatementFinding {
  code: 'STUDENT_STATEMENT_MISMATCH' | 'STUDENT_STATEMENT_SIGN';
  sheet: string;
  cell: string;
  message: string;
  proposal?: string;
}

/** Columns right of a label where its figure is looked for. */
const FIGURE_COLUMNS = 6;

/** The first cell right of a label, in its row, that shows a figure. */
function figureBeside(sheet: SheetModel, column: number, row: number): { cell: CellRecord; value: Decimal } | undefined {
  for (let c = column + 1; c <= column + FIGURE_COLUMNS; c++) {
    const cell = cellAt(sheet, c, row);
    if (isBlankCell(cell)) continue;
    const value = figureOf(cell);
    if (value !== undefined) return { cell: cell!, value };
    if (/\p{L}/u.test(cell!.value)) return undefined;
  }
  return undefined;
}

/** The balance of a trial-balance line, when its balance columns show one. */
function lineBalance(block: AccountBlock, row: number): Decimal | undefined {
  if (block.balanceDebit === undefined || block.balanceCredit === undefined) return undefined;
  const debit = cellAt(block.model, block.balanceDebit, row);
  const credit = cellAt(block.model, block.balanceCredit, row);
  const d = isBlankCell(debit) ? new Decimal(0) : figureOf(debit);
  const c = isBlankCell(credit) ? new Decimal(0) : figureOf(credit);
  if (d === undefined || c === undefined || (isBlankCell(debit) && isBlankCell(credit))) return undefined;
  return d.minus(c).abs();
}

/** The row's label: the first text left of a cell in its row. */
export function rowLabel(sheet: SheetModel, column: number, row: number): string {
  for (let c = 1; c < column; c++) {
    const cell = cellAt(sheet, c, row);
    if (cell !== undefined && cell.formula === undefined && /\p{L}/u.test(cell.value)) return cell.value.trim();
  }
  return '';
}

const SUBTOTAL = /^(?:utilidad|utilidades|perdida|perdidas|resultado|resultados|margen|ganancia|ganancias)(?: |$)/;
const DEDUCTION =
  /^(?:menos )?(?:costos?|gastos?|isr|impuestos?|ptu|participacion de los trabajadores|devoluciones|descuentos|rebajas|bonificaciones|otros gastos|depreciacion|amortizacion|intereses pagados|comisiones pagadas|perdida en|perdida cambiaria)(?: |$)/;
const INCOME = /^(?:ventas?|ingresos?|productos|otros ingresos|otros productos|total de ingresos|ventas netas)(?: |$)/;

type Kind = 'subtotal' | 'deduction' | 'income' | undefined;

function kindOf(label: string): Kind {
  const text = normalizeLabel(label);
  if (SUBTOTAL.test(text)) return 'subtotal';
  if (DEDUCTION.test(text)) return 'deduction';
  if (INCOME.test(text)) return 'income';
  return undefined;
}

interface Term {
  sign: 1 | -1;
  address: string;
}

const TOKEN = /\s*([+-])?\s*(?:SUM\(\s*([A-Z]+\d+)\s*:\s*([A-Z]+\d+)\s*\)|([A-Z]+\d+))\s*/iy;

/** A formula that only adds and subtracts cells of its own sheet, as signed cells; nothing for any other. */
export function signedCells(formula: string): Term[] | undefined {
  const text = formula.replace(/^=/, '').replace(/\$/g, '').trim();
  const terms: Term[] = [];
  TOKEN.lastIndex = 0;
  let at = 0;
  while (at < text.length) {
    TOKEN.lastIndex = at;
    const m = TOKEN.exec(text);
    if (!m || m.index !== at) return undefined;
    if (at > 0 && m[1] === undefined) return undefined;
    const sign: 1 | -1 = m[1] === '-' ? -1 : 1;
    if (m[4] !== undefined) terms.push({ sign, address: m[4].toUpperCase() });
    else {
      const first = cellPosition(m[2].toUpperCase());
      const last = cellPosition(m[3].toUpperCase());
      if (first.column !== last.column || last.row < first.row || last.row - first.row > 200) return undefined;
      for (let row = first.row; row <= last.row; row++) terms.push({ sign, address: addressOf(first.column, row) });
    }
    at = TOKEN.lastIndex;
  }
  return terms.length > 1 || (terms.length === 1 && /SUM\(/i.test(text)) ? terms : undefined;
}

/** Subtotals whose formula adds a cost or expense its labels say to subtract. */
function signErrors(sheet: SheetModel, found: StatementFinding[]): void {
  for (const cell of sheet.cells.values()) {
    if (!cell.formula) continue;
    const { column, row } = cellPosition(cell.address);
    const label = rowLabel(sheet, column, row);
    if (kindOf(label) !== 'subtotal') continue;
    const terms = signedCells(cell.formula);
    if (!terms) continue;
    const judged = terms
      .map((term) => {
        const { column: c, row: r } = cellPosition(term.address);
        const source = cellAt(sheet, c, r);
        return { ...term, label: rowLabel(sheet, c, r), kind: kindOf(rowLabel(sheet, c, r)), value: figureOf(source), blank: isBlankCell(source) };
      })
      .filter((term) => !term.blank);
    if (judged.some((term) => term.kind === undefined || term.value === undefined)) continue;
    const wrong = judged.filter((term) => term.kind === 'deduction' && term.sign === 1 && term.value!.greaterThan(0));
    const positive = judged.some((term) => term.kind !== 'deduction' && term.sign === 1);
    if (wrong.length === 0 || !positive) continue;
    const proposal = judged
      .map((term, i) => {
        const sign = wrong.includes(term) ? -1 : term.sign;
        return `${sign === -1 ? '-' : i === 0 ? '' : '+'}${term.address}`;
      })
      .join('');
    const names = wrong.map((term) => term.label).join(', ');
    found.push({
      code: 'STUDENT_STATEMENT_SIGN',
      sheet: sheet.name,
      cell: cell.address,
      message: `${label}: la fórmula =${cell.formula} suma ${names} en lugar de ${wrong.length === 1 ? 'restarlo' : 'restarlos'}.`,
      proposal,
    });
  }
}

const TOTAL_ASSETS = /^(?:total|suma)(?: del?)? activos?(?: total)?$|^activos? total$/;
const TOTAL_LIABILITIES_EQUITY = /^(?:total|suma)(?: del?)? pasivos? (?:y|mas|\+)? ?(?:el )?capital(?: contable| social)?$|^(?:total|suma)(?: del?)? pasivos? (?:y|mas) patrimonio$/;

/** A balance sheet whose total assets differ from its total liabilities and equity. */
function unbalancedSheet(sheet: SheetModel, found: StatementFinding[]): void {
  let assets: { value: Decimal } | undefined;
  let other: { cell: CellRecord; value: Decimal } | undefined;
  for (const cell of sheet.cells.values()) {
    if (cell.formula !== undefined || !/\p{L}/u.test(cell.value)) continue;
    const label = normalizeLabel(cell.value);
    const { column, row } = cellPosition(cell.address);
    if (TOTAL_ASSETS.test(label)) assets ??= figureBeside(sheet, column, row);
    else if (TOTAL_LIABILITIES_EQUITY.test(label)) other ??= figureBeside(sheet, column, row);
  }
  if (!assets || !other || toCents(assets.value).equals(toCents(other.value))) return;
  found.push({
    code: 'STUDENT_STATEMENT_MISMATCH',
    sheet: sheet.name,
    cell: other.cell.address,
    message: `El balance no cuadra: total del activo ${money(assets.value)}, total del pasivo y capital ${money(other.value)}, diferencia ${money(assets.value.minus(other.value).abs())}.`,
  });
}

/** Account lines whose figure is none of the balances the trial balance shows for the account. */
function figuresAgainstBalances(sheet: SheetModel, blocks: readonly AccountBlock[], found: StatementFinding[]): void {
  const read = labelReader();
  const lines = new Map<string, { block: AccountBlock; row: number }[]>();
  for (const block of blocks) {
    if (!block.trialBalance || block.ambiguous) continue;
    for (let row = block.start; row <= block.end; row++) {
      const cell = cellAt(block.model, block.account, row);
      if (isBlankCell(cell) || cell!.formula !== undefined) continue;
      const name = read(cell!.value);
      lines.set(name, [...(lines.get(name) ?? []), { block, row }]);
    }
  }
  if (lines.size === 0) return;
  for (const cell of sheet.cells.values()) {
    if (cell.formula !== undefined || !/\p{L}/u.test(cell.value)) continue;
    const candidates = lines.get(read(cell.value));
    if (!candidates) continue;
    const balances = candidates.map((line) => lineBalance(line.block, line.row)).filter((b): b is Decimal => b !== undefined && !b.isZero());
    if (balances.length === 0) continue;
    const { column, row } = cellPosition(cell.address);
    const figure = figureBeside(sheet, column, row);
    if (!figure || figure.value.isZero() || balances.some((b) => toCents(b).equals(toCents(figure.value.abs())))) continue;
    const last = candidates[candidates.length - 1];
    const where = `${last.block.sheet}!${columnLetters(last.block.balanceDebit!)}${last.row}:${columnLetters(last.block.balanceCredit!)}${last.row}`;
    found.push({
      code: 'STUDENT_STATEMENT_MISMATCH',
      sheet: sheet.name,
      cell: figure.cell.address,
      message: `${cell.value.trim()}: ${money(figure.value)} en el estado financiero; la balanza da un saldo de ${money(balances[balances.length - 1])} (${where}).`,
    });
  }
}

/** The findings about the statements of a workbook, sheet by sheet. */
export function checkStatements(workbook: WorkbookModel, blocks: readonly AccountBlock[]): StatementFinding[] {
  const found: StatementFinding[] = [];
  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).statement && !titledStatement(sheet)) continue;
    figuresAgainstBalances(sheet, blocks, found);
    unbalancedSheet(sheet, found);
    signErrors(sheet, found);
  }
  return found;
}

/** A sheet whose name says nothing but whose first rows title a statement ("Estado de resultados"). */
function titledStatement(sheet: SheetModel): boolean {
  if (sheetRoles(sheet.name).journal || sheetRoles(sheet.name).trialBalance || sheetRoles(sheet.name).ledger) return false;
  for (let row = 1; row <= 6; row++) {
    for (let column = 1; column <= 8; column++) {
      const cell = cellAt(sheet, column, row);
      if (cell && cell.formula === undefined && /^(?:estados? de (?:resultados?|situacion financiera|perdidas)|balance general)/.test(normalizeLabel(cell.value))) return true;
    }
  }
  return false;
}

