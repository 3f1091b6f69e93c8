import { Decimal } from '../../shared/decimal';
import type { Finding } from '../checks/findings';
import { cellKey, cellPosition, columnLetters } from '../formulas/cellAddress';
import { evaluateFormula, FormulaRefused, parseFormula, type CellValue, type EvaluationSource, type ParsedFormula } from '../formulas/evaluateFormula';
import { referenceRectangle, sheetFinder, type Rectangle } from '../formulas/expandReferences';
import { scanReferences } from '../formulas/references';
import { checkStudentFigures, createCellRanges, findAccountBlocks, money, readJournal, type AccountBlock, type ColumnRole, type JournalReading } from '../links';
import { isTotalsLabel, normalizeLabel } from '../links/labels';
import type { CellRecord, SheetModel, WorkbookModel } from '../workbookModel';

// The corrected copy checked as the user will see it once Excel computes it. The formulas the
// review writes carry no stored result, so their results (and those of the formulas that read
// them) are computed here exactly, and the student checks run again on a view of the workbook
// where those cells show the computed figures. The copy's bytes are not touched: Excel computes
// its own results on opening.

/** What the copy still says wrong once its new formulas are computed. */
export interface CopyVerdict {
  /** Plain sentences to say before anything else; empty when the checks find nothing wrong. */
  sentences: string[];
  /** The trial balances and statements that still do not square in the copy. */
  stillWrong: Finding[];
  /** Cells of the copy whose result could not be computed here (sheet!cell). */
  unverified: string[];
}

/** The findings that mean the copy itself is still wrong, as opposed to a figure left as the user typed it. */
export function isCopyVerdictCode(code: string): boolean {
  return code === 'STUDENT_TRIAL_BALANCE_UNSQUARED' || code.startsWith('STUDENT_STATEMENT');
}

const TRIAL_BALANCE = /^La balanza no cuadra en (.+?): (deudor .+?)\.?$/;
const UNVERIFIED_SHOWN = 3;

/** The verdict's sentence for one finding that still holds on the copy. */
export function verdictSentence(finding: Finding): string {
  const m = TRIAL_BALANCE.exec(finding.message);
  if (finding.code === 'STUDENT_TRIAL_BALANCE_UNSQUARED' && m) return `Tu balanza sigue sin cuadrar: ${m[2]} (${m[1]} de ${finding.sheet}).`;
  if (finding.code === 'STUDENT_TRIAL_BALANCE_UNSQUARED') return `Tu balanza sigue sin cuadrar: ${finding.message}`;
  return `Tu hoja «${finding.sheet}» sigue sin cuadrar: ${finding.message}`;
}

function unverifiedSentence(cells: readonly string[]): string {
  const shown = cells.slice(0, UNVERIFIED_SHOWN).join(', ');
  const more = cells.length > UNVERIFIED_SHOWN ? ` y ${cells.length - UNVERIFIED_SHOWN} más` : '';
  if (cells.length === 1) {
    return `No se pudo comprobar que la copia cuadre: una fórmula de la copia no se puede calcular aquí (${shown}). Excel la calculará al abrirla; revisa su resultado.`;
  }
  return `No se pudo comprobar que la copia cuadre: ${cells.length} fórmulas de la copia no se pueden calcular aquí (${shown}${more}). Excel las calculará al abrirla; revisa sus resultados.`;
}

const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** A stored cell as a formula reads it; nothing when its result is not stored and must be computed. */
function storedValue(cell: CellRecord | undefined): CellValue | undefined {
  if (cell === undefined) return { kind: 'blank' };
  const text = cell.value;
  if (cell.formula === undefined && text.trim() === '') return { kind: 'blank' };
  switch (cell.type) {
    case 's':
    case 'inlineStr':
    case 'str':
      return { kind: 'text', text };
    case 'b':
      return { kind: 'bool', value: text.trim() === '1' };
    case 'e':
      return { kind: 'error', code: text.trim() };
    default:
      if (NUMBER.test(text.trim())) return { kind: 'number', value: new Decimal(text.trim()) };
      return undefined;
  }
}

type Outcome = { value: Decimal } | { refused: FormulaRefused };

const READ_BUDGET = 2_000_000;

/**
 * The formula cells whose results change with the written cells: the written ones and every
 * formula that reads one of them, directly or through others.
 */
