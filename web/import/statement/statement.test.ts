import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { congelar, proyecto } from '../../engine/testing/fixtures';
import type { BankTransaction, Project } from '../../engine';
import { importDocument } from '../importDocument';
import { archivo } from '../testing/importFixtures';
import { readStatementAmount, readStatementDate } from './values';
import { rolesOfHeader } from './headers';
import { freshLines } from './movements';
import { applyColumnChoice, choiceRefusal } from './columnChoice';
import { statementGridOfFile } from './statementFile';
import { brokenBalance, CLOSING, OPENING, plainStatement, statementForms, TRUTH } from './testing/statementFixtures';

const base = congelar(proyecto());
const importar = (name: string, bytes: Uint8Array | string, project: Project = base) => importDocument(archivo(name, bytes), project);
const cents = (value: string) => new Decimal(value).toFixed(2);
const asRead = (movements: readonly BankTransaction[]) => movements.map((m) => ({ date: m.date, description: m.description, amount: cents(m.amount), balance: m.balance === undefined ? undefined : cents(m.balance) }));

describe('statement dates', () => {
  it.each([
    ['15/01/2026', '2026-01-15'],
    ['15/01/26', '2026-01-15'],
    ['15-01-2026', '2026-01-15'],
    ['15012026', '2026-01-15'],
    ['150126', '2026-01-15'],
    ['20260115', '2026-01-15'],
    ['2026-01-15', '2026-01-15'],
    ['2026/01/15', '2026-01-15'],
    ['15.01.2026', '2026-01-15'],
    ['15/ENE/2026', '2026-01-15'],
    ['15-ene-26', '2026-01-15'],
    ['15 ene 2026', '2026-01-15'],
    ['15 de enero de 2026', '2026-01-15'],
    ['15 de Enero del 2026', '2026-01-15'],
    ['15-Sept-2026', '2026-09-15'],
    ['ENE 15, 2026', '2026-01-15'],
    ['15/01/2026 14:32', '2026-01-15'],
    ["'15012026", '2026-01-15'],
    ['15 ene', '2026-01-15'],
    ['31/02/2026', undefined],
    ['31022026', undefined],
    ['01/15/2026', undefined],
    ['15/XYZ/2026', undefined],
    ['', undefined],
  ])('%s gives %s', (text, date) => {
    expect(readStatementDate(text, '2026-01')).toBe(date);
  });
});

describe('statement amounts', () => {
  it.each([
    ['$1,234.56', '1234.56'],
    ['-$1,234.56', '-1234.56'],
    ['$ -1,234.56', '-1234.56'],
    ['(1,234.56)', '-1234.56'],
    ['($1,234.56)', '-1234.56'],
    ['1,234.56-', '-1234.56'],
    ['+1,234.56', '1234.56'],
    ['1,234.56 MXN', '1234.56'],
    ['1.234,56', '1234.56'],
    ['-', undefined],
    ['$ -', undefined],
    ['', undefined],
    ['1,2345', undefined],
    ['12 34', '1234'],
    ['-(5)', undefined],
    ['5--', undefined],
  ])('%s gives %s', (text, amount) => {
    expect(readStatementAmount(text)).toBe(amount);
  });
});

describe('statement headers', () => {
  it.each([
    [['Fecha', 'Concepto', 'Cargos', 'Abonos', 'Saldo'], ['date', 'description', 'charge', 'credit', 'balance']],
    [['FECHA', 'DESCRIPCIÓN', 'RETIROS', 'DEPÓSITOS', 'SALDO DISPONIBLE'], ['date', 'description', 'charge', 'credit', 'balance']],
    [['Fecha valor', 'Fecha de operación', 'Detalle', 'Débitos', 'Créditos'], ['ignore', 'date', 'description', 'charge', 'credit']],
    [['Día', 'Movimiento', 'Egresos', 'Ingresos'], ['date', 'description', 'charge', 'credit']],
    [['Fecha', 'Referencia numérica', 'Salidas ($)', 'Entradas ($)'], ['date', 'description', 'charge', 'credit']],
    [['Fecha', 'Descripción', 'Referencia alfanumérica', 'Monto', 'Tipo'], ['date', 'description', 'reference', 'amount', 'sign']],
    [['Fecha', 'Concepto', 'Cantidad', 'Cargo/Abono'], ['date', 'description', 'amount', 'sign']],
    [['Fecha', 'Concepto', 'Importe', 'D/C'], ['date', 'description', 'amount', 'sign']],
    [['Fecha', 'Concepto', 'Cargo', 'Abono', 'Importe'], ['date', 'description', 'ignore', 'ignore', 'amount']],
    [['Fecha', 'Concepto', 'Cargo', 'Abono', 'Signo'], ['date', 'description', 'charge', 'credit', 'ignore']],
    // Where the plain form read a header, its columns stay the same.
    [['Fecha mov', 'Fecha', 'Movimiento', 'Concepto de pago', 'Cantidad', 'Importe'], ['ignore', 'date', 'reference', 'description', 'ignore', 'amount']],
    [['Fecha', 'Descripción', 'Concepto', 'Referencia', 'Importe'], ['date', 'description', 'reference', 'reference', 'amount']],
    [['Débito', 'Cargo', 'Crédito', 'Abono', 'Fecha'], ['ignore', 'charge', 'ignore', 'credit', 'date']],
  ] as const)('%j', (header, roles) => {
    expect(rolesOfHeader([...header])).toEqual(roles);
  });
});

