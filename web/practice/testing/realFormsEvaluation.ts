import { Decimal } from '../../shared/decimal';
import type { Finding } from '../checks/findings';
import { findAccountBlocks, findJournalBlocks, normalizeLabel, sheetRoles, TEXT_AMOUNTS } from '../links';
import { findTAccounts } from '../links/tAccounts';
import { readWorkbook } from '../reader/readWorkbook';
import { ACCEPT_PROPOSAL, reviewPractice, type PracticeReviewResult } from '../repair';
import type { WorkbookModel } from '../workbookModel';
import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { recalculateInLibreOffice } from '../../workbook/testing/libreOffice';
import { workbookCalculator } from './formulaEvaluator';
import { realForms, type RealForm } from './realForms';
import { writeBook } from './realFormsBook';
import { inArea, key, splitKey, type PlantedMistake, type TableTruth } from './realFormsWriters';

// The practice review measured on the real-forms fixtures: for each fixture, the tables the
// recognisers find against those it holds, the planted mistakes the review reports, the
// findings it raises where nothing is wrong, and, on the corrected copies recalculated by a
// spreadsheet program, the erased figures given back with their exact amount and every written
// cell whose amount is not the truth's.

export type Variant = 'clean' | 'planted' | 'erased';
export const VARIANTS: Variant[] = ['clean', 'planted', 'erased'];

export interface VariantRun {
  variant: Variant;
  review: PracticeReviewResult;
}

export interface FixtureRun {
  form: RealForm;
  runs: Record<Variant, VariantRun>;
  /**
   * The erased copy reviewed again after the student confirms every offered conversion of
   * amounts typed as text; absent when nothing was offered.
   */
  confirmed?: PracticeReviewResult;
  /** The original workbook of the complete variant, as the recognisers read it. */
  clean: WorkbookModel;
}

/** Recalculates corrected copies, by name: a real spreadsheet program, or the test calculator. */
export type Recalculate = (copies: ReadonlyMap<string, Uint8Array>) => Map<string, WorkbookModel>;

export interface FixtureScore {
  name: string;
  /** The forms the fixture stands for. */
  forms: string;
  tables: { expected: number; found: number; missed: string[] };
  planted: { total: number; caught: number; missed: string[] };
  /** Student findings on the complete copy, and findings on cells nothing was planted in. */
  falseAlarms: { clean: string[]; elsewhere: string[] };
  erased: { total: number; givenBack: number; notGiven: string[]; afterConfirming: number };
  /** Cells written by the review whose recalculated amount is not the truth's. */
  wrongCells: string[];
  written: number;
  /** Copies the spreadsheet program did not give back. */
  unrecalculated: string[];
}

export async function runFixtures(forms: RealForm[] = realForms()): Promise<FixtureRun[]> {
  const runs: FixtureRun[] = [];
  for (const form of forms) {
    const result = {} as Record<Variant, VariantRun>;
    let clean: WorkbookModel | undefined;
    for (const variant of VARIANTS) {
      const bytes = writeBook(form[variant]);
      if (variant === 'clean') clean = readWorkbook(bytes);
      result[variant] = { variant, review: await reviewPractice(bytes, `${form.name}.xlsx`, {}) };
    }
    const run: FixtureRun = { form, runs: result, clean: clean! };
    const conversions = result.erased.review.questions.filter((q) => q.labels !== undefined);
    if (conversions.length > 0) {
      const answers = Object.fromEntries(conversions.map((q) => [q.id, ACCEPT_PROPOSAL]));
      run.confirmed = await reviewPractice(writeBook(form.erased), `${form.name}.xlsx`, answers);
    }
    runs.push(run);
  }
  return runs;
}

export const copyName = (index: number, variant: Variant | 'confirmed') => `fixture${String(index + 1).padStart(2, '0')}-${variant}`;

/** The copies to recalculate: only those the review wrote something into. */
export function copiesToRecalculate(runs: FixtureRun[]): Map<string, Uint8Array> {
  const copies = new Map<string, Uint8Array>();
  runs.forEach((run, i) => {
    for (const variant of VARIANTS) if (run.runs[variant].review.changes.length > 0) copies.set(copyName(i, variant), run.runs[variant].review.data);
    if (run.confirmed) copies.set(copyName(i, 'confirmed'), run.confirmed.data);
  });
  return copies;
}

