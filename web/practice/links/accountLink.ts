import { Decimal } from '../../shared/decimal';
import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import type { CellRecord, SheetModel } from '../workbookModel';
import { contains, referenceRectangle } from './cellRanges';
import { cellAt, isAmountCell, isBlankCell } from './cellTests';
import type { JournalTable } from './journalBlocks';
import type { JournalRow } from './journalRows';
import { labelReader, normalizeLabel, type Side } from './labels';
import { figureText } from './figures';

/** A formula that reads one account's side from the journal, and the cells it reads, in words. */
export interface AccountLink {
  formula: string;
  source: string;
}

/** Journal rows arranged for many account look-ups over one unchanging workbook. */
export interface JournalIndex {
  rows: readonly JournalRow[];
  byName: Map<string, JournalRow[]>;
  byCode: Map<string, JournalRow[]>;
  /** Position of each journal table among the journal's tables. */
  tableOrder: Map<JournalTable, number>;
  /** Distinct non-empty normalised codes carried by the rows of each normalised name. */
  codesByName: Map<string, Set<string>>;
  /** Lines of a table that hold an amount on either side, by the lower-case text of one column. */
  linesByText(table: JournalTable, column: number): Map<string, number>;
  /** Rows with an amount cell whose formula names a sheet: the only ones that can read across sheets. */
  sheetReaders: Set<JournalRow>;
  /** Normalised texts written on journal-sheet lines that no journal table takes in. */
  strays: ReadonlySet<string>;
  /** Journal rows whose account name or code is among those texts. */
  strayNamed: ReadonlySet<JournalRow>;
  /** Links already built from this index, by normalised name, code and side. */
  built: Map<string, AccountLink | undefined>;
}