describe('statements as banks export them', () => {
  it.each(statementForms().map((form) => [form.name, form] as const))('%s: every movement as the statement says', async (_name, form) => {
    const r = await importar(form.name, form.bytes);
    expect(asRead(r.bankTransactions), form.about).toEqual(form.truth.map((t) => ({ ...t, balance: form.balances ? t.balance : undefined })));
    const codes = r.issues.map((issue) => issue.code);
    expect(codes).toContain('BANK_RECONCILIATION');
    expect(codes.filter((code) => /BALANCE_BREAK|CLOSING_DIFFERENCE|ROWS_PENDING|CSV_MAPPING|ALREADY/.test(code))).toEqual([]);
    const summary = r.documents[0].statement!;
    expect(summary.needsMapping).toBe(false);
    expect(summary.lineCount).toBe(TRUTH.length);
    if (form.balances || form.opening) expect(summary.openingBalance).toBe(OPENING);
    if (form.balances) expect(summary.closingBalance).toBe(CLOSING);
    expect([summary.firstDate, summary.lastDate]).toEqual(['2026-01-02', '2026-01-31']);
  });

  it('names the row whose printed balance breaks the chain, and asks for the columns', async () => {
    const { bytes, brokenRow } = brokenBalance();
    const r = await importar('saldo-roto.csv', bytes);
    const issue = r.issues.find((i) => i.code === 'BANK_BALANCE_BREAK')!;
    expect(issue.detail).toBe(`Filas ${brokenRow}: el saldo anterior más el movimiento no da el saldo impreso.`);
    expect(r.bankTransactions).toHaveLength(TRUTH.length);
    expect(r.documents[0].statement!.needsMapping).toBe(true);
  });

  it('shows a misread amount column on nearly every row', async () => {
    // Saldo taken for the amount: every balance breaks.
    const text = ['Fecha,Descripción,Saldo,Importe', ...TRUTH.map((t) => `${t.date},${t.description},${t.amount},${t.balance}`)].join('\n');
    const r = await importar('cruzado.csv', text);
    const issue = r.issues.find((i) => i.code === 'BANK_BALANCE_BREAK');
    expect(issue?.detail.split(',').length).toBeGreaterThanOrEqual(TRUTH.length - 2);
  });

  it('says when the stated closing balance is not the opening plus the movements', async () => {
    const text = ['Saldo inicial: $1,000.00', 'Saldo final: $1,500.00', 'Fecha,Concepto,Importe', '02/01/2026,Depósito,400'].join('\n');
    const r = await importar('cierre.csv', text);
    expect(r.issues.find((i) => i.code === 'BANK_CLOSING_DIFFERENCE')?.detail).toBe('El saldo inicial más los movimientos da 1400.00; el estado de cuenta indica 1500.00.');
  });

  it('leaves a Tipo column that holds no sign out, and then does not guess the sign of unsigned amounts', async () => {
    const text = ['Fecha,Concepto,Importe,Tipo', '02/01/2026,Transferencia,400,SPEI', '03/01/2026,Cheque 12,150,CHEQUE'].join('\n');
    const r = await importar('tipo.csv', text);
    expect(r.documents[0].statement!.needsMapping).toBe(true);
  });

  it('takes dated balance rows for the opening and closing balances, not for movements', async () => {
    const text = ['Fecha,Concepto,Cargo,Abono,Saldo', '01/01/2026,SALDO ANTERIOR,0.00,0.00,"1,000.00"', '02/01/2026,Depósito,,400.00,"1,400.00"', '31/01/2026,SALDO FINAL,,,"1,400.00"'].join('\n');
    const r = await importar('saldos.csv', text);
    expect(asRead(r.bankTransactions)).toEqual([{ date: '2026-01-02', description: 'Depósito', amount: '400.00', balance: '1400.00' }]);
    expect(r.documents[0].statement).toMatchObject({ openingBalance: '1000.00', closingBalance: '1400.00', needsMapping: false });
  });

  it('refuses a row whose sign contradicts its signed amount', async () => {
    const text = ['Fecha,Concepto,Importe,+/-', '02/01/2026,Depósito,-400,+', '03/01/2026,Cargo,150,-'].join('\n');
    const r = await importar('contradice.csv', text);
    expect(asRead(r.bankTransactions)).toEqual([{ date: '2026-01-03', description: 'Cargo', amount: '-150.00', balance: undefined }]);
    expect(r.issues.map((i) => i.code)).toContain('CSV_ROWS_PENDING');
  });

  it('reads a statement saved as UTF-16 text with tabs, and one that Excel opened with sep=;', async () => {
    const utf16 = new Uint8Array([0xff, 0xfe, ...new Uint8Array(new Uint16Array(Array.from('Fecha\tDescripción\tImporte\n02/01/2026\tDepósito\t400\n', (c) => c.charCodeAt(0))).buffer)]);
    expect(asRead((await importar('unicode.txt.csv', utf16)).bankTransactions)).toEqual([{ date: '2026-01-02', description: 'Depósito', amount: '400.00', balance: undefined }]);
    const sep = await importar('excel.csv', 'sep=;\nFecha;Concepto;Importe\n02/01/2026;Depósito;1.234,50\n');
    expect(asRead(sep.bankTransactions)).toEqual([{ date: '2026-01-02', description: 'Depósito', amount: '1234.50', balance: undefined }]);
  });

  it('keeps the plain Fecha, Descripción, Importe form as it was', async () => {
    const r = await importar('simple.csv', plainStatement(TRUTH));
    expect(asRead(r.bankTransactions)).toEqual(TRUTH.map((t) => ({ ...t, balance: undefined })));
    expect(r.issues.map((i) => i.code)).toEqual(['BANK_RECONCILIATION']);
  });

  it('does not find a header below row 40', async () => {
    const text = [...Array.from({ length: 40 }, (_, i) => `Aviso ${i}`), 'Fecha,Concepto,Importe', '02/01/2026,Depósito,400'].join('\n');
    const r = await importar('tarde.csv', text);
    expect(r.issues.map((i) => i.code)).toEqual(['CSV_MAPPING']);
    expect(r.documents[0].statement).toEqual({ lineCount: 0, needsMapping: true });
  });
});

