import { cellPosition, columnLetters } from '../cellAddress';
import { scanReferences } from '../references';
import type { CellRecord, SheetModel } from '../workbookModel';
import { contains, referenceRectangle } from './cellRanges';
import { cellAt, isAmountCell, isBlankCell } from './cellTests';
import type { JournalBlock } from './journalBlocks';
import type { JournalRow } from './journalRows';
import { labelReader, normalizeLabel, type Side } from './labels';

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
  /** Position of each block among the journal's blocks. */
  blockOrder: Map<JournalBlock, number>;
  /** Distinct non-empty normalised codes carried by the rows of each normalised name. */
  codesByName: Map<string, Set<string>>;
  /** Lines of a block that hold an amount on either side, by the lower-case text of one column. */
  linesByText(block: JournalBlock, column: number): Map<string, number>;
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
  const codesByName = new Map<string, Set<string>>();
  const sheetReaders = new Set<JournalRow>();
  const blockOrder = new Map<JournalBlock, number>();
  const read = labelReader();
  for (const row of rows) {
    if (!blockOrder.has(row.journal)) blockOrder.set(row.journal, blockOrder.size);
    const name = read(row.account.value);
    push(byName, name, row);
    if (hasCode(row)) {
      const code = read(row.code!.value);
      push(byCode, code, row);
      if (code !== '') {
        const codes = codesByName.get(name) ?? new Set<string>();
        codes.add(code);
        codesByName.set(name, codes);
      }
    }
    if (amountCells(row).some((cell) => cell?.formula?.includes('!'))) sheetReaders.add(row);
  }
  const texts = new Map<JournalBlock, Map<number, Map<string, number>>>();
  return {
    rows,
    byName,
    byCode,
    blockOrder,
    codesByName,
    sheetReaders,
    built: new Map(),
    linesByText(block, column) {
      let columns = texts.get(block);
      if (!columns) texts.set(block, (columns = new Map()));
      let counts = columns.get(column);
      if (!counts) {
        counts = new Map();
        for (let row = block.start; row <= block.end; row++) {
          const cell = cellAt(block.model, column, row);
          if (cell === undefined) continue;
          if (!isAmountCell(cellAt(block.model, block.debit, row)) && !isAmountCell(cellAt(block.model, block.credit, row))) continue;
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
  const order = (row: JournalRow) => index.blockOrder.get(row.journal)!;
  return merged.sort((a, b) => order(a) - order(b) || a.row - b.row);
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
 * Whether a conditional sum over `column` with this label adds only the rows meant: every line
 * of the block whose label cell matches it and that holds an amount on either side must be one
 * of them, so the formula stays right for both sides of the account. The meant rows are such
 * lines themselves, so comparing counts is enough.
 */
function sumsOnlyRows(index: JournalIndex, block: JournalBlock, column: number, label: string, meant: Set<number>): boolean {
  return (index.linesByText(block, column).get(label.toLowerCase()) ?? 0) === meant.size;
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
  const name = normalizeLabel(accountName);
  const key = `${name}\u0000${wantedCode}\u0000${side}`;
  if (!index.built.has(key)) index.built.set(key, accountLink(index, name, side, wantedCode));
  return index.built.get(key);
}

function accountLink(index: JournalIndex, name: string, side: Side, wantedCode: string): AccountLink | undefined {
  const rows = matchingRows(index, name, wantedCode);
  if (rows.length === 0 || rows.some((row) => row.unresolved)) return undefined;
  if (wantedCode === '') {
    if ((index.codesByName.get(name)?.size ?? 0) > 1) return undefined;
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