function push<K, V>(map: Map<K, V[]>, key: K, value: V) {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

const hasCode = (row: JournalRow) => !isBlankCell(row.code);

function amountCells(line: JournalRow): (CellRecord | undefined)[] {
  const block = line.journal;
  const columns = line.partial ? [block.partial!] : [block.debit, block.credit];
  return columns.map((column) => cellAt(block.model, column, line.row));
}

export function indexJournal(rows: readonly JournalRow[], strays: ReadonlySet<string> = new Set()): JournalIndex {
  const byName = new Map<string, JournalRow[]>();
  const byCode = new Map<string, JournalRow[]>();
  const codesByName = new Map<string, Set<string>>();
  const sheetReaders = new Set<JournalRow>();
  const tableOrder = new Map<JournalTable, number>();
  const strayNamed = new Set<JournalRow>();
  const read = labelReader();
  for (const row of rows) {
    const table = row.journal.table;
    if (!tableOrder.has(table)) tableOrder.set(table, tableOrder.size);
    const name = read(row.account.value);
    push(byName, name, row);
    if (strays.has(name)) strayNamed.add(row);
    if (hasCode(row)) {
      const code = read(row.code!.value);
      push(byCode, code, row);
      if (strays.has(code)) strayNamed.add(row);
      if (code !== '') {
        const codes = codesByName.get(name) ?? new Set<string>();
        codes.add(code);
        codesByName.set(name, codes);
      }
    }
    if (amountCells(row).some((cell) => cell?.formula?.includes('!'))) sheetReaders.add(row);
  }
  const texts = new Map<JournalTable, Map<number, Map<string, number>>>();
  return {
    rows,
    byName,
    byCode,
    tableOrder,
    codesByName,
    sheetReaders,
    strays,
    strayNamed,
    built: new Map(),
    linesByText(table, column) {
      let columns = texts.get(table);
      if (!columns) texts.set(table, (columns = new Map()));
      let counts = columns.get(column);
      if (!counts) {
        counts = new Map();
        for (let row = table.start; row <= table.end; row++) {
          const cell = cellAt(table.model, column, row);
          if (cell === undefined) continue;
          if (!isAmountCell(cellAt(table.model, table.debit, row)) && !isAmountCell(cellAt(table.model, table.credit, row))) continue;
          const key = cell.value.toLowerCase();
          counts.set(key, (counts.get(key) ?? 0) + 1);
        }
        columns.set(column, counts);
      }
      return counts;
    },
  };
}

/** The rows that belong to an account: by code where both sides have one, else by name. */
function matchingRows(index: JournalIndex, name: string, code: string): JournalRow[] {
  const byName = index.byName.get(name) ?? [];
  if (code === '') return byName;
  const byCode = index.byCode.get(code) ?? [];
  const merged = [...byCode, ...byName.filter((row) => !hasCode(row))];
  const order = (row: JournalRow) => index.tableOrder.get(row.journal.table)!;
  return merged.sort((a, b) => order(a) - order(b) || a.row - b.row);
}

export function quotedSheet(name: string): string {
  return `'${name.replace(/'/g, "''")}'`;
}

function absoluteRange(table: JournalTable, column: number): string {
  const letters = columnLetters(column);
  return `${quotedSheet(table.sheet)}!$${letters}$${table.start}:$${letters}$${table.end}`;
}

function plainRange(table: JournalTable, column: number): string {
  const letters = columnLetters(column);
  return `${table.sheet}!${letters}${table.start}:${letters}${table.end}`;
}

/**
 * A SUMIF criterion that matches the text literally: wildcards escaped with "~", quotes
 * doubled, and a leading comparison sign kept from being read as an operator.
 */
export function literalCriterion(text: string): string {
  const escaped = text.replace(/[~*?]/g, (ch) => `~${ch}`).replace(/"/g, '""');
  return `"${/^[=<>]/.test(text) ? '=' : ''}${escaped}"`;
}

/**
 * Whether a conditional sum over `column` with this label adds only the rows meant: every line
 * of the table whose label cell matches it and that holds an amount on either side must be one
 * of them, so the formula stays right for both sides of the account. The meant rows are such
 * lines themselves, so comparing counts is enough.
 */
function sumsOnlyRows(index: JournalIndex, table: JournalTable, column: number, label: string, meant: Set<number>): boolean {
  return (index.linesByText(table, column).get(label.toLowerCase()) ?? 0) === meant.size;
}

/**
 * Whether one journal amount cell of these rows is a formula that reads another of them on a
 * different sheet: adding both would count the same amount twice.
 */
function readsAcrossSheets(index: JournalIndex, rows: readonly JournalRow[]): boolean {
  if (!rows.some((row) => index.sheetReaders.has(row))) return false;
  const cellsBySheet = new Map<SheetModel, { column: number; row: number }[]>();
  const readers: { sheet: SheetModel; formula: string }[] = [];
  for (const line of rows) {
    const block = line.journal;
    for (const cell of amountCells(line)) {
      if (!cell) continue;
      let positions = cellsBySheet.get(block.model);
      if (!positions) cellsBySheet.set(block.model, (positions = []));
      positions.push(cellPosition(cell.address));
      if (cell.formula && cell.formula.includes('!')) readers.push({ sheet: block.model, formula: cell.formula });
    }
  }
  const byName = new Map([...cellsBySheet.keys()].map((sheet) => [sheet.name.trim().toLowerCase(), sheet]));
  const findSheet = (name: string) => byName.get(name.trim().toLowerCase());
  for (const { sheet, formula } of readers) {
    for (const ref of scanReferences(formula)) {
      if (ref.sheet === undefined) continue;
      const other = findSheet(ref.sheet);
      if (!other || other === sheet) continue;
      const rect = referenceRectangle(ref);
      if (!rect) continue;
      for (const position of cellsBySheet.get(other)!) {
        if (contains(rect, position.column, position.row)) return true;
      }
    }
  }
  return false;
}

/**
 * Whether a line of the account is written on a journal sheet where no journal table takes it
 * in (below a header of another shape, beside the table, above its header): a sum over the
 * tables would leave it out, so the account's total is not proved.
 */
function writtenOutsideTables(index: JournalIndex, name: string, wantedCode: string, rows: readonly JournalRow[]): boolean {
  if (index.strays.size === 0) return false;
  if (index.strays.has(name) || (wantedCode !== '' && index.strays.has(wantedCode))) return true;
  return index.strayNamed.size > 0 && rows.some((row) => index.strayNamed.has(row));
}

/**
 * The formula that adds one side of an account from the journal, or nothing when that cannot
 * be proved: no journal line, a partial amount of unknown side or a figure typed as text, one
 * name under several codes, amounts that read each other across sheets, a line that no journal
 * table takes in, or a sum that would also take other lines.
 */
export function buildAccountLink(
  journal: JournalIndex | readonly JournalRow[],
  accountName: string,
  side: Side,
  code?: string,
): AccountLink | undefined {
  const index = 'byName' in journal ? journal : indexJournal(journal);
  const wantedCode = normalizeLabel(code ?? '');
  const name = normalizeLabel(accountName);
  const key = `${name}\u0000${wantedCode}\u0000${side}`;
  if (!index.built.has(key)) index.built.set(key, accountLink(index, name, side, wantedCode));
  return index.built.get(key);
}

/**
 * The journal lines of one account when they are surely all of its lines and only its lines:
 * some line, no partial amount of unknown side, one name under one code, no amount that reads
 * another across sheets, no line of it outside the tables. Lines whose figure is typed as text
 * are taken only when `typedText` says they may be.
 */
function accountRows(index: JournalIndex, name: string, wantedCode: string, typedText: boolean): JournalRow[] | undefined {
  const rows = matchingRows(index, name, wantedCode);
  if (rows.length === 0 || rows.some((row) => row.unresolved && !(typedText && row.typedText))) return undefined;
  if (wantedCode === '') {
    if ((index.codesByName.get(name)?.size ?? 0) > 1) return undefined;
  }
  if (readsAcrossSheets(index, rows)) return undefined;
  if (writtenOutsideTables(index, name, wantedCode, rows)) return undefined;
  return rows;
}

function accountLink(index: JournalIndex, name: string, side: Side, wantedCode: string): AccountLink | undefined {
  const rows = accountRows(index, name, wantedCode, false);
  if (!rows) return undefined;

  const tables: JournalTable[] = [];
  for (const row of rows) if (!tables.includes(row.journal.table)) tables.push(row.journal.table);

  const terms: string[] = [];
  const sources: string[] = [];
  const addSource = (text: string) => {
    if (!sources.includes(text)) sources.push(text);
  };
  const sideColumn = (table: JournalTable) => (side === 'debit' ? table.debit : table.credit);
  const sumTerm = (table: JournalTable, column: number, label: string, meant: Set<number>): boolean => {
    if (!sumsOnlyRows(index, table, column, label, meant)) return false;
    terms.push(`SUMIF(${absoluteRange(table, column)},${literalCriterion(label)},${absoluteRange(table, sideColumn(table))})`);
    addSource(plainRange(table, sideColumn(table)));
    return true;
  };

  for (const table of tables) {
    const own = tables.length === 1 ? rows : rows.filter((row) => row.journal.table === table);
    // Labels compared as a conditional sum compares them: without regard to case.
    const labels = new Map<string, { text: string; column: number; rows: Set<number> }>();
    for (const row of own) {
      if (row.partial) continue;
      const byCode = wantedCode !== '' && table.code !== undefined && hasCode(row);
      const text = byCode ? row.code!.value : row.account.value;
      const column = byCode ? table.code! : cellPosition(row.account.address).column;
      const key = `${column}\u0000${text.toLowerCase()}`;
      const entry = labels.get(key);
      if (entry) {
        entry.text = text;
        entry.rows.add(row.row);
      } else labels.set(key, { text, column, rows: new Set([row.row]) });
    }
    for (const label of labels.values()) {
      if (!sumTerm(table, label.column, label.text, label.rows)) return undefined;
    }
    for (const row of own) {
      if (row.partial?.side !== side) continue;
      terms.push(`${quotedSheet(table.sheet)}!${row.partial.address}`);
      addSource(`${table.sheet}!${row.partial.address}`);
    }
  }
  if (terms.length === 0) {
    const first = rows[0];
    if (!sumTerm(first.journal.table, cellPosition(first.account.address).column, first.account.value, new Set())) return undefined;
  }
  return { formula: terms.length === 1 ? terms[0] : `SUM(${terms.join(',')})`, source: sources.join(' + ') };
}

/**
 * The link of an account the journal never names, for a caller that has proved every journal
 * line belongs to another account of the same table, by name or code, however its amount is
 * written: nothing may be written outside the journal's tables either. The sum it writes is
 * zero today and takes the account's lines if the student adds some.
 */
export function absentAccountLink(index: JournalIndex, accountName: string, side: Side, code: string | undefined): AccountLink | undefined {
  const name = normalizeLabel(accountName);
  const wantedCode = normalizeLabel(code ?? '');
  if (name === '' || index.rows.length === 0 || index.strays.has(name) || (wantedCode !== '' && index.strays.has(wantedCode))) return undefined;
  if (matchingRows(index, name, wantedCode).length > 0 || (wantedCode !== '' && (index.byName.get(name)?.length ?? 0) > 0)) return undefined;
  const tables = [...index.tableOrder.keys()];
  const label = accountName.trim();
  if (!tables.every((table) => sumsOnlyRows(index, table, table.account, label, new Set()))) return undefined;
  const terms = tables.map((table) => `SUMIF(${absoluteRange(table, table.account)},${literalCriterion(label)},${absoluteRange(table, side === 'debit' ? table.debit : table.credit)})`);
  return {
    formula: terms.length === 1 ? terms[0] : `SUM(${terms.join(',')})`,
    source: tables.map((table) => plainRange(table, side === 'debit' ? table.debit : table.credit)).join(' + '),
  };
}

/**
 * What the journal adds for one account and side, as the file stores its figures (typed
 * numbers, amounts typed as text and the stored results of formulas): the lines a link would
 * take. Rows listed in `leaveOut` are not added (the closing entries, for a trial balance taken
 * before them). Nothing when the account's lines are not surely its own or a figure cannot be read.
 */
export function journalTotal(journal: JournalIndex, accountName: string, side: Side, code?: string, leaveOut?: ReadonlySet<JournalRow>): Decimal | undefined {
  const rows = accountRows(journal, normalizeLabel(accountName), normalizeLabel(code ?? ''), true);
  if (!rows) return undefined;
  let total = new Decimal(0);
  for (const row of rows) {
    if (leaveOut?.has(row)) continue;
    const block = row.journal;
    let cell: CellRecord | undefined;
    if (row.partial) {
      if (row.partial.side !== side) continue;
      cell = block.model.cells.get(row.partial.address);
    } else cell = cellAt(block.model, side === 'debit' ? block.debit : block.credit, row.row);
    if (isBlankCell(cell)) continue;
    const text = figureText(cell);
    if (text === undefined) return undefined;
    total = total.plus(text);
  }
  return total;
}
