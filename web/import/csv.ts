import { Decimal } from '../shared/decimal';
import { newId, type BankTransaction, type Project, type SourceDocument } from '../engine';
import { readDate } from './dates';
import { normalized } from './normalize';
import { observation } from './observations';
import { readAmount } from './readAmount';
import type { ReaderOutput } from './types';

const DELIMITERS = [',', ';', '\t'] as const;
const UNMAPPED_TEXT_LIMIT = 30_000;
const QUOTE = 34;
const LINE_FEED = 10;
const CARRIAGE_RETURN = 13;

function piecesOf(line: string, delimiter: string): number {
  let count = 1;
  for (let at = line.indexOf(delimiter); at >= 0; at = line.indexOf(delimiter, at + 1)) count += 1;
  return count;
}

/**
 * Splits a CSV or TSV text into rows of field texts. The delimiter (comma, semicolon or tab)
 * is the one that cuts the first line into most pieces; quotes keep delimiters and line
 * breaks inside a field; rows whose fields are all blank are dropped.
 */
export function readCsv(text: string): string[][] {
  const firstBreak = text.search(/[\r\n]/);
  const firstLine = firstBreak < 0 ? text : text.slice(0, firstBreak);
  let delimiter: string = DELIMITERS[0];
  let most = 0;
  for (const candidate of DELIMITERS) {
    const pieces = piecesOf(firstLine, candidate);
    if (pieces > most) {
      most = pieces;
      delimiter = candidate;
    }
  }
  const separator = delimiter.charCodeAt(0);

  const rows: string[][] = [];
  let row: string[] = [];
  let field = '';
  let fieldStart = 0;
  let quoted = false;
  const endField = (at: number) => {
    row.push(field + text.slice(fieldStart, at));
    field = '';
  };
  const endRow = () => {
    if (row.some((value) => value.trim() !== '')) rows.push(row);
    row = [];
  };
  const length = text.length;
  for (let at = 0; at < length; at++) {
    const code = text.charCodeAt(at);
    if (code === QUOTE) {
      field += text.slice(fieldStart, at);
      if (quoted && text.charCodeAt(at + 1) === QUOTE) {
        field += '"';
        at += 1;
      } else {
        quoted = !quoted;
      }
      fieldStart = at + 1;
    } else if (quoted) {
      continue;
    } else if (code === separator) {
      endField(at);
      fieldStart = at + 1;
    } else if (code === LINE_FEED || code === CARRIAGE_RETURN) {
      endField(at);
      endRow();
      if (code === CARRIAGE_RETURN && text.charCodeAt(at + 1) === LINE_FEED) at += 1;
      fieldStart = at + 1;
    }
  }
  endField(length);
  endRow();
  return rows;
}

interface Columns {
  date: number;
  description: number;
  amount: number;
  charge: number;
  credit: number;
}

function mapColumns(header: string[]): Columns {
  const names = header.map(normalized);
  const first = (test: (name: string) => boolean) => names.findIndex(test);
  return {
    date: first((name) => name === 'fecha' || name === 'date' || /fecha.*operacion/.test(name)),
    description: first((name) => ['concepto', 'descripcion', 'detalle', 'description'].some((word) => name.includes(word))),
    amount: first((name) => name === 'importe' || name === 'monto' || name === 'amount'),
    charge: first((name) => name === 'cargo' || name === 'retiro' || name === 'debit'),
    credit: first((name) => name === 'abono' || name === 'deposito' || name === 'credit'),
  };
}

/** The signed amount of a row, or undefined when it has none that reads unambiguously. */
function rowAmount(row: string[], columns: Columns): string | undefined {
  if (columns.amount >= 0) return readAmount(row[columns.amount] ?? '');
  const chargeText = (row[columns.charge] ?? '').trim();
  const creditText = (row[columns.credit] ?? '').trim();
  if (chargeText === '' && creditText === '') return undefined;
  const charge = chargeText === '' ? '0' : readAmount(chargeText);
  const credit = creditText === '' ? '0' : readAmount(creditText);
  if (charge === undefined || credit === undefined) return undefined;
  const amount = new Decimal(credit).minus(charge);
  return amount.isZero() ? '0' : amount.toFixed();
}

/** A bank statement in CSV or TSV: one proposed bank movement per row with a date and an amount. */
export function readCsvDocument(text: string, project: Project, document: SourceDocument): ReaderOutput {
  const rows = readCsv(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text);
  if (rows.length < 2) return { issues: [observation('CSV_EMPTY', document.id)] };

  const columns = mapColumns(rows[0]);
  if (columns.date < 0 || (columns.amount < 0 && (columns.charge < 0 || columns.credit < 0))) {
    document.text = text.slice(0, UNMAPPED_TEXT_LIMIT);
    return { issues: [observation('CSV_MAPPING', document.id)] };
  }

  const bankTransactions: BankTransaction[] = [];
  let pending = 0;
  for (let number = 1; number < rows.length; number++) {
    const row = rows[number];
    const date = readDate(row[columns.date] ?? '', project.period);
    const amount = rowAmount(row, columns);
    if (date === undefined || amount === undefined) {
      pending += 1;
      continue;
    }
    const description = columns.description >= 0 ? (row[columns.description] ?? '') : '';
    bankTransactions.push({
      id: newId(),
      date,
      description: description.trim() === '' ? `Movimiento ${number}` : description,
      amount,
      sourceId: document.id,
    });
  }
  const issues = [];
  if (pending > 0) issues.push(observation('CSV_ROWS_PENDING', document.id, String(pending)));
  issues.push(observation('BANK_RECONCILIATION', document.id, String(bankTransactions.length)));
  return { bankTransactions, issues };
}
