import { describe, expect, it } from 'vitest';
import type { CellSpec } from '../testing/workbookFixture';
import { checkStudentFigures, findAccountBlocks, findJournalBlocks, findMissingLinks } from './index';
import { practice, table, type Row } from './practiceFixture';

// Workbooks laid out as students, teachers and accountants really write them, each reduced to
// the rows that show one rule: sheets named after the company with a title inside, headings
// with units, credits indented under the debits, asientos told apart by their number, date or
// glosa, amounts typed as text, trial balances headed "Suma debe / Saldo deudor", closing
// entries after the trial balance, and statements against their own labels and balances.

type Sheets = Record<string, Record<string, CellSpec>>;
const codes = (sheets: Sheets) => checkStudentFigures(practice(sheets)).map((f) => `${f.code} ${f.sheet}!${f.cell}`);
const found = (sheets: Sheets) => checkStudentFigures(practice(sheets)).map((f) => ({ code: f.code, at: `${f.sheet}!${f.cell}`, message: f.message, proposal: f.proposal }));
const formulas = (sheets: Sheets) =>
  Object.fromEntries(findMissingLinks(practice(sheets)).filter((p) => p.address !== '').map((p) => [`${p.sheet}!${p.address}`, p.formula ?? null]));
const sum = (f: string, v: number | string): CellSpec => ({ f, v: String(v) });

describe('tables found where students put them', () => {
  it.each<[string, Sheets, { journals: string[]; balances: string[] }]>([
    [
      'a sheet named after the company, titled "LIBRO DIARIO", headings with units',
      { 'Comercial Omega': table({ 1: ['Comercial Omega, S.A.'], 2: ['LIBRO DIARIO'], 4: ['Fecha', 'Nombre de Cuentas', 'Debe (Bs.)', 'Haber (Bs.)'], 5: ['01/03', 'Caja', 500], 6: [null, 'Capital social', null, 500], 8: ['02/03', 'Caja', 100], 9: [null, 'Ventas', null, 100] }) },
      { journals: ['Comercial Omega!5'], balances: [] },
    ],
    [
      'journal and trial balance on one sheet, the trial balance titled below the pólizas',
      {
        Hoja1: table({
          1: ['Diario'],
          2: ['Cuenta', 'Débitos', 'Créditos'],
          3: ['Bancos', 800],
          4: ['Capital', null, 800],
          6: ['Balanza de comprobación'],
          7: ['Cuenta', 'Suma Debe', 'Suma Haber', 'Saldo Debe', 'Saldo Haber'],
          8: ['Bancos', 800, 0, 800, 0],
          9: ['Capital', 0, 800, 0, 800],
        }),
      },
      { journals: ['Hoja1!3'], balances: ['Hoja1!8 movementDebit=B balanceDebit=D'] },
    ],
    [
      'a sheet "Hoja1" without titles: repeated accounts make it a journal, a list of accounts a trial balance',
      {
        Hoja1: table({ 4: ['Cuenta', 'Cargos', 'Abonos'], 5: ['Caja', 100], 6: ['Ventas', null, 100], 7: ['Caja', 50], 8: ['Ventas', null, 50] }),
        Hoja2: table({ 4: ['Cuenta', 'Cargos', 'Abonos'], 5: ['Caja', 150], 6: ['Ventas', null, 150] }),
      },
      { journals: ['Hoja1!5'], balances: ['Hoja2!5 movementDebit=B balanceDebit=-'] },
    ],
  ])('%s', (_, sheets, expected) => {
    const workbook = practice(sheets);
    const journals = findJournalBlocks(workbook);
    expect([...new Set(journals.map((b) => `${b.sheet}!${b.table.start}`))]).toEqual(expected.journals);
    const letters = (n: number | undefined) => (n === undefined ? '-' : String.fromCharCode(64 + n));
    expect(findAccountBlocks(workbook).map((b) => `${b.sheet}!${b.start} movementDebit=${letters(b.movementDebit)} balanceDebit=${letters(b.balanceDebit)}`)).toEqual(expected.balances);
  });
});