describe('importing a statement again', () => {
  const withMovements = (project: Project, movements: BankTransaction[]): Project => ({ ...project, bankTransactions: [...project.bankTransactions, ...movements] });

  it('adds nothing from the same statement exported again, and says how many were there', async () => {
    const [form] = statementForms();
    const first = await importar(form.name, form.bytes);
    const project = withMovements(base, first.bankTransactions);
    const again = form.bytes.slice();
    again.set(new TextEncoder().encode('estado'), 3); // another export of the same month: other bytes
    const second = await importar('otra-vez.csv', again, project);
    expect(second.bankTransactions).toEqual([]);
    expect(second.issues.find((i) => i.code === 'BANK_ALREADY_PRESENT')?.detail).toBe(`${TRUTH.length} movimientos ya estaban en el proyecto y no se duplicaron.`);
    expect(second.issues.find((i) => i.code === 'BANK_RECONCILIATION')?.detail).toMatch(/^0 movimientos importados/);
  });

  it('refuses the very same file as a duplicate', async () => {
    const [form] = statementForms();
    const first = await importar(form.name, form.bytes);
    const second = await importar(form.name, form.bytes, { ...withMovements(base, first.bankTransactions), documents: first.documents });
    expect(second.issues.map((i) => i.code)).toEqual(['DUPLICATE_FILE']);
    expect(second.bankTransactions).toEqual([]);
  });

  it('adds only what is new from a month that overlaps a week already imported', async () => {
    const week = await importar('semana.csv', plainStatement(TRUTH.slice(0, 4)));
    expect(week.bankTransactions).toHaveLength(4);
    const month = await importar('mes.csv', plainStatement(TRUTH), withMovements(base, week.bankTransactions));
    expect(asRead(month.bankTransactions)).toEqual(TRUTH.slice(4).map((t) => ({ ...t, balance: undefined })));
    expect(month.issues.find((i) => i.code === 'BANK_ALREADY_PRESENT')?.detail).toMatch(/^4 movimientos/);
  });

  it('keeps two genuine identical movements of one day as two, and a third one as new', async () => {
    const twice = [TRUTH[2], TRUTH[3]];
    expect(freshLines([], twice.map((t, i) => ({ ...t, row: i + 1, balance: undefined }))).fresh).toHaveLength(2);
    const held = (await importar('dos.csv', plainStatement(twice))).bankTransactions;
    expect(held).toHaveLength(2);
    const three = await importar('tres.csv', plainStatement([...twice, TRUTH[3]]), withMovements(base, held));
    expect(three.bankTransactions).toHaveLength(1);
  });

  it('tells apart identical movements by their running balance, and ignores the balance when one side has none', () => {
    const line = (balance?: string) => ({ row: 1, date: '2026-01-05', description: 'PAGO', amount: '-10', ...(balance ? { balance } : {}) });
    const held: BankTransaction[] = [{ id: 'a', date: '2026-01-05', description: 'pago', amount: '-10.00', balance: '90.00' }];
    expect(freshLines(held, [line('90'), line('80')]).fresh.map((l) => l.balance)).toEqual(['80']);
    expect(freshLines(held, [line()]).present).toBe(1);
    expect(freshLines([{ ...held[0], balance: undefined }], [line('90'), line('80')]).present).toBe(1);
  });
});