/** Recalculation by LibreOffice: every copy opened, recalculated and saved in one run. */
export const recalculateWithLibreOffice: Recalculate = (copies) => {
  const { saved } = recalculateInLibreOffice(copies, 600_000);
  return new Map([...saved].map(([name, bytes]) => [name, readWorkbook(bytes)]));
};

/** Recalculation by the test calculator, for checking the evaluation itself without a spreadsheet program. */
export const recalculateWithCalculator: Recalculate = (copies) => {
  const result = new Map<string, WorkbookModel>();
  for (const [name, bytes] of copies) {
    const workbook = readWorkbook(bytes);
    const calc = workbookCalculator(workbook);
    // Every result is worked out first, from the formulas, then stored as a saved copy holds it.
    const results = workbook.sheets.flatMap((sheet) =>
      [...sheet.cells.values()]
        .filter((cell) => cell.formula)
        .map((cell) => {
          try {
            const v = calc.value(sheet.name, cell.address);
            return { sheet, cell, value: v instanceof Decimal ? v.toString() : (v ?? ''), type: v instanceof Decimal || v === undefined ? 'n' : 'str' };
          } catch {
            return { sheet, cell, value: '#VALUE!', type: 'e' };
          }
        }),
    );
    for (const { sheet, cell, value, type } of results) sheet.cells.set(cell.address, { ...cell, value, type });
    result.set(name, workbook);
  }
  return result;
};

function tableFound(truth: TableTruth, workbook: WorkbookModel, journals: ReturnType<typeof findJournalBlocks>, blocks: ReturnType<typeof findAccountBlocks>): boolean {
  const near = (row: number) => Math.abs(row - truth.row) <= 1;
  switch (truth.kind) {
    case 'journal':
      return journals.some((b) => b.sheet === truth.sheet && (near(b.row) || near(b.table.start - 1)));
    case 'trialBalance':
      return blocks.some((b) => b.sheet === truth.sheet && b.trialBalance && near(b.row));
    case 'ledger':
      return blocks.some((b) => b.sheet === truth.sheet && near(b.row));
    case 'tAccounts': {
      const sheet = workbook.sheets.find((s) => s.name === truth.sheet);
      return sheet !== undefined && sheetRoles(sheet.name).ledger && findTAccounts(sheet).length >= (truth.count ?? 1);
    }
    case 'statement':
      return sheetRoles(truth.sheet).statement;
  }
}

const studentFindings = (review: PracticeReviewResult): Finding[] => review.before.findings.filter((f) => f.code.startsWith('STUDENT_'));
const describeFinding = (f: Finding) => `${f.code} ${f.sheet}!${f.cell || '(hoja)'}`;

const catches = (m: PlantedMistake, f: Finding) => (m.codes as string[]).includes(f.code) && f.cell !== '' && inArea(m.at, f.sheet, f.cell);
const explained = (m: PlantedMistake, f: Finding) => f.cell !== '' && [m.at, ...m.affects].some((a) => inArea(a, f.sheet, f.cell));

/** The amount a recalculated cell shows, if it shows a number. */
function shownAmount(workbook: WorkbookModel | undefined, k: string): Decimal | undefined {
  const [sheet, address] = splitKey(k);
  const cell = workbook?.sheets.find((s) => s.name === sheet)?.cells.get(address);
  if (!cell || cell.type === 's' || cell.type === 'str' || cell.type === 'inlineStr' || cell.type === 'e') return undefined;
  const v = cell.value.trim();
  return v !== '' && Number.isFinite(Number(v)) ? new Decimal(v) : undefined;
}

const cents = (d: Decimal) => d.toDecimalPlaces(2, Decimal.ROUND_HALF_UP);
const sameAmount = (shown: Decimal | undefined, amount: string) => shown !== undefined && cents(shown).equals(cents(new Decimal(amount)));

/**
 * The amounts a written cell outside the known figures may rightly hold: the journal's debit
 * and credit totals of the account named in its row, and the balances they give.
 */
