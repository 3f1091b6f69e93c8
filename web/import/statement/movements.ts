import { centsOf, centsText } from '../../shared/cents';
import { Decimal } from '../../shared/decimal';
import { newId, type BankTransaction, type Issue, type Project, type SourceDocument, type StatementSummary } from '../../engine';
import { normalized } from '../normalize';
import { observation } from '../observations';
import type { StatementLine, StatementReading } from './readStatement';

/** A movement's identity apart from its running balance: date, amount to the cent and description. */
function identityOf(date: string, amount: string, description: string): string {
  return `${date}|${moneyKey(amount)}|${looseText(description)}`;
}

/** An amount to the cent as one text, whichever way it was written ("-10.5", "-10.50"). */
function moneyKey(amount: string): string {
  const cents = centsOf(amount);
  if (cents !== undefined) return centsText(cents);
  try {
    return new Decimal(amount).toFixed(2);
  } catch {
    return amount;
  }
}

/** A description compared without case, accents or repeated blanks. */
function looseText(text: string): string {
  const value = String(text ?? '');
  // Plain ASCII needs no decomposition, and statements are mostly plain ASCII.
  return (/[^\x00-\x7f]/.test(value) ? normalized(value) : value.toLowerCase().trim()).replace(/\s+/g, ' ');
}

function sameBalance(a: string | undefined, b: string | undefined): boolean {
  if (a === undefined || b === undefined) return true;
  return moneyKey(a) === moneyKey(b);
}

/**
 * The lines of a statement that the project does not hold yet. A line is already present when
 * a movement of the project has its date, amount and description and, where both print one,
 * its running balance; each held movement answers for one line only, so two genuine identical
 * movements of one day stay two, while a month exported twice, or a week inside a month
 * already imported, adds only what is new.
 */
export function freshLines(existing: readonly BankTransaction[], lines: readonly StatementLine[]): { fresh: StatementLine[]; present: number } {
  const held = new Map<string, (string | undefined)[]>();
  for (const movement of existing) {
    const key = identityOf(movement.date, movement.amount, movement.description);
    const balances = held.get(key);
    if (balances) balances.push(movement.balance);
    else held.set(key, [movement.balance]);
  }
  const fresh: StatementLine[] = [];
  let present = 0;
  for (const line of lines) {
    const balances = held.get(identityOf(line.date, line.amount, line.description));
    const at = balances ? balances.findIndex((balance) => sameBalance(balance, line.balance)) : -1;
    if (at >= 0) {
      balances!.splice(at, 1);
      present += 1;
    } else {
      fresh.push(line);
    }
  }
  return { fresh, present };
}

export function bankTransactionOf(line: StatementLine, sourceId: string): BankTransaction {
  const movement: BankTransaction = { id: newId(), date: line.date, description: line.description, amount: line.amount, sourceId };
  if (line.balance !== undefined) movement.balance = line.balance;
  if (line.reference !== undefined) movement.reference = line.reference;
  return movement;
}

/** What a statement says about itself, kept with its document. */
export function statementSummary(reading: StatementReading): StatementSummary {
  const summary: StatementSummary = { lineCount: reading.lines.length, needsMapping: !reading.sure };
  if (reading.openingBalance !== undefined) summary.openingBalance = moneyKey(reading.openingBalance);
  if (reading.closingBalance !== undefined) summary.closingBalance = moneyKey(reading.closingBalance);
  const dates = reading.lines.map((line) => line.date).sort();
  if (dates.length > 0) {
    summary.firstDate = dates[0];
    summary.lastDate = dates[dates.length - 1];
  }
  return summary;
}

const ROWS_LISTED = 12;

function rowList(rows: readonly number[]): string {
  const shown = rows.slice(0, ROWS_LISTED).join(', ');
  return rows.length > ROWS_LISTED ? `${shown} y ${rows.length - ROWS_LISTED} más` : shown;
}

/**
 * The movements a statement reading adds to the project and the observations about it: rows
 * pending, balances that break, a stated closing balance that differs, movements already held.
 */
export function statementMovements(reading: StatementReading, project: Project, document: SourceDocument): { bankTransactions: BankTransaction[]; issues: Issue[] } {
  const { fresh, present } = freshLines(project.bankTransactions, reading.lines);
  const bankTransactions = fresh.map((line) => bankTransactionOf(line, document.id));
  document.statement = statementSummary(reading);
  const issues: Issue[] = [];
  if (reading.pendingRows.length > 0) issues.push(observation('CSV_ROWS_PENDING', document.id, String(reading.pendingRows.length)));
  if (reading.balanceBreaks.length > 0) issues.push(observation('BANK_BALANCE_BREAK', document.id, rowList(reading.balanceBreaks)));
  if (reading.closingDifference) issues.push(observation('BANK_CLOSING_DIFFERENCE', document.id, reading.closingDifference.computed, reading.closingDifference.stated));
  if (present > 0) issues.push(observation('BANK_ALREADY_PRESENT', document.id, String(present)));
  issues.push(observation('BANK_RECONCILIATION', document.id, String(bankTransactions.length)));
  return { bankTransactions, issues };
}