function affectedCells(workbook: WorkbookModel, written: ReadonlySet<string>, findSheet: (name: string) => SheetModel | undefined): Set<string> {
  const reads: { key: string; refs: { sheet: SheetModel; rect: Rectangle }[] }[] = [];
  for (const sheet of workbook.sheets) {
    for (const cell of sheet.cells.values()) {
      if (!cell.formula) continue;
      const key = cellKey(sheet.name, cell.address);
      if (written.has(key)) continue;
      const refs: { sheet: SheetModel; rect: Rectangle }[] = [];
      for (const ref of scanReferences(cell.formula)) {
        const target = findSheet(ref.sheet ?? sheet.name);
        const rect = referenceRectangle(ref);
        if (target && rect) refs.push({ sheet: target, rect });
      }
      if (refs.length > 0) reads.push({ key, refs });
    }
  }
  const affected = new Set(written);
  const positions = new Map<SheetModel, { column: number; row: number }[]>();
  const mark = (key: string) => {
    const bang = key.lastIndexOf('!');
    const sheet = findSheet(key.slice(0, bang));
    if (!sheet) return;
    const list = positions.get(sheet) ?? [];
    list.push(cellPosition(key.slice(bang + 1)));
    positions.set(sheet, list);
  };
  for (const key of written) mark(key);
  let open = reads;
  for (let grew = true; grew; ) {
    grew = false;
    const rest: typeof reads = [];
    for (const reader of open) {
      const hit = reader.refs.some(({ sheet, rect }) =>
        (positions.get(sheet) ?? []).some((p) => p.column >= rect.firstColumn && p.column <= rect.lastColumn && p.row >= rect.firstRow && p.row <= rect.lastRow),
      );
      if (!hit) {
        rest.push(reader);
        continue;
      }
      affected.add(reader.key);
      mark(reader.key);
      grew = true;
    }
    open = rest;
  }
  return affected;
}

/** Computes the affected cells over the edited workbook: stored results elsewhere, computed ones here. */
function computeCells(workbook: WorkbookModel, affected: ReadonlySet<string>, findSheet: (name: string) => SheetModel | undefined): Map<string, Outcome> {
  const ranges = createCellRanges(workbook);
  const outcomes = new Map<string, Outcome>();
  const computing = new Set<string>();
  const parsed = new Map<string, ParsedFormula | FormulaRefused>();
  // Cells read by all the computations together: past the budget, what is left is reported as
  // not verified instead of keeping the review waiting on a very long journal.
  let reads = 0;
  const read = (count: number) => {
    reads += count;
    if (reads > READ_BUDGET) throw new FormulaRefused('demasiadas celdas para comprobarlas aquí');
  };

  const compute = (sheet: SheetModel, cell: CellRecord): Outcome => {
    const key = cellKey(sheet.name, cell.address);
    const known = outcomes.get(key);
    if (known) return known;
    if (computing.has(key)) return { refused: new FormulaRefused('referencia circular') };
    computing.add(key);
    let outcome: Outcome;
    try {
      let form = parsed.get(cell.formula!);
      if (form === undefined) {
        try {
          form = parseFormula(cell.formula!);
        } catch (error) {
          form = error instanceof FormulaRefused ? error : new FormulaRefused(String(error));
        }
        parsed.set(cell.formula!, form);
      }
      if (form instanceof FormulaRefused) throw form;
      outcome = { value: evaluateFormula(form, sheet.name, source) };
    } catch (error) {
      outcome = { refused: error instanceof FormulaRefused ? error : new FormulaRefused(String(error)) };
    }
    computing.delete(key);
    outcomes.set(key, outcome);
    return outcome;
  };

  const source: EvaluationSource = {
    hasSheet: (name) => findSheet(name) !== undefined,
    valueAt(name, address) {
      read(1);
      const sheet = findSheet(name)!;
      const cell = sheet.cells.get(address);
      const stored = affected.has(cellKey(sheet.name, address)) ? undefined : storedValue(cell);
      if (stored) return stored;
      // A written or affected formula, or one whose result the file does not store.
      if (!cell?.formula) return { kind: 'blank' };
      const outcome = compute(sheet, cell);
      if ('value' in outcome) return { kind: 'number', value: outcome.value };
      throw outcome.refused;
    },
    *cellsIn(name, rect) {
      read(0);
      const addresses: string[] = [];
      ranges.eachCellIn(findSheet(name)!, rect, (_sheet, address) => {
        addresses.push(address);
        return reads + addresses.length <= READ_BUDGET;
      });
      read(addresses.length);
      yield* addresses;
    },
  };

  for (const key of affected) {
    const bang = key.lastIndexOf('!');
    const sheet = findSheet(key.slice(0, bang));
    const cell = sheet?.cells.get(key.slice(bang + 1));
    if (sheet && cell?.formula) compute(sheet, cell);
  }
  return outcomes;
}

/** The workbook as Excel will show it: computed cells carry their results, the rest is shared. */
function viewWith(workbook: WorkbookModel, outcomes: ReadonlyMap<string, Outcome>, findSheet: (name: string) => SheetModel | undefined): WorkbookModel {
  const bySheet = new Map<SheetModel, Map<string, CellRecord>>();
  for (const [key, outcome] of outcomes) {
    const bang = key.lastIndexOf('!');
    const sheet = findSheet(key.slice(0, bang))!;
    const address = key.slice(bang + 1);
    const cell = sheet.cells.get(address)!;
    let cells = bySheet.get(sheet);
    if (!cells) bySheet.set(sheet, (cells = new Map(sheet.cells)));
    cells.set(
      address,
      'value' in outcome
        ? { address: cell.address, formula: cell.formula, value: outcome.value.toFixed(), type: 'n' }
        : // A result that cannot be computed reads as an error: no check judges it.
          { address: cell.address, formula: cell.formula, value: outcome.refused.errorCode ?? '#N/A', type: 'e' },
    );
  }
  return { ...workbook, sheets: workbook.sheets.map((sheet) => (bySheet.has(sheet) ? { ...sheet, cells: bySheet.get(sheet)! } : sheet)) };
}