function accountAmounts(form: Pick<RealForm, 'truth'>, workbook: WorkbookModel | undefined, k: string): Decimal[] {
  const [sheet, address] = splitKey(k);
  const row = cellPosition(address).row;
  const model = workbook?.sheets.find((s) => s.name === sheet);
  if (!model) return [];
  const names = new Map([...form.truth.accounts].map(([name, t]) => [normalizeLabel(name), t]));
  for (let column = 1; column < cellPosition(address).column; column++) {
    const cell = model.cells.get(`${columnLetters(column)}${row}`);
    const t = cell && names.get(normalizeLabel(cell.value));
    if (!t) continue;
    const net = t.opening.plus(t.debit).minus(t.credit);
    const month = t.debit.minus(t.credit);
    return [t.debit, t.credit, Decimal.max(0, net), Decimal.max(0, net.neg()), net, Decimal.max(0, month), Decimal.max(0, month.neg()), month];
  }
  return [];
}

/**
 * The cells a review wrote into a variant whose recalculated amount is not the truth's: an
 * erased figure's amount, a known figure's amount, or else a journal total or balance of the
 * account named in the cell's row. On the planted copy, cells a mistake spoils have no truth.
 */
export function wrongWrites(form: Pick<RealForm, 'truth' | Variant>, variant: Variant, review: Pick<PracticeReviewResult, 'changes'>, copy: WorkbookModel): string[] {
  const truth = form.truth;
  const spoiled = variant === 'planted' ? truth.planted.flatMap((m) => [m.at, ...m.affects]) : [];
  const wrong: string[] = [];
  for (const change of review.changes) {
    const k = key(change.sheet, change.cell);
    const shown = shownAmount(copy, k);
    if (change.code === TEXT_AMOUNTS) {
      // A converted amount must be the amount the fixture typed as text.
      const typed = form[variant].get(change.sheet)?.get(change.cell);
      const amount = typed && 'amount' in typed ? typed.amount : undefined;
      if (amount === undefined || !sameAmount(shown, amount)) wrong.push(`${k} = ${shown?.toString() ?? '(sin importe)'}, debe ser ${amount ?? 'un texto sin importe'} (convertido de «${change.original ?? ''}»)`);
      continue;
    }
    const erased = variant === 'erased' ? truth.erased.find((e) => e.filledAt === k) : undefined;
    let right: boolean;
    let expected: string;
    if (erased) {
      right = sameAmount(shown, erased.amount) && sameAmount(shownAmount(copy, erased.figure), erased.amount);
      expected = erased.figure === k ? erased.amount : `${erased.amount}, y ${erased.figure} = ${shownAmount(copy, erased.figure) ?? '(sin importe)'}`;
    } else if (spoiled.some((a) => inArea(a, change.sheet, change.cell))) continue;
    else if (truth.derived.has(k)) {
      expected = truth.derived.get(k)!;
      right = sameAmount(shown, expected);
    } else {
      const candidates = accountAmounts(form, copy, k);
      right = shown !== undefined && candidates.some((a) => cents(a).equals(cents(shown)));
      expected = candidates.length > 0 ? 'un total o saldo de la cuenta del renglón' : 'nada: no hay cifra en esa celda';
    }
    const written = shown?.toString() ?? copy.sheets.find((s) => s.name === change.sheet)?.cells.get(change.cell)?.value ?? '(vacía)';
    if (!right) wrong.push(`${k} = ${written}, debe ser ${expected} (${change.replacement ?? ''})`);
  }
  return wrong;
}

