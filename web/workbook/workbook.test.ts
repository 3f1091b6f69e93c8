import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../shared/decimal';
import { computeProject, createDemoProject } from '../engine';
import { goodsProject, goodsSteps, randomProjects } from '../engine/testing/arbitraries';
import { congelar, proyecto, proyectoLeyIva } from '../engine/testing/fixtures';
import type { EngineResult, Project } from '../engine/types';
import { buildWorkbook, describeWorkbook, workbookFileName, type WorkbookModel } from './index';
import { escapeText } from './writeXlsx';
import { SHEET, TAB_ORDER, shownValue, type Cell, type SheetName } from './model';

function model(project: Project): { book: WorkbookModel; result: EngineResult } {
  const result = computeProject(project);
  return { book: describeWorkbook(project, result), result };
}

function sheetOf(book: WorkbookModel, name: SheetName) {
  return book.sheets.find((sheet) => sheet.name === name)!;
}

function cellAt(book: WorkbookModel, name: SheetName, address: string): Cell | undefined {
  const column = address.charCodeAt(0) - 65;
  return sheetOf(book, name).rows[Number(address.slice(1))]?.[column];
}

function formulaAt(book: WorkbookModel, name: SheetName, address: string): string | undefined {
  const cell = cellAt(book, name, address);
  return typeof cell === 'object' && cell !== null ? cell.formula : undefined;
}

function valueAt(book: WorkbookModel, name: SheetName, address: string): string | number | null {
  return shownValue(cellAt(book, name, address));
}

/** The sheet rows that hold anything, from row 5. */
function usedRows(book: WorkbookModel, name: SheetName): number[] {
  const rows: number[] = [];
  sheetOf(book, name).rows.forEach((row, index) => {
    if (row && index >= 5) rows.push(index);
  });
  return rows;
}

const money = (value: string | number | null) => new Decimal(String(value)).toFixed(2);

/** The figures the application shows, read from the workbook where its formulas put them. */
function expectEngineFigures(book: WorkbookModel, result: EngineResult, movements: number): void {
  const sum = (texts: string[]) => texts.reduce((total, text) => total.plus(text), new Decimal(0)).toFixed(2);
  const tb = result.trialBalance;
  const b = Math.max(5, 4 + tb.length) + 2;
  // The trial balance in the Mexican form, D to I: the same six figures the Balanza screen shows.
  const rowFigures = (row: EngineResult['trialBalance'][number]) =>
    [row.openingBalanceDebit, row.openingBalanceCredit, row.debit, row.credit, row.balanceDebit, row.balanceCredit];
  const columns = ['D', 'E', 'F', 'G', 'H', 'I'];
  expect(columns.map((c) => money(valueAt(book, SHEET.trialBalance, `${c}${b}`)))).toEqual(columns.map((_, i) => sum(tb.map((row) => rowFigures(row)[i]))));
  tb.forEach((row, n) => {
    expect(columns.map((c) => money(valueAt(book, SHEET.trialBalance, `${c}${n + 5}`))), row.account.code).toEqual(rowFigures(row));
  });
  const { incomeStatement: is, balanceSheet: bs, bankReconciliation: bank, taxes } = result;
  expect(['B5', 'B6', 'B8', 'B9'].map((a) => money(valueAt(book, SHEET.incomeStatement, a)))).toEqual([is.revenue, is.costOfSales, is.expenses, is.profit]);
  expect(['B5', 'B6', 'B7', 'B8', 'B10'].map((a) => money(valueAt(book, SHEET.balanceSheet, a)))).toEqual([bs.assets, bs.liabilities, bs.equity, bs.profit, bs.difference]);

  const t = Math.max(6, 4 + movements + 2);
  expect([`C${t}`, `C${t + 1}`, `C${t + 2}`].map((a) => money(valueAt(book, SHEET.bank, a)))).toEqual([bank.ledgerBalance, bank.statementBalance, bank.difference]);

  const figures = [taxes.vatCollected, taxes.vatPaid, taxes.vatDue, taxes.taxableRevenue, taxes.deductions, taxes.isrBase, taxes.isr];
  figures.forEach((figure, i) => {
    const shown = valueAt(book, SHEET.taxes, `B${5 + i}`);
    expect(figure === null ? shown : money(shown)).toBe(figure === null ? 'Falta información' : figure);
  });

  result.inventory.forEach((row, i) => {
    expect(new Decimal(String(valueAt(book, SHEET.inventory, `G${5 + i}`))).eq(row.quantity)).toBe(true);
    expect(money(valueAt(book, SHEET.inventory, `K${5 + i}`))).toBe(row.cost);
  });
}