const PAIRS: { debit: ColumnRole; credit: ColumnRole; words: string }[] = [
  { debit: 'openingDebit', credit: 'openingCredit', words: 'los saldos iniciales' },
  { debit: 'movementDebit', credit: 'movementCredit', words: 'los movimientos' },
  { debit: 'balanceDebit', credit: 'balanceCredit', words: 'los saldos' },
];

function figure(cell: CellRecord | undefined): Decimal | undefined {
  if (cell === undefined || cell.type === 'e' || cell.type === 's' || cell.type === 'inlineStr' || cell.type === 'str') return undefined;
  return NUMBER.test(cell.value.trim()) ? new Decimal(cell.value.trim()) : undefined;
}

const cents = (value: Decimal) => value.toDecimalPlaces(2, Decimal.ROUND_HALF_UP);

/**
 * The totals row under a trial balance, as Excel shows it: its sums of each pair of columns must
 * be equal. A row left blank counts as zero there, so a copy with a missing balance shows the
 * difference in this row even where the row itself is not judged.
 */
function totalsRowFindings(blocks: readonly AccountBlock[]): Finding[] {
  const found: Finding[] = [];
  for (const block of blocks) {
    if (!block.trialBalance || block.ambiguous) continue;
    const row = block.end + 1;
    const label = block.model.cells.get(`${columnLetters(block.account)}${row}`);
    if (!label || label.formula !== undefined || !isTotalsLabel(normalizeLabel(label.value))) continue;
    for (const pair of PAIRS) {
      const debitColumn = block[pair.debit];
      const creditColumn = block[pair.credit];
      if (debitColumn === undefined || creditColumn === undefined) continue;
      const debitCell = block.model.cells.get(`${columnLetters(debitColumn)}${row}`);
      const creditCell = block.model.cells.get(`${columnLetters(creditColumn)}${row}`);
      // Only totals that are formulas: a typed total is the student's own figure, judged elsewhere.
      if (!debitCell?.formula || !creditCell?.formula) continue;
      const debit = figure(debitCell);
      const credit = figure(creditCell);
      if (debit === undefined || credit === undefined || cents(debit).equals(cents(credit))) continue;
      found.push({
        id: `STUDENT_TRIAL_BALANCE_UNSQUARED:${block.sheet}:${debitCell.address}`,
        code: 'STUDENT_TRIAL_BALANCE_UNSQUARED',
        severity: 'error',
        sheet: block.sheet,
        cell: debitCell.address,
        message: `La balanza no cuadra en ${pair.words}: deudor ${money(debit)}, acreedor ${money(credit)}, diferencia ${money(debit.minus(credit).abs())}.`,
        suggestion: 'Completa los importes que faltan en la balanza o corrige el que no corresponde al diario; las sumas deudora y acreedora deben ser iguales.',
        repairable: false,
      });
    }
  }
  return found;
}

export interface CopyCheck {
  verdict: CopyVerdict;
  /** The student checks on the copy as Excel will show it. */
  figures: Finding[];
}

/**
 * Checks the edited workbook after the review wrote its formulas (cell keys in `written`):
 * computes what they and the formulas reading them will show, runs the student checks on that
 * view, and says first what is still wrong. `original` are the checks of the unedited workbook,
 * which stand when nothing was written; `unedited` is the reading they were made on, when the
 * workbook has not been touched since.
 */
export function checkCopy(workbook: WorkbookModel, written: ReadonlySet<string>, original: readonly Finding[], unedited?: JournalReading): CopyCheck {
  const findSheet = sheetFinder(workbook);
  let view = workbook;
  let figures: Finding[] = [...original];
  const unverified: string[] = [];
  let blocks = unedited?.accountBlocks;
  if (written.size > 0) {
    const outcomes = computeCells(workbook, affectedCells(workbook, written, findSheet), findSheet);
    for (const [key, outcome] of outcomes) if ('refused' in outcome) unverified.push(key);
    view = viewWith(workbook, outcomes, findSheet);
    const reading = readJournal(view);
    figures = checkStudentFigures(view, reading);
    blocks = reading.accountBlocks;
  }
  blocks ??= findAccountBlocks(view);
  const ids = new Set(figures.map((finding) => finding.id));
  const stillWrong = figures.filter((finding) => isCopyVerdictCode(finding.code));
  for (const extra of totalsRowFindings(blocks)) {
    if (ids.has(extra.id) || stillWrong.some((finding) => finding.sheet === extra.sheet && finding.message === extra.message)) continue;
    stillWrong.push(extra);
  }
  const sentences = stillWrong.map(verdictSentence);
  if (unverified.length > 0) sentences.push(unverifiedSentence(unverified));
  return { verdict: { sentences, stillWrong, unverified }, figures };
}