/** The evaluation of one fixture, with its corrected copies as the spreadsheet program recalculated them. */
export function scoreFixture(run: FixtureRun, index: number, recalculated: ReadonlyMap<string, WorkbookModel>): FixtureScore {
  const { form } = run;
  const truth = form.truth;
  const journals = findJournalBlocks(run.clean);
  const blocks = findAccountBlocks(run.clean);
  const missedTables = truth.tables.filter((t) => !tableFound(t, run.clean, journals, blocks)).map((t) => `${t.kind} ${t.sheet}!fila ${t.row}`);

  const plantedFindings = studentFindings(run.runs.planted.review);
  const missed = truth.planted.filter((m) => !plantedFindings.some((f) => catches(m, f))).map((m) => `${m.codes[0]}: ${m.description}`);
  const elsewhere = plantedFindings.filter((f) => !truth.planted.some((m) => explained(m, f))).map((f) => `sembrado: ${describeFinding(f)}`);
  const erasedCells = new Set(truth.erased.flatMap((e) => [e.filledAt, e.figure, ...e.blank]));
  for (const f of studentFindings(run.runs.erased.review)) {
    // An emptied figure, or an empty cell where a figure belongs, may be asked about; anything
    // else is an alarm on a figure that is right.
    const at = key(f.sheet, f.cell);
    if (f.cell !== '' && (erasedCells.has(at) || (f.code === 'STUDENT_MISSING_LINK' && truth.derived.has(at)))) continue;
    elsewhere.push(`borrado: ${describeFinding(f)}`);
  }

  const unrecalculated: string[] = [];
  const wrongCells: string[] = [];
  let written = 0;
  for (const variant of VARIANTS) {
    const review = run.runs[variant].review;
    if (review.changes.length === 0) continue;
    const copy = recalculated.get(copyName(index, variant));
    if (!copy) {
      unrecalculated.push(variant);
      continue;
    }
    written += review.changes.length;
    wrongCells.push(...wrongWrites(form, variant, review, copy).map((w) => `${variant}: ${w}`));
  }

  if (run.confirmed) {
    const copy = recalculated.get(copyName(index, 'confirmed'));
    if (!copy) unrecalculated.push('confirmed');
    else {
      written += run.confirmed.changes.length;
      wrongCells.push(...wrongWrites(form, 'erased', run.confirmed, copy).map((w) => `tras confirmar: ${w}`));
    }
  }

  const given = (review: PracticeReviewResult, copy: WorkbookModel | undefined) => {
    const writtenCells = new Set(review.changes.map((c) => key(c.sheet, c.cell)));
    return truth.erased.filter((e) => writtenCells.has(e.filledAt) && sameAmount(shownAmount(copy, e.filledAt), e.amount) && sameAmount(shownAmount(copy, e.figure), e.amount));
  };
  const givenBack = given(run.runs.erased.review, recalculated.get(copyName(index, 'erased')));
  const notGiven = truth.erased.filter((e) => !givenBack.includes(e)).map((e) => e.figure);
  const afterConfirming = run.confirmed ? given(run.confirmed, recalculated.get(copyName(index, 'confirmed'))).length : givenBack.length;

  return {
    name: form.name,
    forms: form.forms,
    tables: { expected: truth.tables.length, found: truth.tables.length - missedTables.length, missed: missedTables },
    planted: { total: truth.planted.length, caught: truth.planted.length - missed.length, missed },
    falseAlarms: { clean: studentFindings(run.runs.clean.review).map(describeFinding), elsewhere },
    erased: { total: truth.erased.length, givenBack: givenBack.length, notGiven, afterConfirming },
    wrongCells,
    written,
    unrecalculated,
  };
}

export interface Totals {
  tables: [number, number];
  planted: [number, number];
  falseAlarmsClean: number;
  falseAlarmsElsewhere: number;
  erased: [number, number];
  /** Erased figures given back once the student confirms the conversions of text amounts. */
  afterConfirming: [number, number];
  wrongCells: number;
  written: number;
}

export function totalsOf(scores: FixtureScore[]): Totals {
  const sum = (f: (s: FixtureScore) => number) => scores.reduce((n, s) => n + f(s), 0);
  return {
    tables: [sum((s) => s.tables.found), sum((s) => s.tables.expected)],
    planted: [sum((s) => s.planted.caught), sum((s) => s.planted.total)],
    falseAlarmsClean: sum((s) => s.falseAlarms.clean.length),
    falseAlarmsElsewhere: sum((s) => s.falseAlarms.elsewhere.length),
    erased: [sum((s) => s.erased.givenBack), sum((s) => s.erased.total)],
    afterConfirming: [sum((s) => s.erased.afterConfirming), sum((s) => s.erased.total)],
    wrongCells: sum((s) => s.wrongCells.length),
    written: sum((s) => s.written),
  };
}

const pad = (text: string | number, width: number) => String(text).padEnd(width);
const padLeft = (text: string | number, width: number) => String(text).padStart(width);

