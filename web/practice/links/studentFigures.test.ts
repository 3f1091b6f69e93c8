import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import type { CellSpec } from '../testing/workbookFixture';
import { classroomPractice, LAYOUTS, randomClassroomPractice, type Line } from './classroomPractices';
import { accountNature, checkStudentFigures, money } from './index';
import { practice, table } from './practiceFixture';

const findings = (sheets: Record<string, Record<string, CellSpec>>) =>
  checkStudentFigures(practice(sheets)).map((f) => ({ code: f.code, at: `${f.sheet}!${f.cell}`, message: f.message }));
const codes = (sheets: Record<string, Record<string, CellSpec>>) => findings(sheets).map((f) => `${f.code} ${f.at}`);

describe('pólizas that do not balance', () => {
  it('names the póliza, both sums and the difference at its totals line, and a written total that is not its sum', () => {
    const journal = table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 1000], 6: ['Capital', null, 900], 7: ['Sumas iguales', 1100, 900] });
    expect(findings({ Diario: journal })).toEqual([
      { code: 'STUDENT_POLIZA_UNBALANCED', at: 'Diario!A7', message: 'La póliza de las filas 5 a 6 no cuadra: cargos 1,000.00, abonos 900.00, diferencia 100.00.' },
      { code: 'STUDENT_POLIZA_TOTAL', at: 'Diario!B7', message: 'La suma de cargos escrita es 1,100.00; los renglones que suma (las filas 5 a 6) dan 1,000.00.' },
    ]);
  });

  const plain = ['Cuenta', 'Debe', 'Haber'];
  it.each<[string, string[], Record<number, (CellSpec | null)[]>, string[]]>([
    ['sums that meet to the cent', plain, { 5: ['Gastos', 33.33], 6: ['Gastos', 33.33], 7: ['Gastos', 33.34], 8: ['Caja', null, 100.004] }, []],
    ['sums a cent apart', plain, { 5: ['Gastos', 100.01], 6: ['Caja', null, 100] }, ['STUDENT_POLIZA_UNBALANCED Diario!A6']],
    ['a póliza split by a page break, with its header repeated', plain, { 5: ['Bancos', 600], 6: ['Caja', 400], 8: ['Cuenta', 'Debe', 'Haber'], 9: ['Capital', null, 1000] }, []],
    ['two pólizas between blank rows, the second wrong', plain, { 5: ['Bancos', 10], 6: ['Capital', null, 10], 8: ['Caja', 5], 9: ['Bancos', null, 4] }, ['STUDENT_POLIZA_UNBALANCED Diario!A9']],
    [
      'totals lines and blank rows together: the totals lines close the pólizas',
      plain,
      { 5: ['Bancos', 10], 7: ['Capital', null, 10], 8: ['Suma', 10, 10], 9: ['Caja', 5], 10: ['Bancos', null, 5], 11: ['Suma', 5, 5] },
      [],
    ],
    [
      'a summary line with its partials, counted once',
      ['Cuenta', 'Parcial', 'Debe', 'Haber'],
      { 5: ['Efectivo', null, { f: 'SUM(B6:B7)', v: '1000' }], 6: ['Bancos', 600], 7: ['Caja', 400], 8: ['Capital', null, null, 1000] },
      [],
    ],
    ['a figure that cannot be read: not judged', plain, { 5: ['Bancos', { f: 'SUM(Z1:Z2)' }], 6: ['Capital', null, 900] }, []],
    [
      'two pólizas told apart by their numbers, each wrong though the journal balances',
      ['No.', 'Cuenta', 'Debe', 'Haber'],
      { 5: [1, 'Bancos', 10], 6: [1, 'Capital', null, 9], 7: [2, 'Caja', 5], 8: [2, 'Bancos', null, 6] },
      ['STUDENT_POLIZA_UNBALANCED Diario!B6', 'STUDENT_POLIZA_UNBALANCED Diario!B8'],
    ],
    ['a column that numbers every line, not the pólizas', ['No.', 'Cuenta', 'Debe', 'Haber'], { 5: [1, 'Bancos', 10], 6: [2, 'Capital', null, 10] }, []],
    [
      'póliza numbers and totals lines together',
      ['Póliza', 'Cuenta', 'Debe', 'Haber'],
      { 5: [1, 'Bancos', 10], 6: [1, 'Capital', null, 10], 7: [null, 'Suma', 10, 10], 8: [2, 'Caja', 5], 9: [2, 'Bancos', null, 5], 10: [null, 'Suma', 5, 5] },
      [],
    ],
    [
      'numbered pólizas under one grand total, the last one cut short',
      ['Póliza', 'Cuenta', 'Debe', 'Haber'],
      { 5: [1, 'Bancos', 10], 6: [1, 'Capital', null, 10], 7: [2, 'Caja', 5], 8: [null, 'Sumas iguales', 15, 10] },
      ['STUDENT_POLIZA_UNBALANCED Diario!B8'],
    ],
    [
      'a grand total that is not the sum of the journal',
      ['Póliza', 'Cuenta', 'Debe', 'Haber'],
      { 5: [1, 'Bancos', 10], 6: [1, 'Capital', null, 10], 7: [2, 'Caja', 5], 8: [2, 'Bancos', null, 5], 9: [null, 'Sumas iguales', 15, 16] },
      ['STUDENT_POLIZA_TOTAL Diario!D9'],
    ],
  ])('%s', (_, header, rows, expected) => {
    expect(codes({ Diario: table({ 4: header, ...rows }) })).toEqual(expected);
  });
});