describe('asientos as students separate them', () => {
  const withHeader = (header: Row, rows: Record<number, Row>) => ({ Diario: table({ 4: header, ...rows }) });
  it.each<[string, Sheets, string[]]>([
    [
      'numbered on their first line only, the second asiento short by 10',
      withHeader(['N° Asiento', 'Cuenta', 'Debe', 'Haber'], { 5: [1, 'Caja', 100], 6: [null, 'Capital', null, 100], 7: [2, 'Mercancías', 60], 8: [null, 'Caja', null, 50] }),
      ['STUDENT_POLIZA_UNBALANCED Diario!B8'],
    ],
    [
      'dated in the first column',
      withHeader(['Fecha', 'Cuenta', 'Debe', 'Haber'], { 5: ['Marzo 05', 'Caja', 100], 6: [null, 'Capital', null, 100], 7: ['Marzo 06', 'Gastos', 30], 8: [null, 'Caja', null, 20] }),
      ['STUDENT_POLIZA_UNBALANCED Diario!B8'],
    ],
    [
      'closed by a glosa line, with "-n-" rows',
      withHeader(['Cuenta', 'Debe', 'Haber'], {
        5: ['-1-'],
        6: ['Caja', 100],
        7: ['Capital', null, 100],
        8: ['P/R la aportación de los socios.'],
        9: ['-2-'],
        10: ['Gastos', 40],
        11: ['Caja', null, 45],
        12: ['v/ pago de luz'],
        13: ['-3-'],
        14: ['Caja', 5],
        15: ['Ventas', null, 5],
      }),
      ['STUDENT_POLIZA_UNBALANCED Diario!A11'],
    ],
    [
      'credits indented one column right, amounts typed as text in local forms',
      withHeader(['Cuenta', null, 'Debe', 'Haber'], { 5: ['Caja', null, '21.361,95'], 6: [null, 'Capital', null, '$ 21,361.95'], 8: ['Gastos', null, '(3,000.00)'], 9: [null, 'Caja', null, '-3000'] }),
      [],
    ],
    [
      'amounts typed as text that do not balance',
      withHeader(['Cuenta', 'Debe', 'Haber'], { 5: ['Caja', '1.500,00'], 6: ['Capital', null, '1.400,00'] }),
      ['STUDENT_POLIZA_UNBALANCED Diario!A6'],
    ],
    [
      'closed by "Sumas iguales" whose SUM leaves out the last line',
      withHeader(['Cuenta', 'Debe', 'Haber'], { 5: ['Caja', 100], 6: ['Bancos', 50], 7: ['Capital', null, 150], 8: ['Sumas iguales', sum('SUM(B5:B6)', 150), sum('SUM(C5:C6)', 0)] }),
      ['STUDENT_TOTAL_RANGE Diario!C8'],
    ],
    [
      'a total replaced by a typed wrong number',
      withHeader(['Cuenta', 'Debe', 'Haber'], { 5: ['Caja', 100], 6: ['Capital', null, 100], 7: ['Sumas iguales', 100, 110] }),
      ['STUDENT_POLIZA_TOTAL Diario!C7'],
    ],
  ])('%s', (_, sheets, expected) => {
    expect(codes(sheets)).toEqual(expected);
  });

  it('says which rows a total leaves out and offers the corrected range', () => {
    const [finding] = found(withHeader(['Cuenta', 'Debe', 'Haber'], { 5: ['Caja', 100], 6: ['Bancos', 50], 7: ['Capital', null, 150], 8: ['Sumas iguales', sum('SUM(B5:B7)', 150), sum('SUM(C5:C6)', 0)] }));
    expect(finding).toEqual({
      code: 'STUDENT_TOTAL_RANGE',
      at: 'Diario!C8',
      message: 'La suma de abonos (=SUM(C5:C6)) deja fuera la fila 7: ese renglón no se suma.',
      proposal: 'SUM(C5:C7)',
    });
  });
});

describe('figures given back', () => {
  it('fills the indented credit account, the balances and the "Sumas iguales" row of a trial balance', () => {
    const sheets = {
      Diario: table({ 4: ['Cuenta', null, 'Debe', 'Haber'], 5: ['Caja', null, 700], 6: [null, 'Capital', null, 700], 7: ['Sumas iguales', null, null, null] }),
      Balanza: table({ 4: ['Cuenta', 'Suma Debe', 'Suma Haber', 'Saldo Debe', 'Saldo Haber'], 5: ['Caja'], 6: ['Capital'], 7: ['Sumas iguales'] }),
    };
    expect(formulas(sheets)).toEqual({
      'Balanza!B5': `SUMIF('Diario'!$A$5:$A$6,"Caja",'Diario'!$C$5:$C$6)`,
      'Balanza!C5': `SUMIF('Diario'!$A$5:$A$6,"Caja",'Diario'!$D$5:$D$6)`,
      'Balanza!D5': 'MAX(0,B5-C5)',
      'Balanza!E5': 'MAX(0,C5-B5)',
      'Balanza!B6': `SUMIF('Diario'!$B$5:$B$6,"Capital",'Diario'!$C$5:$C$6)`,
      'Balanza!C6': `SUMIF('Diario'!$B$5:$B$6,"Capital",'Diario'!$D$5:$D$6)`,
      'Balanza!D6': 'MAX(0,B6-C6)',
      'Balanza!E6': 'MAX(0,C6-B6)',
      'Balanza!B7': 'SUM(B5:B6)',
      'Balanza!C7': 'SUM(C5:C6)',
      'Balanza!D7': 'SUM(D5:D6)',
      'Balanza!E7': 'SUM(E5:E6)',
      'Diario!C7': 'SUM(C5:C6)',
      'Diario!D7': 'SUM(D5:D6)',
    });
  });
});