/** The per-fixture table, its totals, and the details of every shortfall. */
export function formatReport(scores: FixtureScore[], details = true): string {
  const lines: string[] = [];
  const header = `${pad('#', 3)}${pad('Libro', 48)}${padLeft('Tablas', 8)}${padLeft('Errores', 9)}${padLeft('FA limpio', 10)}${padLeft('FA otros', 9)}${padLeft('Cifras', 10)}${padLeft('%', 6)}${padLeft('Confirmando', 12)}${padLeft('Incorrectas', 12)}`;
  lines.push(header, '-'.repeat(header.length));
  scores.forEach((s, i) => {
    const recall = s.erased.total === 0 ? '-' : ((100 * s.erased.givenBack) / s.erased.total).toFixed(0);
    lines.push(
      `${pad(i + 1, 3)}${pad(s.name.slice(0, 47), 48)}${padLeft(`${s.tables.found}/${s.tables.expected}`, 8)}${padLeft(`${s.planted.caught}/${s.planted.total}`, 9)}` +
        `${padLeft(s.falseAlarms.clean.length, 10)}${padLeft(s.falseAlarms.elsewhere.length, 9)}${padLeft(`${s.erased.givenBack}/${s.erased.total}`, 10)}${padLeft(recall, 6)}${padLeft(`${s.erased.afterConfirming}/${s.erased.total}`, 12)}${padLeft(s.wrongCells.length, 12)}`,
    );
  });
  const t = totalsOf(scores);
  lines.push('-'.repeat(header.length));
  lines.push(
    `${pad('', 3)}${pad('Total', 48)}${padLeft(`${t.tables[0]}/${t.tables[1]}`, 8)}${padLeft(`${t.planted[0]}/${t.planted[1]}`, 9)}${padLeft(t.falseAlarmsClean, 10)}${padLeft(t.falseAlarmsElsewhere, 9)}` +
      `${padLeft(`${t.erased[0]}/${t.erased[1]}`, 10)}${padLeft(t.erased[1] === 0 ? '-' : ((100 * t.erased[0]) / t.erased[1]).toFixed(1), 6)}${padLeft(`${t.afterConfirming[0]}/${t.afterConfirming[1]}`, 12)}${padLeft(t.wrongCells, 12)}`,
  );
  if (t.afterConfirming[1] > 0) lines.push(`Confirmando = cifras devueltas cuando el alumno acepta convertir a números sus importes escritos como texto: ${((100 * t.afterConfirming[0]) / t.afterConfirming[1]).toFixed(1)} %.`);
  lines.push(`Celdas escritas por la revisión: ${t.written}. FA = hallazgos STUDENT_ sin error sembrado (en la copia limpia / en celdas sin error en las otras dos).`);
  if (details) {
    scores.forEach((s, i) => {
      const notes = [
        ...s.tables.missed.map((x) => `tabla no encontrada: ${x}`),
        ...s.planted.missed.map((x) => `error no detectado: ${x}`),
        ...s.falseAlarms.clean.map((x) => `falsa alarma en la copia limpia: ${x}`),
        ...s.falseAlarms.elsewhere.map((x) => `falsa alarma: ${x}`),
        ...s.wrongCells.map((x) => `celda incorrecta: ${x}`),
        ...s.unrecalculated.map((x) => `copia sin recalcular: ${x}`),
      ];
      if (s.erased.notGiven.length > 0) notes.push(`cifras no devueltas (${s.erased.notGiven.length}): ${s.erased.notGiven.slice(0, 6).join(', ')}${s.erased.notGiven.length > 6 ? ', …' : ''}`);
      lines.push('', `${i + 1}. ${s.name} (${s.forms})`, ...notes.map((n) => `   - ${n}`));
    });
  }
  return lines.join('\n');
}

/** Runs the whole evaluation: reviews, one recalculation of every written copy, and the scores. */
export async function evaluateRealForms(recalculate: Recalculate, forms?: RealForm[]): Promise<{ runs: FixtureRun[]; scores: FixtureScore[] }> {
  const runs = await runFixtures(forms);
  const recalculated = recalculate(copiesToRecalculate(runs));
  return { runs, scores: runs.map((run, i) => scoreFixture(run, i, recalculated)) };
}