describe('trial balances and typed figures', () => {
  const journal = table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 900], 6: ['Capital', null, 900] });
  const balanza = (rows: Record<number, (CellSpec | null)[]>) =>
    table({ 3: [null, 'Movimientos', null, 'Saldos'], 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], ...rows, 7: ['Sumas iguales', '=SUM(B5:B6)', '=SUM(C5:C6)', '=SUM(D5:D6)', '=SUM(E5:E6)'] });

  it('names the journal’s figure and its source beside a hand-typed amount, and the columns that do not square', () => {
    const found = findings({ Diario: journal, 'Balanza de comprobación': balanza({ 5: ['Bancos', 900, 0, 900, 0], 6: ['Capital', 0, 1000, 0, 1000] }) });
    expect(found).toEqual([
      { code: 'STUDENT_FIGURE_MISMATCH', at: 'Balanza de comprobación!C6', message: 'Capital · Haber: 1,000.00 en la balanza; el diario suma 900.00 (Diario!C5:C6).' },
      { code: 'STUDENT_TRIAL_BALANCE_UNSQUARED', at: 'Balanza de comprobación!B7', message: 'La balanza no cuadra en los movimientos: deudor 900.00, acreedor 1,000.00, diferencia 100.00.' },
      { code: 'STUDENT_TRIAL_BALANCE_UNSQUARED', at: 'Balanza de comprobación!D7', message: 'La balanza no cuadra en los saldos: deudor 900.00, acreedor 1,000.00, diferencia 100.00.' },
    ]);
  });

  it.each<[string, Record<number, (CellSpec | null)[]>, string[]]>([
    ['a trial balance that agrees with the journal', { 5: ['Bancos', 900, 0, 900, 0], 6: ['Capital', 0, 900, 0, 900] }, []],
    // The side contrary to the account's nature is named first; the other cell still disagrees with the movements.
    ['a balance on the wrong side of its movements', { 5: ['Bancos', 900, 0, 0, 900], 6: ['Capital', 0, 900, 900, 0] }, [
      'STUDENT_CONTRARY_BALANCE Balanza de comprobación!E5',
      'STUDENT_CONTRARY_BALANCE Balanza de comprobación!D6',
      'STUDENT_BALANCE_MISMATCH Balanza de comprobación!D5',
      'STUDENT_BALANCE_MISMATCH Balanza de comprobación!E6',
    ]],
    ['blank cells, asked about elsewhere, never read as zero', { 5: ['Bancos', null, null, 900, 0], 6: ['Capital', 0, 900] }, []],
    ['linked figures, judged by their stored results', { 5: ['Bancos', { f: 'Diario!B5', v: '900' }, 0, 900, 0], 6: ['Capital', 0, { f: 'Diario!C6', v: '900' }, 0, 900] }, []],
  ])('%s', (_, rows, expected) => {
    expect(codes({ Diario: journal, 'Balanza de comprobación': balanza(rows) })).toEqual(expected);
  });

  it('compares the typed movements of a T-account with the journal, at the side’s total', () => {
    const tAccount = (debits: number[]) => {
      const cells: Record<string, CellSpec> = { A2: 'Bancos', A6: '=SUM(A3:A5)', B6: '=SUM(B3:B5)' };
      debits.forEach((amount, i) => (cells[`A${3 + i}`] = amount));
      return cells;
    };
    expect(findings({ Diario: journal, 'Esquemas de mayor': tAccount([500, 400]) })).toEqual([]);
    expect(findings({ Diario: journal, 'Esquemas de mayor': tAccount([500, 500]) })).toEqual([
      { code: 'STUDENT_FIGURE_MISMATCH', at: 'Esquemas de mayor!A6', message: 'Bancos · Debe: 1,000.00 en el esquema de mayor; el diario suma 900.00 (Diario!B5:B6).' },
    ]);
  });

  it('warns of a balance against the account’s usual nature, once per cell', () => {
    const found = codes({
      Diario: table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Proveedores', 500], 6: ['Bancos', null, 500] }),
      Balanza: balanza({ 5: ['Proveedores', 500, 0, 500, 0], 6: ['Bancos', 0, 500, 0, 500] }),
    });
    expect(found).toEqual(['STUDENT_CONTRARY_BALANCE Balanza!D5', 'STUDENT_CONTRARY_BALANCE Balanza!E6']);
  });

  it.each([
    ['Bancos', 'debit'],
    ['Proveedores', 'credit'],
    ['Capital social', 'credit'],
    ['IVA acreditable', 'debit'],
    ['IVA trasladado', 'credit'],
    ['Devoluciones sobre ventas', 'debit'],
    ['Depreciación acumulada', 'credit'],
    ['IVA', undefined],
    ['Mobiliario y equipo', undefined],
  ])('reads the nature of %s as %s', (name, nature) => expect(accountNature(name)).toBe(nature));

  it('writes amounts with thousands and two decimals', () => {
    expect(['1000', '900', '1234567.891', '-0.5', '0'].map((v) => money(new Decimal(v)))).toEqual(['1,000.00', '900.00', '1,234,567.89', '-0.50', '0.00']);
  });
});