describe('a trial balance taken before the closing entries', () => {
  const journal = table({
    4: ['Cuenta', 'Debe', 'Haber'],
    5: ['Caja', 1000],
    6: ['Ventas', null, 1000],
    8: ['Gastos de venta', 300],
    9: ['Caja', null, 300],
    11: ['Ventas', 1000],
    12: ['Gastos de venta', null, 300],
    13: ['Pérdidas y ganancias', null, 700],
  });
  const balanza = (ventas: Row) =>
    table({ 3: [null, 'Movimientos', null, 'Saldos'], 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 5: ['Caja', 1000, 300, 700, 0], 6: ventas, 7: ['Gastos de venta', 300, 0, 300, 0] });

  it('is judged against the journal without them', () => {
    expect(codes({ Diario: journal, Balanza: balanza(['Ventas', 0, 1000, 0, 1000]) })).toEqual([]);
    expect(found({ Diario: journal, Balanza: balanza(['Ventas', 0, 900, 0, 900]) }).map((f) => f.message)).toEqual([
      'Ventas · Haber: 900.00 en la balanza; el diario, antes de los asientos de cierre, suma 1,000.00 (Diario!C5:C13).',
      'La balanza no cuadra en los movimientos: deudor 1,300.00, acreedor 1,200.00, diferencia 100.00.',
      'La balanza no cuadra en los saldos: deudor 1,000.00, acreedor 900.00, diferencia 100.00.',
    ]);
  });

  it('links an account the closing entries move to the lines above them only', () => {
    const before = { 'Balanza!B6': `SUMIF('Diario'!$A$5:$A$10,"Ventas",'Diario'!$B$5:$B$10)`, 'Balanza!C6': `SUMIF('Diario'!$A$5:$A$10,"Ventas",'Diario'!$C$5:$C$10)` };
    // Told by the other rows' figures, or by the title when no figure is left to tell.
    expect(formulas({ Diario: journal, Balanza: balanza(['Ventas']) })).toMatchObject(before);
    const titled = table({ 1: ['Balanza de comprobación antes del cierre'], 3: [null, 'Movimientos', null, 'Saldos'], 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 5: ['Caja'], 6: ['Ventas'], 7: ['Gastos de venta'] });
    expect(formulas({ Diario: journal, Balanza: titled })).toMatchObject(before);
    // A trial balance that says nothing of the closing gets no link for those accounts.
    const untold = formulas({ Diario: journal, Balanza: table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Caja'], 6: ['Ventas'] }) });
    expect(untold['Balanza!B6']).toBeNull();
    expect(untold['Balanza!C6']).toBeNull();
  });
});

describe('statements against their labels and the trial balance', () => {
  const balanza = table({ 3: [null, 'Movimientos', null, 'Saldos'], 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 5: ['Caja', 1000, 300, 700, 0], 6: ['Ventas', 0, 1000, 0, 1000], 7: ['Gastos de venta', 300, 0, 300, 0], 8: ['Capital social', 0, 0, 0, 0] });
  const journal = table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Caja', 1000], 6: ['Ventas', null, 1000], 8: ['Gastos de venta', 300], 9: ['Caja', null, 300] });

  it('offers the subtraction for a subtotal that adds the expenses, and names a figure that is not the balance', () => {
    const estado = table({ 1: ['Estado de resultados'], 3: ['Ventas', 1000], 4: ['Gastos de venta', 350], 5: ['Utilidad de operación', sum('B3+B4', 1350)] });
    expect(found({ Diario: journal, Balanza: balanza, 'Estado de resultados': estado })).toEqual([
      {
        code: 'STUDENT_STATEMENT_MISMATCH',
        at: 'Estado de resultados!B4',
        message: 'Gastos de venta: 350.00 en el estado financiero; la balanza da un saldo de 300.00 (Balanza!D7:E7).',
        proposal: undefined,
      },
      {
        code: 'STUDENT_STATEMENT_SIGN',
        at: 'Estado de resultados!B5',
        message: 'Utilidad de operación: la fórmula =B3+B4 suma Gastos de venta en lugar de restarlo.',
        proposal: 'B3-B4',
      },
    ]);
  });

  it('leaves a correct statement alone, costs written negative included', () => {
    const estado = table({ 1: ['Estado de resultados'], 3: ['Ventas', 1000], 4: ['Gastos de venta', -300], 5: ['Utilidad de operación', sum('SUM(B3:B4)', 700)] });
    expect(codes({ Diario: journal, Balanza: balanza, 'Estado de resultados': estado })).toEqual([]);
  });

  it('names a balance sheet whose sides differ', () => {
    const balance = table({ 3: ['Caja', 700], 4: ['Total activo', 700], 6: ['Capital social', 600], 7: ['Total pasivo y capital', 600] });
    expect(codes({ Diario: journal, Balanza: balanza, 'Balance general': balance })).toEqual(['STUDENT_STATEMENT_MISMATCH Balance general!B7']);
  });
});

describe('figures proved without a line of their own', () => {
  const journal = table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 1000], 6: ['Ventas', null, 1000], 8: ['Gastos de venta', 300], 9: ['Bancos', null, 300] });

  it('gives an account the journal never names its opening as balance, only where the table writes openings', () => {
    const withOpening = table({ 4: ['Cuenta', 'Saldo inicial', 'Cargos', 'Abonos', 'Saldo final'], 5: ['Caja', 500], 6: ['Bancos', 0], 7: ['Ventas', 0], 8: ['Gastos de venta', 0] });
    expect(formulas({ Diario: journal, Balanza: withOpening })).toMatchObject({
      'Balanza!C5': `SUMIF('Diario'!$A$5:$A$9,"Caja",'Diario'!$B$5:$B$9)`,
      'Balanza!D5': `SUMIF('Diario'!$A$5:$A$9,"Caja",'Diario'!$C$5:$C$9)`,
      'Balanza!E5': 'B5+C5-D5',
    });
    // Amounts typed as text and a blank totals line beside no account name do not touch the proof.
    const typed = table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', '$ 1,000.00'], 6: ['Ventas', null, '$ 1,000.00'], 7: ['Sumas iguales'] });
    const few = table({ 4: ['Cuenta', 'Saldo inicial', 'Cargos', 'Abonos', 'Saldo final'], 5: ['Caja', 500], 6: ['Bancos', 0], 7: ['Ventas', 0] });
    expect(formulas({ Diario: typed, Balanza: few })).toMatchObject({ 'Balanza!C5': `SUMIF('Diario'!$A$5:$A$6,"Caja",'Diario'!$B$5:$B$6)`, 'Balanza!C6': null });
    // A journal line no row of the table takes (Clientes) leaves the absence unproved.
    const short = table({ 4: ['Cuenta', 'Saldo inicial', 'Cargos', 'Abonos', 'Saldo final'], 5: ['Caja', 500], 6: ['Bancos', 0], 7: ['Ventas', 0] });
    expect(formulas({ Diario: journal, Balanza: short })['Balanza!C5']).toBeNull();
    // Without openings, a blank row may be an account whose opening the journal left out.
    const noOpening = table({ 3: [null, 'Movimientos', null, 'Saldos'], 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 5: ['Caja'], 6: ['Bancos'], 7: ['Ventas'], 8: ['Gastos de venta'] });
    expect(formulas({ Diario: journal, Balanza: noOpening })['Balanza!B5']).toBeNull();
  });

  it('links a statement line without Debe/Haber headings where its subtotals take it, with their sign', () => {
    const balanza = table({
      3: [null, 'Movimientos', null, 'Saldos'],
      4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'],
      5: ['Bancos', 1000, 300, 700, 0],
      6: ['Ventas', 0, 1000, 0, 1000],
      7: ['Gastos de venta', 300, 0, 300, 0],
    });
    const estado = table({ 1: ['Estado de resultados'], 3: ['Ventas'], 4: ['Gastos de venta'], 5: ['Utilidad de operación', sum('B3-B4', 0)] });
    const links = formulas({ Diario: journal, Balanza: balanza, 'Estado de resultados': estado });
    expect(links['Estado de resultados!B3']).toBe(`'Balanza'!E6-'Balanza'!D6`);
    expect(links['Estado de resultados!B4']).toBe(`'Balanza'!D7-'Balanza'!E7`);
    // A contra account added to the assets shows negative; subtracted, positive.
    const depreciation = table({ 3: [null, 'Movimientos', null, 'Saldos'], 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 5: ['Equipo', 900, 0, 900, 0], 6: ['Depreciación acumulada', 0, 90, 0, 90], 7: ['Capital', 0, 810, 0, 810] });
    const equipment = table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Equipo', 900], 6: ['Depreciación acumulada', null, 90], 7: ['Capital', null, 810] });
    for (const [total, expected] of [
      ['B3+B4', `'Balanza'!D6-'Balanza'!E6`],
      ['B3-B4', `'Balanza'!E6-'Balanza'!D6`],
    ]) {
      const position = table({ 1: ['Balance general'], 3: ['Equipo'], 4: ['Depreciación acumulada'], 5: ['Total activo', sum(total, 0)] });
      expect(formulas({ Diario: equipment, Balanza: depreciation, 'Balance general': position })['Balance general!B4']).toBe(expected);
    }
  });
});
