import { cellPosition } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import type { SheetModel } from '../workbookModel';
import type { CellRanges } from './cellRanges';

// How many times one cell is added into another, for formulas made only of additions and
// sums. A partial amount belongs to a side only when its summary line adds it exactly once;
// anything the reading cannot follow with certainty leaves the coefficient undetermined.

const COEFFICIENT_VISITS = 80;
const SUM_RANGE_CELLS = 50_000;

class Undetermined extends Error {}

const fail = (): never => {
  throw new Undetermined();
};

/** The formula with own-sheet prefixes, "$" and blanks removed, upper case; nothing when it names another sheet. */
function normalizedFormula(formula: string, sheet: SheetModel, findSheet: CellRanges['findSheet']): string | undefined {
  let text = formula.startsWith('=') ? formula.slice(1) : formula;
  const refs = scanReferences(text);
  for (let i = refs.length - 1; i >= 0; i--) {
    const ref = refs[i];
    if (ref.sheet === undefined) continue;
    if (findSheet(ref.sheet) !== sheet) return undefined;
    const bang = ref.text.lastIndexOf('!');
    text = text.slice(0, ref.index) + ref.text.slice(bang + 1) + text.slice(ref.index + ref.text.length);
  }
  return text.replace(/[\s$]/g, '').toUpperCase();
}

type Token = { kind: 'cell' | 'number' | 'sum' | '(' | ')' | ',' | ':' | '+'; text: string };

function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  const pattern = /([A-Z]{1,3}[1-9]\d*)(?![A-Z\d(])|SUM(?=\()|(\d+(?:\.\d*)?(?:E[+-]?\d+)?|\.\d+(?:E[+-]?\d+)?)|([(),:+])/y;
  let at = 0;
  while (at < text.length) {
    pattern.lastIndex = at;
    const m = pattern.exec(text);
    if (!m) return fail();
    if (m[1] !== undefined) tokens.push({ kind: 'cell', text: m[1] });
    else if (m[2] !== undefined) tokens.push({ kind: 'number', text: m[2] });
    else if (m[3] !== undefined) tokens.push({ kind: m[3] as Token['kind'], text: m[3] });
    else tokens.push({ kind: 'sum', text: 'SUM' });
    at = pattern.lastIndex;
  }
  return tokens;
}

/**
 * How many times cell `to` is added into cell `from` of the same sheet: 1 when they are the
 * same cell, 0 when `from` has no formula; undefined when a formula uses anything but cells,
 * numbers, SUM, parentheses, "+", "," and ranges inside SUM, names another sheet, visits a
 * cell twice or more than 80 cells.
 */
export function linkCoefficient(ranges: CellRanges, sheet: SheetModel, from: string, to: string): number | undefined {
  const visited = new Set<string>();

  const coefficient = (address: string): number => {
    if (visited.has(address)) fail();
    visited.add(address);
    if (visited.size > COEFFICIENT_VISITS) fail();
    if (address === to) return 1;
    const formula = sheet.cells.get(address)?.formula;
    if (formula === undefined || formula === '') return 0;
    const text = normalizedFormula(formula, sheet, ranges.findSheet);
    if (text === undefined) return fail();
    return evaluate(tokenize(text));
  };

  const evaluate = (tokens: Token[]): number => {
    let at = 0;
    const peek = (offset = 0) => tokens[at + offset];
    const expect = (kind: Token['kind']) => {
      if (peek()?.kind !== kind) fail();
      at++;
    };
    const rangeSum = (first: string, last: string): number => {
      const a = cellPosition(first);
      const b = cellPosition(last);
      if (b.column < a.column || b.row < a.row) fail();
      if ((b.column - a.column + 1) * (b.row - a.row + 1) > SUM_RANGE_CELLS) fail();
      let total = 0;
      ranges.eachCellIn(sheet, { firstColumn: a.column, firstRow: a.row, lastColumn: b.column, lastRow: b.row }, (_, address) => {
        total += coefficient(address);
        return true;
      });
      return total;
    };
    const expression = (): number => {
      let total = unary();
      while (peek()?.kind === '+') {
        at++;
        total += unary();
      }
      return total;
    };
    const unary = (): number => {
      const token = peek();
      if (!token) return fail();
      at++;
      switch (token.kind) {
        case '+':
          return unary();
        case 'number':
          return 0;
        case 'cell':
          return coefficient(token.text);
        case '(': {
          const inner = expression();
          expect(')');
          return inner;
        }
        case 'sum': {
          expect('(');
          let total = argument();
          while (peek()?.kind === ',') {
            at++;
            total += argument();
          }
          expect(')');
          return total;
        }
        default:
          return fail();
      }
    };
    const argument = (): number => {
      if (peek()?.kind === 'cell' && peek(1)?.kind === ':') {
        const last = peek(2);
        if (last?.kind !== 'cell') fail();
        const first = peek()!.text;
        at += 3;
        return rangeSum(first, last!.text);
      }
      return expression();
    };
    const total = expression();
    if (at !== tokens.length) fail();
    return total;
  };

  try {
    return coefficient(from);
  } catch (error) {
    if (error instanceof Undetermined) return undefined;
    throw error;
  }
}
