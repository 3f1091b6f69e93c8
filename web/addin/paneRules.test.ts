import { describe, expect, it } from 'vitest';
import { toBase64 } from '../shared/base64';
import { auditText, checkSelection, selectionSummary, type SelectedRange } from './selectionCheck';
import { MISSING_COLUMNS, previewText, projectFromTable, readDate, readRate, TOO_FEW_ROWS } from './tableImport';

const range = (cells: Partial<SelectedRange> & Pick<SelectedRange, 'values'>): SelectedRange => ({
  address: 'Hoja1!A1',
  rowIndex: 0,
  columnIndex: 0,
  formulas: cells.values,
  ...cells,
});

describe('the check of a selection', () => {
  it.each([
    ['=SUM(B1:B5)', ['B5: posible autorreferencia; comprueba el rango de suma.']],
    ['=$B$5*2', ['B5: posible autorreferencia; comprueba el rango de suma.']],
    ['=sum(b$1:b5)', ['B5: posible autorreferencia; comprueba el rango de suma.']],
    ['=B50', []],
    ['=AB5+B51', []],
    ['=Cuenta_B5', []],
    ['=SUM(#REF!)', ['B5: la fórmula contiene una referencia rota.']],
  ])('B5 holding %s', (formula, expected) => {
    // B5 is the second row and second column of a selection that starts at A4.
    const selection = range({ address: 'Hoja1!A4:B5', rowIndex: 3, columnIndex: 0, values: [['', ''], ['', 10]], formulas: [['', ''], ['', formula]] });
    expect(checkSelection(selection)).toEqual(expected);
  });

  it('reports error values of any case and places cells from the selection position', () => {
    const selection = range({ address: 'Diario!AA10:AB11', rowIndex: 9, columnIndex: 26, values: [['#div/0!', 3], ['texto #N/A', '#N/A']], formulas: [['=1/0', 3], ['texto #N/A', '=NA()']] });
    const findings = checkSelection(selection);
    expect(findings).toEqual(['AA10: #div/0!. Revisa el origen y sus dependencias.', 'AB11: #N/A. Revisa el origen y sus dependencias.']);
    expect(selectionSummary(selection, findings)).toBe(`Selección Diario!AA10:AB11\n#div/0!\t3\ntexto #N/A\t#N/A\nHallazgos:\n${findings.join('\n')}`);
  });

  it('says what was not found when the selection is clean, and keeps only 200 rows for the query', () => {
    const rows = Array.from({ length: 250 }, (_, i) => [i]);
    const selection = range({ address: 'Hoja1!A1:A250', values: rows });
    expect(auditText(selection, checkSelection(selection))).toBe(
      'No se detectaron estos errores en Hoja1!A1:A250. La revisión de una selección no certifica la contabilidad ni sus dependencias externas.',
    );
    expect(selectionSummary(selection, []).split('\n')).toHaveLength(1 + 200 + 2);
  });
});

describe('a project read from a selected table', () => {
  const header = ['Fecha', 'Tipo', 'Descripción', 'Importe', 'IVA', 'Medio'];

  it.each([
    ['16%', '0.16'],
    [' 16 % ', '0.16'],
    [16, '0.16'],
    [0.16, '0.16'],
    ['0.16', '0.16'],
    [0, '0'],
    ['8%', '0.08'],
  ])('the rate %j is %s', (cell, rate) => {
    expect(readRate(cell)).toBe(rate);
  });

  it.each([
    [46037, '2026-01-15'],
    [46037.75, '2026-01-15'],
    ['15/01/2026', '2026-01-15'],
    ['5-1-2026', '2026-01-05'],
    ['2026-01-15T10:00:00', '2026-01-15'],
    ['enero 2026', undefined],
    ['31/02/2026', undefined],
    ['2026-13-01', undefined],
    [Number.NaN, undefined],
    [1e12, undefined],
  ])('the date %j is %s', (cell, date) => {
    expect(readDate(cell)).toBe(date);
  });

  it('reads every row with its columns in any order and names', () => {
    const project = projectFromTable(
      [
        ['medio', 'Importe', 'TIPO', 'fecha', 'Tasa IVA', 'Producto', 'Cantidad', 'Costo unitario'],
        ['Crédito', 1000, 'Compra', 46037, '16%', 'P-1', 10, 100],
        ['', '', '', '', '', '', '', ''],
        ['Transferencia', '2500.50', 'Devolución venta', '20/01/2026', 0, '', '', ''],
      ],
      'individual',
      '2026-01',
    );
    expect(project).toMatchObject({ name: 'Proyecto desde Excel', mode: 'individual', period: '2026-01', regime: '612' });
    expect(project.operations.map(({ id, ...rest }) => rest)).toEqual([
      { date: '2026-01-15', type: 'purchase', description: 'Compra', amount: '1000', vatRate: '0.16', paymentMethod: 'credit', sourceIds: [], confirmed: false, productId: 'P-1', quantity: '10', unitCost: '100' },
      { date: '2026-01-20', type: 'sale_return', description: 'Devolución venta', amount: '2500.5', vatRate: '0', paymentMethod: 'bank', sourceIds: [], confirmed: false },
    ]);
    expect(new Set(project.operations.map((op) => op.id)).size).toBe(2);
    expect(previewText(project)).toBe('2 operaciones leídas · 2026-01 · Persona física. Los datos aún requieren confirmación.');
  });

  it.each([
    [[header], TOO_FEW_ROWS],
    [[['Fecha', 'Tipo', 'IVA'], [46037, 'Compra', 0.16]], MISSING_COLUMNS],
    [[header, [46037, 'Compra', '', 100, 0.16, 'Banco'], [46037, 'Trueque', '', 100, 0.16, 'Banco']], 'Fila 3: tipo de operación sin identificar.'],
    [[header, [46037, 'Venta', '', -1, 0.16, 'Banco']], 'Fila 2: importe inválido.'],
    [[header, [46037, 'Venta', '', 'mil', 0.16, 'Banco']], 'Fila 2: importe inválido.'],
    [[header, [46037, 'Venta', '', '', 0.16, 'Banco']], 'Fila 2: importe inválido.'],
    [[header, [46037, 'Venta', '', 100, '', 'Banco']], 'Fila 2: confirma la tasa de IVA; usa 0 para una base sin IVA.'],
    [[['Fecha', 'Tipo', 'Importe', 'Medio'], [46037, 'Venta', 100, 'Banco']], 'Fila 2: confirma la tasa de IVA; usa 0 para una base sin IVA.'],
    [[header, [46037, 'Venta', '', 100, 'dieciséis', 'Banco']], 'Fila 2: tasa inválida.'],
    [[['Fecha', 'Tipo', 'Importe', 'IVA'], [46037, 'Venta', 100, 0.16]], 'Fila 2: confirma Medio (efectivo, banco o crédito).'],
    [[header, ['enero 2026', 'Venta', '', 100, 0.16, 'Efectivo']], 'Fecha sin identificar: enero 2026. Usa una fecha de Excel o AAAA-MM-DD.'],
  ])('refuses %j', (values, message) => {
    expect(() => projectFromTable(values, 'business', '2026-01')).toThrow(message);
  });
});

describe('the Base64 handed to Excel', () => {
  it.each([0, 1, 2, 8_191, 8_192, 8_193, 3 * 8_192 + 2, 32_767, 32_768, 32_769, 3 * 32_768 + 2])('matches the standard encoding for %i bytes', (size) => {
    const bytes = Uint8Array.from({ length: size }, (_, i) => (i * 7919) % 256);
    expect(toBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
  });
});