describe('assigning the columns by hand', () => {
  const text = ['Banco X', 'F. Mov|Texto|Débito MN|Crédito MN|Disp.', '02/01/2026|SPEI FOLIO 1210|0|11,600.00|91,600.00', '03/01/2026|COMISION|5.80|0|91,594.20'].join('\n');

  it('reads nothing by itself from headers it does not know, then reads, applies and remembers the user\'s choice', async () => {
    const first = await importar('banco-x.csv', text);
    expect(first.issues.map((i) => i.code)).toEqual(['CSV_MAPPING']);
    const project: Project = { ...base, documents: first.documents };
    const { grid } = statementGridOfFile('banco-x.csv', new TextEncoder().encode(text), []);
    expect(grid.rows[1]).toEqual(['F. Mov', 'Texto', 'Débito MN', 'Crédito MN', 'Disp.']);
    const roles = ['date', 'description', 'charge', 'credit', 'balance'] as const;
    expect(choiceRefusal(['description', 'amount'])).toBe('Asigna una columna de Fecha.');
    expect(choiceRefusal(['date', 'description'])).toBe('Asigna una columna de Importe, o de Cargo o Abono.');
    expect(choiceRefusal(['date', 'date', 'amount'])).toBe('Cada tipo de columna, salvo Descripción y Referencia, se asigna una sola vez.');
    const applied = applyColumnChoice(project, first.documents[0].id, grid, { headerRow: 1, roles: [...roles] }, true);
    expect([applied.added, applied.present]).toEqual([2, 0]);
    expect(asRead(applied.project.bankTransactions)).toEqual([
      { date: '2026-01-02', description: 'SPEI FOLIO 1210', amount: '11600.00', balance: '91600.00' },
      { date: '2026-01-03', description: 'COMISION', amount: '-5.80', balance: '91594.20' },
    ]);
    expect(applied.project.documents[0].statement).toMatchObject({ needsMapping: false, openingBalance: '80000.00', closingBalance: '91594.20' });
    expect(applied.project.statementMappings).toEqual([{ header: 'f. mov|texto|debito mn|credito mn|disp.', roles }]);

    // Applying it again replaces the document's own movements instead of adding them twice.
    expect(applyColumnChoice(applied.project, first.documents[0].id, grid, { headerRow: 1, roles: [...roles] }, true).project.bankTransactions).toHaveLength(2);

    // The next month's file with the same header is read with the remembered columns.
    const next = await importar('banco-x-febrero.csv', text.replace(/\/01\/2026/g, '/02/2026'), applied.project);
    expect(next.bankTransactions.map((m) => [m.date, m.amount])).toEqual([['2026-02-02', '11600'], ['2026-02-03', '-5.8']]);
    expect(next.documents[0].statement?.needsMapping).toBe(false);
  });
});

describe('statements saved as workbooks', () => {
  it('offers the column assignment for a dated sheet whose amounts it cannot find, and leaves other workbooks alone', async () => {
    const { buildWorkbook } = await import('../../practice/testing/workbookFixture');
    const dated = await importar('movs.xlsx', buildWorkbook({ sheets: { Hoja1: { A1: 'Fecha', B1: 'Texto', C1: 'Valor MN', A2: 46024, B2: 'SPEI', C2: '100' } } }));
    expect(dated.bankTransactions).toEqual([]);
    expect(dated.documents[0].statement).toEqual({ lineCount: 0, needsMapping: true });
    const other = await importar('practica.xlsx', buildWorkbook({ sheets: { Hoja1: { A1: 'Cuenta', B1: 'Debe', A2: 'Caja', B2: '100' } } }));
    expect(other.documents[0].statement).toBeUndefined();
  });
});
