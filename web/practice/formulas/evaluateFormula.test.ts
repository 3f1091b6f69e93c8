import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { columnLetters } from './cellAddress';
import { evaluateFormula, FormulaRefused, type CellValue, type EvaluationSource } from './evaluateFormula';

// Two sheets, one with a name that needs quotes, as the review's formulas read them.
const SHEETS: Record<string, Record<string, CellValue>> = {
  'Libro Diario': {
    A5: { kind: 'text', text: 'Bancos' },
    B5: { kind: 'number', value: new Decimal('1000.10') },
    A6: { kind: 'text', text: 'Capital' },
    C6: { kind: 'number', value: new Decimal('1000.10') },
    A7: { kind: 'text', text: 'BANCOS' },
    B7: { kind: 'number', value: new Decimal('0.20') },
    A8: { kind: 'text', text: 'Caja*' },
    B8: { kind: 'number', value: new Decimal('5') },
    A9: { kind: 'text', text: 'Caja chica' },
    B9: { kind: 'number', value: new Decimal('7') },
    A10: { kind: 'number', value: new Decimal('1101') },
    B10: { kind: 'number', value: new Decimal('3') },
    A11: { kind: 'text', text: '1101' },
    B11: { kind: 'text', text: '4' },
    B12: { kind: 'number', value: new Decimal('0.1') },
  },
  Mayor: {
    B7: { kind: 'number', value: new Decimal('0.1') },
    C7: { kind: 'number', value: new Decimal('0.3') },
    D7: { kind: 'text', text: '12.5' },
    E7: { kind: 'text', text: 'Caja' },
    F7: { kind: 'error', code: '#DIV/0!' },
  },
};

const source: EvaluationSource = {
  hasSheet: (name) => Object.keys(SHEETS).some((sheet) => sheet.toLowerCase() === name.toLowerCase()),
  valueAt: (sheet, address) => {
    const name = Object.keys(SHEETS).find((known) => known.toLowerCase() === sheet.toLowerCase())!;
    return SHEETS[name][address] ?? { kind: 'blank' };
  },
  *cellsIn(sheet, rect) {
    for (let row = rect.firstRow; row <= rect.lastRow; row++)
      for (let column = rect.firstColumn; column <= rect.lastColumn; column++) {
        const address = columnLetters(column) + row;
        if (source.valueAt(sheet, address).kind !== 'blank') yield address;
      }
  },
};

const evaluate = (formula: string) => evaluateFormula(formula, 'Mayor', source).toFixed();

describe('the exact calculator of the copy', () => {
  it.each([
    ['B7+C7', '0.4'],
    ['C7-B7-B7', '0.1'],
    ['-(B7-C7)', '0.2'],
    ['+B7--C7', '0.4'],
    ['$B$7+Z99', '0.1'],
    ['D7+1', '13.5'],
    ['12.50+1E2-.5', '112'],
    ['MAX(0,B7-C7)', '0'],
    ['MAX(0,C7-B7)', '0.2'],
    ['MAX(0,(B7-C7)+(C7-B7))', '0'],
    ['MAX(0,-(B7-C7)-(0))', '0.2'],
    ['MIN(B7:C7)', '0.1'],
    ['SUM(B7:E7)', '0.4'],
    ['SUM(B7,C7,1)', '1.4'],
    ["SUM('Libro Diario'!B5:B12)", '1015.4'],
    ["SUMIF('Libro Diario'!$A$5:$A$12,\"Bancos\",'Libro Diario'!$B$5:$B$12)", '1000.3'],
    ["SUMIF('Libro Diario'!$A$5:$A$12,E7,'Libro Diario'!$B$5:$B$12)", '0'],
    ["SUMIF('Libro Diario'!$A$5:$A$12,'Libro Diario'!A6,'Libro Diario'!$C$5:$C$12)", '1000.1'],
    ["sumif('libro diario'!A5:A12,\"=Capital\",'Libro Diario'!C5)", '1000.1'],
    ["SUMIF('Libro Diario'!A5:A12,\"Caja~*\",'Libro Diario'!B5:B12)", '5'],
    ["SUMIF('Libro Diario'!A5:A12,\"Caja*\",'Libro Diario'!B5:B12)", '12'],
    ["SUMIF('Libro Diario'!A5:A12,\"<>Bancos\",'Libro Diario'!B5:B12)", '15.1'],
    ["SUMIF('Libro Diario'!A5:A12,\"1101\",'Libro Diario'!B5:B12)", '3'],
    ["SUMIF('Libro Diario'!A5:A12,\"\",'Libro Diario'!B5:B12)", '0.1'],
    ["SUMIF('Libro Diario'!B5:B12,\">5\")", '1007.1'],
    ["SUM(SUMIF('Libro Diario'!$A$5:$A$12,\"Bancos\",'Libro Diario'!$B$5:$B$12),'Libro Diario'!B8)", '1005.3'],
  ])('%s = %s', (formula, expected) => {
    expect(evaluate(formula)).toBe(expected);
  });

  it.each([
    ['ROUND(B7,2)', 'función ROUND', undefined],
    ['B7*2', 'no se reconoce', undefined],
    ['E7+1', 'texto en una operación', '#VALUE!'],
    ['F7+1', 'lee un error #DIV/0!', '#DIV/0!'],
    ['SUM(B7:F7)', 'lee un error #DIV/0!', '#DIV/0!'],
    ['Balanza!B7', 'no existe la hoja Balanza', '#REF!'],
    ['B7:C7+1', 'un rango usado como un solo importe', undefined],
    ["SUMIF('Libro Diario'!A5:A12,Mayor!Z9,'Libro Diario'!B5:B12)", 'SUMIF con un criterio vacío', undefined],
    ["SUMIF('Libro Diario'!A5:A12,B7+C7,'Libro Diario'!B5:B12)", 'SUMIF con un criterio que no es fijo', undefined],
    ['SUM(B7', 'falta «)»', undefined],
  ])('refuses %s', (formula, reason, errorCode) => {
    let refused: unknown;
    try {
      evaluate(formula);
    } catch (error) {
      refused = error;
    }
    expect(refused).toBeInstanceOf(FormulaRefused);
    expect((refused as FormulaRefused).reason).toContain(reason);
    expect((refused as FormulaRefused).errorCode).toBe(errorCode);
  });
});