describe('the accounting workbook of the business demonstration', () => {
  const project = createDemoProject('business');
  const { book, result } = model(project);

  it('has the sixteen sheets in tab order, each with its title and subtitle', async () => {
    expect(book.sheets.map((sheet) => sheet.name)).toEqual([
      'Ingreso', 'Egreso', 'Diario', 'Esquemas de mayor', 'Balanza de comprobación', 'Tarjeta de almacén PEPS',
      'Tarjeta de almacén C.P.', 'Estados de resultados', 'Balance general', 'Conciliación Bancaria', 'Operaciones',
      'Catálogo', 'Inventario', 'Papeles fiscales', 'Documentos', 'Revisión Ledgora',
    ]);
    expect(book.subtitle).toBe('México · 2026-01 · MXN · Perpetuos / PEPS · mx-2026-v1');
  });

  it('gives the Google export an ExcelJS workbook holding the same cells', async () => {
    const workbook = await buildWorkbook(project, result);
    expect(workbook.worksheets.map((sheet) => sheet.name)).toEqual([...TAB_ORDER]);
    expect([workbook.creator, workbook.lastModifiedBy, workbook.calcProperties.fullCalcOnLoad]).toEqual(['Ledgora · @tallyfen', 'Ledgora', true]);
    expect(workbook.getWorksheet('Diario')!.getCell('A1').value).toBe('Comercial del Pacífico · Empresa · Diario');
    for (const sheet of book.sheets) {
      const worksheet = workbook.getWorksheet(sheet.name)!;
      sheet.rows.forEach((cells, r) => {
        cells?.forEach((cell, c) => {
          if (cell === null) return;
          // ExcelJS drops a cached 0 or empty text when the value is set; such a cell holds its formula alone.
          const expected = typeof cell !== 'object' ? cell : !cell.result ? { formula: cell.formula } : { formula: cell.formula, result: cell.result };
          expect(worksheet.getCell(r, c + 1).value, `${sheet.name} ${r}:${c + 1}`).toEqual(expected);
        });
      });
    }
  });

  it('posts eighteen journal rows whose amounts link to the operations and the inventory', () => {
    expect(usedRows(book, SHEET.journal).filter((r) => r <= 22)).toHaveLength(18);
    expect(['I5', 'I6', 'I7', 'I8', 'I11', 'I16', 'I20'].map((a) => valueAt(book, SHEET.journal, a))).toEqual([
      'demo-opening', 'demo-opening', 'demo-opening', 'op:demo-purchase', 'op:demo-sale', 'op:demo-collection', 'op:demo-expense',
    ]);
    expect([formulaAt(book, SHEET.journal, 'G8'), valueAt(book, SHEET.journal, 'C8'), valueAt(book, SHEET.journal, 'G8')]).toEqual(["'Operaciones'!E5", '115.01', 6000]);
    expect([formulaAt(book, SHEET.journal, 'G9'), valueAt(book, SHEET.journal, 'G9')]).toEqual(["ROUND('Operaciones'!E5*'Operaciones'!F5,2)", 960]);
    expect([formulaAt(book, SHEET.journal, 'H10'), valueAt(book, SHEET.journal, 'H10')]).toEqual(["ROUND('Operaciones'!E5*(1+'Operaciones'!F5),2)", 6960]);
    expect([formulaAt(book, SHEET.journal, 'G14'), formulaAt(book, SHEET.journal, 'H15'), valueAt(book, SHEET.journal, 'H15')]).toEqual(["'Inventario'!I7", "'Inventario'!I7", 8000]);
    expect(valueAt(book, SHEET.journal, 'G5')).toBe(100000);
    expect(formulaAt(book, SHEET.journal, 'G5')).toBeUndefined();
    expect([valueAt(book, SHEET.journal, 'E24'), formulaAt(book, SHEET.journal, 'G24'), formulaAt(book, SHEET.journal, 'H24')]).toEqual(['SUMAS IGUALES', 'SUM(G5:G22)', 'SUM(H5:H22)']);
    expect(valueAt(book, SHEET.journal, 'G24')).toBe(valueAt(book, SHEET.journal, 'H24'));
    expect([formulaAt(book, SHEET.journal, 'G25'), valueAt(book, SHEET.journal, 'G25')]).toEqual(['ROUND(G24-H24,2)', 0]);
  });

  it('lists the collection under "Ingreso" and the purchase and the expense under "Egreso", each cell linked to the journal', () => {
    expect(usedRows(book, SHEET.income)).toEqual([5, 6, 7, 8]);
    expect(usedRows(book, SHEET.expense)).toEqual([5, 6, 7, 8, 9, 10]);
    expect([formulaAt(book, SHEET.income, 'A5'), valueAt(book, SHEET.income, 'A5'), formulaAt(book, SHEET.income, 'G5'), valueAt(book, SHEET.income, 'G5')]).toEqual([
      "'Diario'!A16", '2026-01-12', "'Diario'!G16", 18560,
    ]);
    expect([formulaAt(book, SHEET.income, 'F5'), valueAt(book, SHEET.income, 'F5')]).toEqual(["'Diario'!F16&\"\"", '']);
    expect([5, 6, 7, 8, 9, 10].map((r) => formulaAt(book, SHEET.expense, `C${r}`))).toEqual(
      ["'Diario'!C8", "'Diario'!C9", "'Diario'!C10", "'Diario'!C20", "'Diario'!C21", "'Diario'!C22"],
    );
  });

  it('sums the ledger from the journal and draws the statements from the trial balance by account type', () => {
    expect(formulaAt(book, SHEET.ledger, 'C6')).toBe("SUMIF('Diario'!$C$5:$C$22,A6,'Diario'!$G$5:$G$22)");
    expect(formulaAt(book, SHEET.ledger, 'E6')).toBe('MAX(0,ROUND(C6-D6,2))');
    expect(sheetOf(book, SHEET.trialBalance).headers).toEqual([
      'Código', 'Cuenta', 'Tipo', 'Saldo inicial deudor', 'Saldo inicial acreedor', 'Debe', 'Haber', 'Saldo final deudor', 'Saldo final acreedor',
    ]);
    // 102.01 on row 6: the opening from the journal's opening lines, the month's movements from all the others.
    const opening = `ROUND(SUMIFS('Diario'!$G$5:$G$22,'Diario'!$C$5:$C$22,A6,'Diario'!$B$5:$B$22,"Apertura")-SUMIFS('Diario'!$H$5:$H$22,'Diario'!$C$5:$C$22,A6,'Diario'!$B$5:$B$22,"Apertura"),2)`;
    expect(['D6', 'E6', 'F6', 'G6', 'H6', 'I6'].map((a) => [formulaAt(book, SHEET.trialBalance, a), valueAt(book, SHEET.trialBalance, a)])).toEqual([
      [`MAX(0,${opening})`, 100000],
      [`MAX(0,-${opening})`, 0],
      [`SUMIFS('Diario'!$G$5:$G$22,'Diario'!$C$5:$C$22,A6,'Diario'!$B$5:$B$22,"<>Apertura")`, 18560],
      [`SUMIFS('Diario'!$H$5:$H$22,'Diario'!$C$5:$C$22,A6,'Diario'!$B$5:$B$22,"<>Apertura")`, 9280],
      ["'Esquemas de mayor'!E6", 109280],
      ["'Esquemas de mayor'!F6", 0],
    ]);
    expect(formulaAt(book, SHEET.trialBalance, 'I20')).toBe("'Esquemas de mayor'!F20");
    const y = 4 + project.accounts.length;
    expect(valueAt(book, SHEET.trialBalance, `B${y + 2}`)).toBe('SUMAS');
    expect(['D', 'E', 'F', 'G', 'H', 'I'].map((c) => formulaAt(book, SHEET.trialBalance, `${c}${y + 2}`))).toEqual(
      ['D', 'E', 'F', 'G', 'H', 'I'].map((c) => `SUM(${c}5:${c}${y})`),
    );
    expect(valueAt(book, SHEET.trialBalance, `B${y + 3}`)).toBe('Diferencia');
    expect(['D', 'F', 'H'].map((c) => [formulaAt(book, SHEET.trialBalance, `${c}${y + 3}`), valueAt(book, SHEET.trialBalance, `${c}${y + 3}`)])).toEqual([
      [`ROUND(D${y + 2}-E${y + 2},2)`, 0],
      [`ROUND(F${y + 2}-G${y + 2},2)`, 0],
      [`ROUND(H${y + 2}-I${y + 2},2)`, 0],
    ]);
    expect(formulaAt(book, SHEET.incomeStatement, 'B5')).toBe(
      `SUMIF('Balanza de comprobación'!$C$5:$C$${y},"Ingreso",'Balanza de comprobación'!$I$5:$I$${y})-SUMIF('Balanza de comprobación'!$C$5:$C$${y},"Ingreso",'Balanza de comprobación'!$H$5:$H$${y})`,
    );
    expect(formulaAt(book, SHEET.balanceSheet, 'B8')).toBe("'Estados de resultados'!B9");
    expect(formulaAt(book, SHEET.balanceSheet, 'B10')).toBe('ROUND(B5-B9,2)');
    expectEngineFigures(book, result, project.bankTransactions.length);
  });

  it('reconciles the bank from the ledger row of 102.01 and the opening lines of the journal', () => {
    expect(usedRows(book, SHEET.bank)).toEqual([5, 6, 7, 9, 10, 11, 12, 13]);
    expect([valueAt(book, SHEET.bank, 'C5'), valueAt(book, SHEET.bank, 'E5'), valueAt(book, SHEET.bank, 'D6')]).toEqual([-6960, 'Relacionado', 'demo-collection']);
    expect(formulaAt(book, SHEET.bank, 'C9')).toBe("'Esquemas de mayor'!E6-'Esquemas de mayor'!F6");
    expect(formulaAt(book, SHEET.bank, 'C10')).toBe('ROUND(C13+SUMIFS(C5:C7,A5:A7,"2026-01-??"),2)');
    expect(formulaAt(book, SHEET.bank, 'C13')).toBe(
      `SUMIFS('Diario'!G5:G22,'Diario'!C5:C22,"102.01",'Diario'!B5:B22,"Apertura")-SUMIFS('Diario'!H5:H22,'Diario'!C5:C22,"102.01",'Diario'!B5:B22,"Apertura")`,
    );
    expect([valueAt(book, SHEET.bank, 'C13'), valueAt(book, SHEET.bank, 'C11')]).toEqual([100000, 0]);
  });

  it('links the inventory to the operations and the FIFO card to the inventory', () => {
    expect(['E5', 'I5', 'E6', 'I6', 'F7', 'I7', 'G7', 'H7', 'J7'].map((a) => formulaAt(book, SHEET.inventory, a) ?? valueAt(book, SHEET.inventory, a))).toEqual([
      100, 'ROUND(E5*100,2)', "'Operaciones'!H5", "'Operaciones'!E5", "'Operaciones'!H6", 8000, 'G6+E7-F7', 'I7/(E7+F7)', 'J6+IF(E7>0,I7,-I7)',
    ]);
    expect(['G7', 'H7', 'J7', 'K5'].map((a) => valueAt(book, SHEET.inventory, a))).toEqual([70, 100, 8000, 0]);
    expect(sheetOf(book, SHEET.fifoCard).note).toBe('Método seleccionado; datos vinculados al auxiliar de inventarios.');
    expect([formulaAt(book, SHEET.fifoCard, 'J7'), valueAt(book, SHEET.fifoCard, 'J7')]).toEqual(["'Inventario'!J7", 8000]);
    expect(usedRows(book, SHEET.averageCard)).toEqual([]);
  });

  it('writes operations, tax papers and observations as the project and the result hold them', () => {
    expect(sheetOf(book, SHEET.operations).rows[5]).toEqual([
      'demo-purchase', '2026-01-03', 'purchase', 'Compra 50 unidades OMEGA a $120', 6000, 0.16, 'bank', 50, 120, 'OMEGA', 'Sí', '',
    ]);
    expect(sheetOf(book, SHEET.operations).rows[6]?.slice(7, 9)).toEqual([80, '']);
    const taxes = usedRows(book, SHEET.taxes).map((r) => sheetOf(book, SHEET.taxes).rows[r]);
    expect(taxes[7]).toEqual(['Estado', result.taxes.status === 'draft' ? 'Borrador para revisión' : 'Pendiente de información', null]);
    expect(taxes.at(-1)).toEqual(['Alcance', null, 'Papeles de trabajo; revisar régimen, acumulados y obligaciones antes de presentar.']);
    expect(taxes.length).toBe(9 + result.taxes.notes.length);
    const review = usedRows(book, SHEET.review).map((r) => sheetOf(book, SHEET.review).rows[r]!);
    expect(review.map((row) => row[1])).toEqual([...result.issues.map((issue) => issue.code), 'MEXICO_ONLY', 'RECALCULATION']);
  });

  it('names types, natures, kinds of póliza and levels in Spanish', () => {
    const column = (sheet: SheetName, index: number) => [...new Set(usedRows(book, sheet).map((r) => sheetOf(book, sheet).rows[r]![index]))];
    const cases: Array<[string, SheetName, number, unknown[]]> = [
      ['Catálogo, tipo', SHEET.chart, 2, ['Activo', 'Pasivo', 'Capital', 'Ingreso', 'Costo', 'Gasto']],
      ['Catálogo, naturaleza', SHEET.chart, 3, ['Deudora', 'Acreedora']],
      ['Diario, tipo póliza', SHEET.journal, 1, ['Apertura', 'Diario', 'Ingreso', 'Egreso', undefined]],
      ['Revisión, nivel', SHEET.review, 0, [...new Set(result.issues.map((issue) => ({ error: 'Por resolver', warning: 'Observación', info: 'Información' })[issue.severity])), 'Información']],
    ];
    for (const [what, sheet, index, labels] of cases) expect(column(sheet, index).sort(), what).toEqual([...new Set(labels)].sort());
    const balanceTypes = usedRows(book, SHEET.trialBalance).map((r) => sheetOf(book, SHEET.trialBalance).rows[r]![2]).filter((cell) => cell !== undefined);
    expect(new Set(balanceTypes)).toEqual(new Set(column(SHEET.chart, 2)));
  });
});

