import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';
import { classroomPractice, journalTotals, randomClassroomPractice } from './classroomPractices';
import { findMissingLinks } from './index';

// For random journals in the classroom shapes, every formula the link inference writes into the
// erased trial balance must add exactly the journal's total of its account and side (and the
// balances their difference), computed here from the pólizas themselves. The formulas are
// worked out by a small evaluator of the few functions links use (SUMIF, SUM, MAX), independent
// of the link inference; LibreOffice recalculates a sample of the same journals in the layout
// test.

type Value = Decimal | string | undefined;
type Cells = { sheet: string; addresses: string[] };

/** Evaluates link formulas over a workbook model, reading cells given extra formulas first. */
function evaluator(workbook: WorkbookModel, extra: Map<string, string>) {
  const memo = new Map<string, Value>();
  const sheetNamed = (name: string) => workbook.sheets.find((s) => s.name.toLowerCase() === name.toLowerCase())!;

  const cellValue = (sheet: string, address: string): Value => {
    const key = `${sheet}!${address}`;
    if (memo.has(key)) return memo.get(key);
    const formula = extra.get(key) ?? sheetNamed(sheet).cells.get(address)?.formula;
    const cell = sheetNamed(sheet).cells.get(address);
    let value: Value;
    if (formula !== undefined) value = evaluate(formula, sheet);
    else if (cell === undefined || cell.value.trim() === '') value = undefined;
    else if (cell.type !== 's' && cell.type !== 'inlineStr' && /^-?[\d.]+(?:e-?\d+)?$/i.test(cell.value)) value = new Decimal(cell.value);
    else value = cell.value;
    memo.set(key, value);
    return value;
  };

  function evaluate(formula: string, sheet: string): Decimal {
    const tokens = formula.match(/'(?:[^']|'')*'![$A-Z0-9:]+|[A-Za-z_][\w. ]*![$A-Z0-9:]+|"(?:[^"]|"")*"|\$?[A-Z]+\$?\d+(?::\$?[A-Z]+\$?\d+)?|[A-Z]+(?=\()|\d+(?:\.\d+)?|[-+(),]/g)!;
    let at = 0;
    const peek = () => tokens[at];
    const take = (expected?: string) => {
      const token = tokens[at++];
      if (expected !== undefined && token !== expected) throw new Error(`${expected} esperado en ${formula}`);
      return token;
    };
    const cells = (token: string): Cells => {
      const bang = token.lastIndexOf('!');
      const name = bang < 0 ? sheet : token.slice(0, bang).replace(/^'|'$/g, '').replace(/''/g, "'");
      const [first, last = first] = token.slice(bang + 1).replace(/\$/g, '').split(':');
      const a = cellPosition(first);
      const b = cellPosition(last);
      const addresses: string[] = [];
      for (let row = a.row; row <= b.row; row++) for (let column = a.column; column <= b.column; column++) addresses.push(columnLetters(column) + row);
      return { sheet: name, addresses };
    };
    const numberOf = (value: Value) => (value instanceof Decimal ? value : new Decimal(0));
    type Arg = Decimal | Cells | string;
    const sumOf = (arg: Arg) => (typeof arg === 'object' && 'addresses' in arg ? arg.addresses.reduce((s, a) => s.plus(numberOf(cellValue(arg.sheet, a))), new Decimal(0)) : (arg as Decimal));
    const matches = (value: Value, criterion: string) => {
      const wanted = criterion.replace(/^=/, '').replace(/~([~*?])/g, '$1');
      if (value instanceof Decimal) return /^-?\d+(?:\.\d+)?$/.test(wanted) && value.equals(wanted);
      return value !== undefined && value.toLowerCase() === wanted.toLowerCase();
    };

    const argument = (): Arg => {
      const token = peek();
      if (token.startsWith('"')) return take().slice(1, -1).replace(/""/g, '"');
      if (/[!:]/.test(token) && !/^[A-Z]+$/.test(token)) {
        take();
        return cells(token);
      }
      return expression();
    };
    const call = (name: string): Decimal => {
      take('(');
      const args: Arg[] = [];
      while (peek() !== ')') {
        args.push(argument());
        if (peek() === ',') take(',');
      }
      take(')');
      if (name === 'SUM') return args.reduce<Decimal>((s, a) => s.plus(sumOf(a)), new Decimal(0));
      if (name === 'MAX') return Decimal.max(...args.map(sumOf));
      if (name === 'SUMIF') {
        const [range, criterion, sums] = args as [Cells, string, Cells];
        return range.addresses.reduce(
          (s, address, i) => (matches(cellValue(range.sheet, address), criterion) ? s.plus(numberOf(cellValue(sums.sheet, sums.addresses[i]))) : s),
          new Decimal(0),
        );
      }
      throw new Error(`Función sin evaluar: ${name}`);
    };
    const primary = (): Decimal => {
      const token = take();
      if (token === '-') return primary().neg();
      if (token === '+') return primary();
      if (token === '(') {
        const value = expression();
        take(')');
        return value;
      }
      if (/^[A-Z]+$/.test(token) && peek() === '(') return call(token);
      if (/^\d/.test(token)) return new Decimal(token);
      return sumOf(cells(token));
    };
    function expression(): Decimal {
      let value = primary();
      while (peek() === '+' || peek() === '-') value = take() === '+' ? value.plus(primary()) : value.minus(primary());
      return value;
    }
    const result = expression();
    if (at !== tokens.length) throw new Error(`Sobra texto en ${formula}`);
    return result;
  }

  return cellValue;
}

describe('links over random classroom journals', () => {
  it('add exactly the journal’s total of each account and side, and every movement is linked', () => {
    fc.assert(
      fc.property(randomClassroomPractice, ({ layout, pólizas }) => {
        const practice = classroomPractice(layout, pólizas);
        const workbook = readWorkbook(buildWorkbook({ sheets: practice.sheets }));
        const proposals = findMissingLinks(workbook);
        const written = new Map(proposals.filter((p) => p.formula !== undefined).map((p) => [`${p.sheet}!${p.address}`, p.formula!]));
        const value = evaluator(workbook, written);
        for (const key of written.keys()) {
          const figure = practice.figures.get(key);
          expect(figure, `${key} no es una cifra borrada`).toBeDefined();
          const [sheet, address] = [key.slice(0, key.lastIndexOf('!')), key.slice(key.lastIndexOf('!') + 1)];
          expect(String(value(sheet, address)), `${key} = ${written.get(key)}`).toBe(new Decimal(figure!.amount).toString());
        }
        // Every shape here is one the review reads whole: each erased figure comes back.
        expect([...practice.figures.keys()].filter((key) => !written.has(key))).toEqual([]);
        expect(journalTotals(pólizas).size).toBeGreaterThan(0);
      }),
      { numRuns: 60 },
    );
  });
});
