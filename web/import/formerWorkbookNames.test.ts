import { describe, expect, it } from 'vitest';
import { computeProject, createDemoProject, createProject, ENTRY_KIND_LABELS } from '../engine';
import type { EntryKind, Project } from '../engine/types';
import { reviewPractice, sheetRoles } from '../practice';
import { describeWorkbook } from '../workbook';
import { isFormula, type SheetModel } from '../workbook/model';
import { writeXlsx } from '../workbook/writeXlsx';
import { importDocument } from './index';

// Workbooks written by earlier versions carry three misspelt sheet names and the codes of the
// entry kinds ("opening") where the journal now names them ("Apertura"). They are still the
// user's books: the import and the practice review (which the Excel pane runs too) read them as
// they read a workbook written today.

const RENAMED: ReadonlyArray<[string, string]> = [
  ['Balanza de comprobación', 'Balaza de comprobación'],
  ['Tarjeta de almacén PEPS', 'Tarjeta de almacen PEPS'],
  ['Tarjeta de almacén C.P.', 'Tarjet de almacen C.P.'],
];
const KIND_OF_LABEL = new Map(Object.entries(ENTRY_KIND_LABELS).map(([kind, label]) => [label, kind as EntryKind]));

/** The workbook as an earlier version wrote it: the old sheet names, in tabs and formulas, and kind codes. */
function formerWorkbook(project: Project): Uint8Array {
  const book = describeWorkbook(project, computeProject(project));
  const rename = (text: string) => RENAMED.reduce((renamed, [now, before]) => renamed.split(now).join(before), text);
  const sheets = book.sheets.map((sheet): SheetModel => ({
    ...sheet,
    name: rename(sheet.name) as SheetModel['name'],
    rows: sheet.rows.map((cells) =>
      cells?.map((cell, index) => {
        if (isFormula(cell)) return { ...cell, formula: rename(cell.formula).replace(/"Apertura"/g, '"opening"') };
        if (sheet.name === 'Diario' && index === 1 && typeof cell === 'string') return KIND_OF_LABEL.get(cell) ?? cell;
        return cell;
      }),
    ),
  }));
  return writeXlsx({ ...book, sheets });
}

const currentWorkbook = (project: Project): Uint8Array => writeXlsx(describeWorkbook(project, computeProject(project)));

async function imported(bytes: Uint8Array, period: string) {
  const file = { name: 'libro.xlsx', type: '', size: bytes.length, arrayBuffer: async () => bytes.slice().buffer };
  const result = await importDocument(file, createProject('business', 'Vacío', period));
  const withoutSource = <T extends { sourceIds: string[] }>(record: T) => ({ ...record, sourceIds: [] });
  return {
    operations: result.operations.map(withoutSource),
    entries: result.entries.map((entry) => ({ ...withoutSource(entry), lines: entry.lines.map((line) => ({ ...line, id: '' })) })),
    findings: result.audit?.findings.map((finding) => [finding.code, finding.cell, finding.message]),
  };
}

describe('workbooks saved under the former sheet names', () => {
  const project = createDemoProject('business');
  // A manual adjustment besides the opening, so that the kind read back is not the default.
  const adjustment = {
    id: 'ajuste-enero',
    date: '2026-01-20',
    concept: 'Reclasificación de caja',
    kind: 'adjustment' as const,
    sourceIds: [],
    lines: [
      { id: 'l1', accountCode: '101.01', debit: '500.00', credit: '0.00' },
      { id: 'l2', accountCode: '102.01', debit: '0.00', credit: '500.00' },
    ],
  };
  const withAdjustment: Project = { ...project, manualEntries: [...project.manualEntries, adjustment] };

  it('names a trial balance under either spelling', () => {
    for (const [now, before] of RENAMED.slice(0, 1)) {
      expect([sheetRoles(now).trialBalance, sheetRoles(before).trialBalance]).toEqual([true, true]);
    }
  });

  it('imports the same operations and entries, each entry of its own kind', async () => {
    const now = await imported(currentWorkbook(withAdjustment), project.period);
    const before = await imported(formerWorkbook(withAdjustment), project.period);
    expect(before.operations).toEqual(now.operations);
    expect(before.entries).toEqual(now.entries);
    expect(now.entries.map((entry) => [entry.id, entry.kind])).toEqual([
      ...project.manualEntries.map((entry) => [entry.id, entry.kind]),
      ['ajuste-enero', 'adjustment'],
    ]);
    expect(before.findings).toEqual(now.findings);
  }, 60_000);

  it('gets the same practice review, with no broken reference to a renamed sheet', async () => {
    const reviewOf = async (bytes: Uint8Array) => {
      const review = await reviewPractice(bytes, 'libro.xlsx', {});
      const place = (finding: { sheet: string; cell: string; code: string }) => `${RENAMED.reduce((name, [now, before]) => (name === before ? now : name), finding.sheet)}!${finding.cell} ${finding.code}`;
      return { changes: review.changes.map(place), pending: review.pending.map(place), roles: review.before.sheets.filter((sheet) => sheetRoles(sheet.name).trialBalance).length };
    };
    const now = await reviewOf(currentWorkbook(project));
    const before = await reviewOf(formerWorkbook(project));
    expect(before).toEqual(now);
    expect(now.roles).toBe(1);
    expect([...now.changes, ...now.pending].filter((line) => line.includes('BROKEN_REFERENCE'))).toEqual([]);
  }, 120_000);
});
