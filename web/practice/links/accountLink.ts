import { cellPosition, columnLetters } from '../cellAddress';
import { scanReferences } from '../references';
import type { CellRecord, SheetModel } from '../workbookModel';
import { contains, referenceRectangle } from './cellRanges';
import { cellAt, isAmountCell, isBlankCell } from './cellTests';
import type { JournalBlock } from './journalBlocks';
import type { JournalRow } from './journalRows';
import { normalizeLabel, type Side } from './labels';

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
  ordinal: Map<JournalRow, number>;
  /** Body rows of a block by the lower-case text of one of its columns, every row included. */
  rowsByText(block: JournalBlock, column: number): Map<string, number[]>;
  /** Rows with an amount cell whose formula names a sheet: the only ones that can read across sheets. */
  sheetReaders: Set<JournalRow>;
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

export function indexJournal(rows: readonly JournalRow[]): JournalIndex {
  const byName = new Map<string, JournalRow[]>();
  const byCode = new Map<string, JournalRow[]>();
  const ordinal = new Map<JournalRow, number>();
  const sheetReaders = new Set<JournalRow>();
  // The same few account names and codes repeat on every line of a long journal.
  const labels = new Map<string, string>();
  const label = (text: string) => {
    let found = labels.get(text);
    if (found === undefined) labels.set(text, (found = normalizeLabel(text)));
    return found;
  };
  rows.forEach((row, i) => {
    ordinal.set(row, i);
    push(byName, label(row.account.value), row);
    if (hasCode(row)) push(byCode, label(row.code!.value), row);
    if (amountCells(row).some((cell) => cell?.formula?.includes('!'))) sheetReaders.add(row);
  });
  const texts = new Map<JournalBlock, Map<number, Map<string, number[]>>>();
  return {
    rows,
    byName,
    byCode,
    ordinal,
    sheetReaders,
    built: new Map(),
    rowsByText(block, column) {
      let columns = texts.get(block);
      if (!columns) texts.set(block, (columns = new Map()));
      let index = columns.get(column);
      if (!index) {
        index = new Map();
        for (let row = block.start; row <= block.end; row++) {
          const cell = cellAt(block.model, column, row);
          if (cell !== undefined) push(index, cell.value.toLowerCase(), row);
        }
        columns.set(column, index);
      }
      return index;
    },
  };
}

/** The rows that belong to an account: by code where both sides have one, else by name. */
function matchingRows(index: JournalIndex, name: string, code: string): JournalRow[] {
  const byName = index.byName.get(normalizeLabel(name)) ?? [];
  if (code === '') return byName;
  const byCode = index.byCode.get(code) ?? [];
  const merged = [...byCode, ...byName.filter((row) => !hasCode(row))];
  return merged.sort((a, b) => index.ordinal.get(a)! - index.ordinal.get(b)!);
}

export function quotedSheet(name: string): string {
  return `'${name.replace(/'/g, "''")}'`;
}

function absoluteRange(block: JournalBlock, column: number): string {
  const letters = columnLetters(column);
  return `${quotedSheet(block.sheet)}!$${letters}$${block.start}:$${letters}$${block.end}`;
}

function plainRange(block: JournalBlock, column: number): string {
  const letters = columnLetters(column);
  return `${block.sheet}!${letters}${block.start}:${letters}${block.end}`;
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
 * Whether a conditional sum over `column` with this label adds only the rows meant: every body
 * row whose label cell matches it and that holds an amount on either side must be one of them,
 * so the formula stays right for both sides of the account.
 */
function sumsOnlyRows(index: JournalIndex, block: JournalBlock, column: number, label: string, meant: Set<number>): boolean {
  for (const row of index.rowsByText(block, column).get(label.toLowerCase()) ?? []) {
    if (meant.has(row)) continue;
    if (isAmountCell(cellAt(block.model, block.debit, row)) || isAmountCell(cellAt(block.model, block.credit, row))) return false;
  }
  return true;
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
 * The formula that adds one side of an account from the journal, or nothing when that cannot
 * be proved: no journal line, a partial amount of unknown side, one name under several codes,
 * amounts that read each other across sheets, or a sum that would also take other lines.
 */
export function buildAccountLink(
  journal: JournalIndex | readonly JournalRow[],
  accountName: string,
  side: Side,
  code?: string,
): AccountLink | undefined {
  const index = 'byName' in journal ? journal : indexJournal(journal);
  const wantedCode = normalizeLabel(code ?? '');
  const key = `${normalizeLabel(accountName)}\u0000${wantedCode}\u0000${side}`;
  if (!index.built.has(key)) index.built.set(key, accountLink(index, accountName, side, wantedCode));
  return index.built.get(key);
}

function accountLink(index: JournalIndex, accountName: string, side: Side, wantedCode: string): AccountLink | undefined {
  const rows = matchingRows(index, accountName, wantedCode);
  if (rows.length === 0 || rows.some((row) => row.unresolved)) return undefined;
  if (wantedCode === '') {
    const codes = new Set(rows.filter(hasCode).map((row) => normalizeLabel(row.code!.value)).filter((c) => c !== ''));
    if (codes.size > 1) return undefined;
  }
  if (readsAcrossSheets(index, rows)) return undefined;

  const blocks: JournalBlock[] = [];
  for (const row of rows) if (!blocks.includes(row.journal)) blocks.push(row.journal);

  const terms: string[] = [];
  const sources: string[] = [];
  const addSource = (text: string) => {
    if (!sources.includes(text)) sources.push(text);
  };
  const sideColumn = (block: JournalBlock) => (side === 'debit' ? block.debit : block.credit);
  const sumTerm = (block: JournalBlock, column: number, label: string, meant: Set<number>): boolean => {
    if (!sumsOnlyRows(index, block, column, label, meant)) return false;
    terms.push(`SUMIF(${absoluteRange(block, column)},${literalCriterion(label)},${absoluteRange(block, sideColumn(block))})`);
    addSource(plainRange(block, sideColumn(block)));
    return true;
  };

  for (const block of blocks) {
    const own = rows.filter((row) => row.journal === block);
    // Labels compared as a conditional sum compares them: without regard to case.
    const labels = new Map<string, { text: string; column: number; rows: Set<number> }>();
    for (const row of own) {
      if (row.partial) continue;
      const byCode = wantedCode !== '' && block.code !== undefined && hasCode(row);
      const text = byCode ? row.code!.value : row.account.value;
      const column = byCode ? block.code! : block.account;
      const key = `${column}\u0000${text.toLowerCase()}`;
      const entry = labels.get(key);
      if (entry) {
        entry.text = text;
        entry.rows.add(row.row);
      } else labels.set(key, { text, column, rows: new Set([row.row]) });
    }
    for (const label of labels.values()) {
      if (!sumTerm(block, label.column, label.text, label.rows)) return undefined;
    }
    for (const row of own) {
      if (row.partial?.side !== side) continue;
      terms.push(`${quotedSheet(block.sheet)}!${row.partial.address}`);
      addSource(`${block.sheet}!${row.partial.address}`);
    }
  }
  if (terms.length === 0) {
    const first = rows[0];
    if (!sumTerm(first.journal, first.journal.account, first.account.value, new Set())) return undefined;
  }
  return { formula: terms.length === 1 ? terms[0] : `SUM(${terms.join(',')})`, source: sources.join(' + ') };
}