describe('the IVA the law allows to credit, in the workbook', () => {
  const project = proyectoLeyIva();
  const { book, result } = model(project);
  const journal = sheetOf(book, SHEET.journal);
  const lineRow = (operationId: string, account: string) =>
    journal.rows.findIndex((cells) => cells?.[9] === operationId && cells?.[2] === account);

  it('links the IVA of the collection that completes an invoice to the invoice less the earlier collection (LIVA art. 1-B)', () => {
    // Operaciones: the sale on account on row 9, its collections of 50.02 and 50.03 on rows 10 and 11.
    const rest = "ROUND('Operaciones'!E9*'Operaciones'!F9,2)-ROUND('Operaciones'!E10*'Operaciones'!F10,2)";
    const vat = lineRow('cobro-2', '209.01');
    const bank = lineRow('cobro-2', '102.01');
    expect([formulaAt(book, SHEET.journal, `G${vat}`), valueAt(book, SHEET.journal, `G${vat}`)]).toEqual([rest, 8.01]);
    expect([formulaAt(book, SHEET.journal, `G${bank}`), valueAt(book, SHEET.journal, `G${bank}`)]).toEqual([`'Operaciones'!E11+${rest}`, 58.04]);
  });

  it("links the IVA not creditable of the meal, charged to the expense, to the meal's base and rate (LIVA art. 5-I)", () => {
    const rows = journal.rows.map((cells, r) => (cells?.[9] === 'comida' && cells?.[2] === '601.01' ? r : -1)).filter((r) => r > 0);
    expect(rows.map((r) => [formulaAt(book, SHEET.journal, `G${r}`), valueAt(book, SHEET.journal, `G${r}`)])).toEqual([
      ["'Operaciones'!E8", 500],
      ["ROUND('Operaciones'!E8*'Operaciones'!F8,2)", 80],
    ]);
  });

  it('writes the factor of the month with exempt income as a formula that the creditable IVA follows (LIVA art. 5-V)', () => {
    const taxes = sheetOf(book, SHEET.taxes).rows;
    expect(taxes[6]).toEqual(['IVA acreditable efectivamente pagado', { formula: 'ROUND(B16*B15,2)', result: 120.98 }, null]);
    expect(taxes.slice(13, 18).map((cells) => cells?.slice(0, 2))).toEqual([
      ['Actos gravados cobrados del mes (incluye 0 %)', 3100.05],
      ['Actos exentos cobrados del mes', 1000],
      ['Factor de acreditamiento', { formula: 'ROUND(B13/(B13+B14),4)', result: 0.7561, format: '0.0000' }],
      ['IVA acreditable antes del factor', 160],
      ['IVA no acreditable', 119.02],
    ]);
    expectEngineFigures(book, result, project.bankTransactions.length);
  });
});