describe('student figures over random classroom practices', () => {
  it.each(LAYOUTS.map((layout) => [layout.name, layout] as const))('raise nothing on the complete practice “%s”', (_, layout) => {
    expect(checkStudentFigures(practice(classroomPractice(layout, layout.pólizas, true).sheets))).toEqual([]);
  });

  const errors = (sheets: ReturnType<typeof classroomPractice>['sheets']) => checkStudentFigures(practice(sheets)).filter((f) => f.severity === 'error');

  it('finds nothing wrong in a balanced journal and the trial balance derived from it, and exactly what one changed amount causes', () => {
    fc.assert(
      fc.property(randomClassroomPractice, fc.nat(), ({ layout, pólizas }, pick) => {
        const complete = classroomPractice(layout, pólizas, true);
        expect(errors(complete.sheets)).toEqual([]);

        // One journal amount one peso larger: its póliza stops balancing and the trial balance's
        // typed figure for that account and side no longer agrees with the journal.
        const lines = pólizas.flatMap((p, i) => p.lines.map((line, j) => ({ i, j, line }))).filter((x) => 'debit' in x.line && (x.line as Line).debit !== undefined);
        if (lines.length === 0) return;
        const { i, j, line } = lines[pick % lines.length];
        const changed = structuredClone(pólizas);
        (changed[i].lines[j] as Line).debit = new Decimal((line as Line).debit!).plus(1).toString();
        const sheets = { ...complete.sheets, Diario: classroomPractice(layout, changed, true).sheets.Diario };
        const found = errors(sheets).map((f) => f.code);
        expect(found.sort()).toEqual(['STUDENT_FIGURE_MISMATCH', 'STUDENT_POLIZA_UNBALANCED']);
        const mismatch = errors(sheets).find((f) => f.code === 'STUDENT_FIGURE_MISMATCH')!;
        expect(mismatch.message.startsWith(`${(line as Line).account.name} · Debe:`)).toBe(true);
      }),
      { numRuns: 40 },
    );
  });
});
