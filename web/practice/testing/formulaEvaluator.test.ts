import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { hasLibreOffice, recalculateInLibreOffice } from '../../workbook/testing/libreOffice';
import { readWorkbook } from '../reader/readWorkbook';
import { calculator, type Source } from './formulaEvaluator';
import { writeBook, type Book, type BookCell } from './realFormsBook';

// The test calculator stands in for a spreadsheet program when many copies are judged: it must
// give what LibreOffice gives for the formulas practices and links use.

const sheet: Record<string, Source> = {
  A1: { text: 'Bancos' },
  A2: { text: 'Acreedores "diversos" (50% *)' },
  A3: { text: 'Acreedores diversos' },
  A4: { text: 'Sumas iguales' },
  A5: { number: '1101' },
  B1: { number: '100.10' },
  B2: { number: '20.02' },
  B3: { number: '3' },
  B4: { number: '123.12' },
  B5: { number: '7' },
  C1: { text: '21.361,95' },
  D1: { formula: 'SUM(B1:B3)' },
};

const calc = calculator((name, address) => (name === 'Hoja' ? sheet[address] : name === "Mayor's" ? { number: '5' } : undefined), (n) => (['hoja', "mayor's"].includes(n.toLowerCase()) ? (n.toLowerCase() === 'hoja' ? 'Hoja' : "Mayor's") : undefined));
const value = (f: string) => String(calc.evaluate(f, 'Hoja'));

const CASES: [string, string][] = [
    ['SUM(B1:B3)', '123.12'],
    ['SUM(B1:C1)', '100.1'],
    ['D1-B3*2', '117.12'],
    ['MAX(0,B1-B4)', '0'],
    ['MAX(0,-(B1-B4))', '23.02'],
    ['SUMIF(A1:A4,"bancos",B1:B4)', '100.1'],
    ['SUMIF(A1:A4,"Acreedores ""diversos"" (50% *)",B1:B4)', '20.02'],
    ['SUMIF(A1:A4,"Acreedores ?diversos",B1:B4)', '0'],
    ['SUMIF(A1:A4,"Acreedores ""diversos"" (50% ~*)",B1:B4)', '20.02'],
    ['SUMIF(A1:A4,"Acreedores*",B1:B4)', '23.02'],
    ['SUMIF(A1:A4,"<>Sumas iguales",B1:B4)', '123.12'],
    ['SUMIF(A1:A5,"1101",B1:B5)', '7'],
    ["SUMIF('Hoja'!$A$1:$A$4,A1,'Hoja'!$B$1:$B$4)", '100.1'],
    ["'Mayor''s'!B9+1", '6'],
];

describe('the test calculator', () => {
  it.each(CASES)('%s = %s', (formula, expected) => expect(value(formula)).toBe(expected));

  it.skipIf(!hasLibreOffice)('gives what LibreOffice gives for the same formulas', () => {
    const hoja = new Map(Object.entries(sheet).map(([a, c]) => [a, c as BookCell]));
    CASES.forEach(([f], i) => hoja.set(`F${i + 1}`, { formula: f }));
    const book: Book = new Map([['Hoja', hoja], ["Mayor's", new Map([['B9', { number: '5' } as BookCell]])]]);
    const { saved } = recalculateInLibreOffice(new Map([['calculadora', writeBook(book)]]));
    const copy = readWorkbook(saved.get('calculadora')!);
    const cells = copy.sheets.find((s) => s.name === 'Hoja')!.cells;
    expect(CASES.map(([f], i) => `${f} = ${new Decimal(cells.get(`F${i + 1}`)!.value).toString()}`)).toEqual(CASES.map(([f, v]) => `${f} = ${v}`));
  }, 120_000);
});