describe('the accounting workbook of other projects', () => {
  it('still has all sixteen sheets when nothing is posted, with the journal totals on row 6', () => {
    const { book } = model(proyecto({ accounts: [], manualEntries: [] }));
    expect(book.sheets).toHaveLength(16);
    expect([valueAt(book, SHEET.journal, 'E6'), formulaAt(book, SHEET.journal, 'G6'), formulaAt(book, SHEET.journal, 'G7')]).toEqual(['SUMAS IGUALES', 'SUM(G5:G5)', 'ROUND(G6-H6,2)']);
    expect(formulaAt(book, SHEET.trialBalance, 'D7')).toBe('SUM(D5:D5)');
    expect(formulaAt(book, SHEET.bank, 'C6')).toBe('0');
  });

  it('links the average-cost card when the project values at average cost, and says why the FIFO card is empty', () => {
    const { book } = model({ ...createDemoProject('business'), valuation: 'average' });
    expect(book.subtitle).toContain('Perpetuos / promedio móvil');
    expect(sheetOf(book, SHEET.fifoCard).note).toBe('Método alternativo no aplicado. Cambiar método en Ledgora y generar una revisión para comparar.');
    expect(usedRows(book, SHEET.fifoCard)).toEqual([]);
    expect(formulaAt(book, SHEET.averageCard, 'A5')).toBe("'Inventario'!A5");
  });

  it('counts only the movements of the month in the statement balance, even when one is dated like the month but is no day', () => {
    const project = createDemoProject('business');
    const movements = [
      ...project.bankTransactions,
      { id: 'feb', date: '2026-02-03', description: 'Otro mes', amount: '500' },
      { id: 'bad', date: '2026-01-32', description: 'Fecha imposible', amount: '70' },
      { id: 'text', date: '2026-01-20', description: 'Importe ilegible', amount: '1,000' },
    ];
    const { book, result } = model({ ...project, bankTransactions: movements });
    expect(formulaAt(book, SHEET.bank, 'C13')).toBe('ROUND(C16+SUMIFS(C5:C10,A5:A10,"2026-01-??")-C9,2)');
    expect(valueAt(book, SHEET.bank, 'C10')).toBe('1,000');
    expect(money(valueAt(book, SHEET.bank, 'C13'))).toBe(result.bankReconciliation.statementBalance);
  });

  it('keeps a typed text that is no number as text instead of a broken number', () => {
    const project = proyecto({ operations: [{ id: 'x', date: '2026-01-05', type: 'sale', description: 'Venta', amount: '1,000', vatRate: '', paymentMethod: 'cash', sourceIds: ['a', 'b'], confirmed: false }] });
    const { book } = model(project);
    expect(sheetOf(book, SHEET.operations).rows[5]?.slice(4, 12)).toEqual(['1,000', 0, 'cash', '', '', '', 'Pendiente', 'a, b']);
  });

  it('writes texts as XML that carries every character', () => {
    const cases: Array<[string, string]> = [
      ['Compra 50 unidades OMEGA a $120', 'Compra 50 unidades OMEGA a $120'],
      ['Pérez & Hijos <S.A.> "norte"', 'Pérez &amp; Hijos &lt;S.A.&gt; &quot;norte&quot;'],
      ['Factura\u000Bcon tabulador vertical', 'Factura_x000B_con tabulador vertical'],
      ['corte \uD83D', 'corte _xD83D_'],
      ['emoji 😀 entero', 'emoji 😀 entero'],
    ];
    for (const [text, xml] of cases) expect(escapeText(text)).toBe(xml);
  });

  it('names the file after the project with only letters, digits, blanks, "_" and "-"', () => {
    expect(workbookFileName(' Comercial del Pacífico · Empresa/2026: enero ')).toBe('Comercial del Pacífico Empresa2026 enero__Ledgora.xlsx');
    expect(workbookFileName('Comercial del Pacífico · Empresa')).toBe('Comercial del Pacífico Empresa__Ledgora.xlsx');
  });

  it('shows the figures of the engine for random projects, and leaves the project unchanged', () => {
    const check = (project: Project) => {
      const frozen = congelar(structuredClone(project));
      const { book, result } = model(frozen);
      expectEngineFigures(book, result, frozen.bankTransactions.length);
      expect(frozen).toEqual(project);
    };
    fc.assert(fc.property(randomProjects, check), { numRuns: 150 });
    fc.assert(fc.property(goodsSteps, fc.constantFrom<'fifo' | 'average'>('fifo', 'average'), (steps, valuation) => check(goodsProject(steps, valuation))), { numRuns: 100 });
  });
});
