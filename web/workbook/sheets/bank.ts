import { Decimal } from '../../shared/decimal';
import type { BankTransaction } from '../../engine/types';
import { ACCOUNT } from '../../engine/chart';
import { ENTRY_KIND_LABELS } from '../../engine/project';
import { isAmountText, isIsoDate } from '../../engine/values';
import { FIRST_ROW, SHEET, STYLE, ref, round2, toCell, type Cell, type SheetModel } from '../model';
import type { JournalSheet } from './journal';
import type { LedgerSheets } from './ledger';

const ZERO = new Decimal(0);

/** A statement amount as the reconciliation reads it: a plain numeral with an optional minus sign. */
function signedAmount(value: unknown): Decimal | undefined {
  if (typeof value !== 'string') return undefined;
  const text = value.trim();
  const negative = text.startsWith('-');
  const magnitude = negative ? text.slice(1) : text;
  if (!isAmountText(magnitude)) return undefined;
  const amount = new Decimal(magnitude.trim());
  return negative ? amount.neg() : amount;
}

/**
 * The bank reconciliation. The statement balance counts only the movements of the
 * project's month, as the reconciliation does: movements of other months stay listed
 * but out of the sum, so the sheet recalculates to the figure the application shows.
 */
export function bankSheet(
  movements: readonly BankTransaction[],
  period: string,
  journal: JournalSheet,
  ledger: LedgerSheets,
): SheetModel {
  const rows: Array<Cell[] | undefined> = [];
  let inPeriod = ZERO;
  // Rows whose date looks like the period's but is no calendar day: the pattern below takes them, the reconciliation does not.
  const lookAlikes: number[] = [];
  const pattern = `${period}-`;
  movements.forEach((movement, index) => {
    const r = FIRST_ROW + index;
    const amount = signedAmount(movement.amount);
    rows[r] = [
      movement.date,
      movement.description,
      amount === undefined ? String(movement.amount ?? '') : toCell(amount),
      movement.matchedOperationId ?? '',
      movement.matchedOperationId ? 'Relacionado' : 'Por conciliar',
    ];
    const date = movement.date;
    const matchesPattern = typeof date === 'string' && date.length === pattern.length + 2 && date.startsWith(pattern);
    const valid = isIsoDate(date) && date.slice(0, 7) === period;
    if (amount !== undefined && valid) inPeriod = inPeriod.plus(amount);
    if (amount !== undefined && matchesPattern && !valid) lookAlikes.push(r);
  });

  const lastUsed = FIRST_ROW - 1 + movements.length;
  const t = Math.max(6, lastUsed + 2);
  const e = Math.max(FIRST_ROW, t - 2);
  const bank = ledger.accounts.find((row) => row.account.code === ACCOUNT.bank);
  const ledgerBalance = bank ? bank.balanceDebit.minus(bank.balanceCredit) : ZERO;
  const opening = journal.openingOf(ACCOUNT.bank);
  // The statement balance is rounded before the difference is taken, as the reconciliation does it.
  const statement = round2(opening.plus(inPeriod));
  const last = journal.last;
  const openingFormula =
    `SUMIFS('Diario'!G5:G${last},'Diario'!C5:C${last},"${ACCOUNT.bank}",'Diario'!B5:B${last},"${ENTRY_KIND_LABELS.opening}")` +
    `-SUMIFS('Diario'!H5:H${last},'Diario'!C5:C${last},"${ACCOUNT.bank}",'Diario'!B5:B${last},"${ENTRY_KIND_LABELS.opening}")`;
  const excluded = lookAlikes.map((row) => `-C${row}`).join('');

  rows[t] = [null, 'Saldo en libros', {
    formula: bank ? `${ref(SHEET.ledger, `E${bank.row}`)}-${ref(SHEET.ledger, `F${bank.row}`)}` : '0',
    result: toCell(ledgerBalance),
  }];
  rows[t + 1] = [null, 'Apertura más movimientos importados', {
    formula: `ROUND(C${t + 4}+SUMIFS(C5:C${e},A5:A${e},"${period}-??")${excluded},2)`,
    result: toCell(statement),
  }];
  rows[t + 2] = [null, 'Diferencia / pendiente', { formula: `ROUND(C${t}-C${t + 1},2)`, result: toCell(round2(ledgerBalance.minus(statement))) }];
  rows[t + 3] = [null, 'Confirmar saldo inicial y final con el estado bancario; esta estimación usa la apertura contable.'];
  rows[t + 4] = [null, 'Apertura contable usada como saldo inicial por confirmar', { formula: openingFormula, result: toCell(opening) }];

  return {
    name: SHEET.bank,
    headers: ['Fecha', 'Concepto', 'Importe firmado', 'Operación relacionada', 'Estado'],
    widths: [16, 60, 24, 38, 22],
    rows,
    numberFormats: { 2: STYLE.money },
  };
}
