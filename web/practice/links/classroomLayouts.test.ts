import fc from 'fast-check';
import { beforeAll, describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { hasLibreOffice, recalculateInLibreOffice, type SourceFile } from '../../workbook/testing/libreOffice';
import { readWorkbook } from '../reader/readWorkbook';
import { reviewPractice, type PracticeReviewResult } from '../repair';
import { buildWorkbook } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';
import { professionalPractice, tradingCompany } from './accountantWorkbooks';
import { classroomPractice, LAYOUTS, randomClassroomPractice, type ClassroomPractice } from './classroomPractices';
import { checkStudentFigures } from './index';

// The practice review judged as a student meets it: practices in the layouts taught in class,
// journal complete and every derived amount erased, go through the whole review; LibreOffice
// opens each corrected copy, recalculates every formula and saves it, and each erased figure
// is read back. A figure that comes back with another amount is a wrong total in the student's
// workbook and must never happen; a figure that does not come back must be a pending question.
// Workbooks kept the way accountants keep them are written as flat OpenDocument files and saved
// as .xlsx by LibreOffice in the same run, for the checks of the student's own figures.
// All files go through one start of LibreOffice, which costs seconds.

interface Case {
  name: string;
  practice: ClassroomPractice;
  review: PracticeReviewResult;
  /** Whether the case is one of the classroom layouts whose recall is measured together. */
  measured: boolean;
}

// A few random journals of the property test's shapes go through LibreOffice as well.
const samples = fc.sample(randomClassroomPractice, { numRuns: 3, seed: 2026 });

const cases: Case[] = [];
const recalculated = new Map<string, WorkbookModel>();
const ACCOUNTANTS = { comercializadora: tradingCompany, despacho: professionalPractice };
const accountants = new Map<string, WorkbookModel>();

beforeAll(async () => {
  const made = [
    ...LAYOUTS.map((layout, i) => ({ name: layout.name, practice: classroomPractice(layout, layout.pólizas), measured: i < 9 })),
    ...samples.map((sample, i) => ({ name: `Diario aleatorio ${i + 1}`, practice: classroomPractice(sample.layout, sample.pólizas), measured: false })),
  ];
  for (const { name, practice, measured } of made) {
    const review = await reviewPractice(buildWorkbook({ sheets: practice.sheets }), `${name}.xlsx`, {});
    cases.push({ name, practice, review, measured });
  }
  if (!hasLibreOffice) return;
  const files = new Map<string, SourceFile>(cases.map((c, i) => [`practica${i}`, c.review.data]));
  for (const [name, write] of Object.entries(ACCOUNTANTS)) files.set(name, { bytes: new TextEncoder().encode(write()), extension: 'fods' });
  const { saved } = recalculateInLibreOffice(files, 150_000);
  cases.forEach((c, i) => {
    const bytes = saved.get(`practica${i}`);
    if (bytes) recalculated.set(c.name, readWorkbook(bytes));
  });
  for (const name of Object.keys(ACCOUNTANTS)) {
    const bytes = saved.get(name);
    if (bytes) accountants.set(name, readWorkbook(bytes));
  }
}, 240_000);

const split = (key: string) => [key.slice(0, key.lastIndexOf('!')), key.slice(key.lastIndexOf('!') + 1)] as const;

interface Tally {
  erased: number;
  recalled: number;
  wrong: string[];
  /** Erased figures that neither came back nor were asked about. */
  silent: string[];
}

/** Each erased figure of a case: back with its amount, back with another, or left for a question. */
function tally(c: Case): Tally {
  const copy = recalculated.get(c.name);
  if (!copy) throw new Error(`LibreOffice no abrió la copia de ${c.name}`);
  const written = new Set(c.review.changes.map((f) => `${f.sheet}!${f.cell}`));
  const asked = new Set(c.review.pending.map((f) => `${f.sheet}!${f.cell}`));
  const result: Tally = { erased: c.practice.figures.size, recalled: 0, wrong: [], silent: [] };
  for (const [key, { amount, filledAt }] of c.practice.figures) {
    if (!written.has(filledAt)) {
      if (!asked.has(filledAt)) result.silent.push(key);
      continue;
    }
    const [sheetName, address] = split(key);
    const value = copy.sheets.find((s) => s.name === sheetName)?.cells.get(address)?.value.trim() ?? '';
    if (value !== '' && Number.isFinite(Number(value)) && new Decimal(value).toDecimalPlaces(2).equals(amount)) result.recalled++;
    else result.wrong.push(`${key}: ${value || '(vacía)'} ≠ ${amount}`);
  }
  // A formula written anywhere else would be a change nobody asked for.
  const fillable = new Set([...c.practice.figures.values()].map((f) => f.filledAt));
  for (const key of written) if (!fillable.has(key)) result.wrong.push(`${key}: fórmula fuera de las cifras borradas`);
  return result;
}

describe.skipIf(!hasLibreOffice)('classroom layouts recalculated by LibreOffice', () => {
  it.each(LAYOUTS.map((l) => l.name).concat(samples.map((_, i) => `Diario aleatorio ${i + 1}`)))('%s: no erased figure comes back wrong, and none is left unasked', (name) => {
    const c = cases.find((x) => x.name === name)!;
    const t = tally(c);
    expect(t.wrong).toEqual([]);
    expect(t.silent).toEqual([]);
  });

  it('gives back at least 90% of the erased figures over the classroom layouts', () => {
    const rows = cases.map((c) => ({ c, t: tally(c) }));
    const lines = rows.map(({ c, t }) => `${c.name.padEnd(58)} ${String(t.recalled).padStart(3)}/${String(t.erased).padEnd(3)} ${((100 * t.recalled) / t.erased).toFixed(0).padStart(4)}%  incorrectas ${t.wrong.length}`);
    const measured = rows.filter(({ c }) => c.measured);
    const erased = measured.reduce((n, { t }) => n + t.erased, 0);
    const recalled = measured.reduce((n, { t }) => n + t.recalled, 0);
    console.log(['Cifras borradas que LibreOffice recalcula con su importe:', ...lines, `Total de los diseños de clase: ${recalled}/${erased} (${((100 * recalled) / erased).toFixed(1)}%)`].join('\n'));
    expect(recalled / erased).toBeGreaterThanOrEqual(0.9);
    // Every journal line after the first póliza counts: the first layout links every account of its balanza.
    const first = rows[0];
    expect(first.t.recalled).toBe(first.t.erased);
  });
});

describe.skipIf(!hasLibreOffice)('the student-figure checks on accountants’ workbooks saved by LibreOffice', () => {
  const report = (name: string) => {
    const workbook = accountants.get(name);
    if (!workbook) throw new Error(`LibreOffice no guardó ${name}`);
    const found = checkStudentFigures(workbook);
    console.log([`Hallazgos en ${name}:`, ...found.map((f) => `  ${f.code} ${f.sheet}!${f.cell} (${f.severity}): ${f.message}`)].join('\n'));
    return { workbook, found };
  };

  it('find nothing wrong in a trading company’s pólizas, trial balance and statements', () => {
    const { workbook, found } = report('comercializadora');
    expect(found).toEqual([]);
    // LibreOffice stored the results of the totals lines and statements: there was something to judge.
    expect(workbook.sheets.find((s) => s.name === 'Pólizas de diario')!.cells.get('D9')).toMatchObject({ formula: 'SUM(D6:D8)', value: '29000' });
  });

  it('warn of the overdrawn bank account of a professional’s month, and of nothing else', () => {
    const { workbook, found } = report('despacho');
    expect(found.map((f) => `${f.code} ${f.sheet}!${f.cell} ${f.severity}`)).toEqual(['STUDENT_CONTRARY_BALANCE Balanza!F5 warning']);
    expect(found[0].message).toBe('Bancos tiene saldo acreedor de 2,000.00; su saldo habitual es deudor.');
    expect(workbook.sheets.find((s) => s.name === 'Balanza')!.cells.get('D5')?.value).toBe('12000');
  });
});

if (!hasLibreOffice) console.warn('soffice is not installed: skipping the LibreOffice recalculation of the classroom layouts.');
