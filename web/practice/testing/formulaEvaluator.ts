import { Decimal } from '../../shared/decimal';
import { cellPosition, columnLetters } from '../formulas/cellAddress';
import type { WorkbookModel } from '../workbookModel';

// A tiny spreadsheet calculator for test workbooks: the few functions students' practices and
// the review's links use (SUM, SUMIF, MAX, MIN, ABS), the four operations, cell and range
// references within a sheet or to another one. It gives the results a spreadsheet program
// would store with each formula, independently of the review's own reading. Text cells count
// nothing in SUM (as in a spreadsheet), and a reference to a text is its text.

export type Value = Decimal | string | undefined;

/** A cell as the calculator sees it: a formula (without "="), a number or a text. */
export type Source = { formula: string } | { number: string } | { text: string } | undefined;

interface Range {
  sheet: string;
  addresses: string[];
  /** Columns of the rectangle, for SUMIF's sum range that has the criteria range's shape. */
  width: number;
}

const TOKEN = /\s*('(?:[^']|'')*'![$A-Za-z0-9:]+|[A-Za-z_][\w.]*![$A-Za-z0-9:]+|"(?:[^"]|"")*"|\$?[A-Za-z]{1,3}\$?\d+(?::\$?[A-Za-z]{1,3}\$?\d+)?|[A-Za-z][A-Za-z0-9.]*(?=\s*\()|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|<>|<=|>=|[-+*/(),;<>=&^%])/gy;

function tokenize(formula: string): string[] {
  const tokens: string[] = [];
  TOKEN.lastIndex = 0;
  let at = 0;
  while (at < formula.length) {
    if (/^\s*$/.test(formula.slice(at))) break;
    TOKEN.lastIndex = at;
    const m = TOKEN.exec(formula);
    if (!m) throw new Error(`No se entiende la fórmula ${formula} desde ${formula.slice(at)}`);
    tokens.push(m[1]);
    at = TOKEN.lastIndex;
  }
  return tokens;
}

/**
 * A calculator over a workbook given as a function from sheet and address to the cell's
 * source. Results are remembered; a cycle is an error.
 */
export function calculator(source: (sheet: string, address: string) => Source, sheetName: (name: string) => string | undefined = (n) => n) {
  const memo = new Map<string, Value>();
  const busy = new Set<string>();

  const value = (sheet: string, address: string): Value => {
    const key = `${sheet}!${address}`;
    if (memo.has(key)) return memo.get(key);
    if (busy.has(key)) throw new Error(`Referencia circular en ${key}`);
    const cell = source(sheet, address);
    let result: Value;
    if (cell === undefined) result = undefined;
    else if ('formula' in cell) {
      busy.add(key);
      result = evaluate(cell.formula, sheet);
      busy.delete(key);
    } else if ('number' in cell) result = new Decimal(cell.number);
    else result = cell.text;
    memo.set(key, result);
    return result;
  };

  const range = (token: string, sheet: string): Range => {
    const bang = token.lastIndexOf('!');
    const written = bang < 0 ? sheet : token.slice(0, bang).replace(/^'|'$/g, '').replace(/''/g, "'");
    const name = sheetName(written);
    if (name === undefined) throw new Error(`No existe la hoja ${written}`);
    const [first, last = first] = token.slice(bang + 1).replace(/\$/g, '').toUpperCase().split(':');
    const a = cellPosition(first);
    const b = cellPosition(last);
    const addresses: string[] = [];
    for (let row = a.row; row <= b.row; row++) for (let column = a.column; column <= b.column; column++) addresses.push(columnLetters(column) + row);
    return { sheet: name, addresses, width: b.column - a.column + 1 };
  };

  const numberOf = (v: Value): Decimal => (v instanceof Decimal ? v : new Decimal(0));

  type Arg = Value | Range;
  const isRange = (arg: Arg): arg is Range => typeof arg === 'object' && arg !== null && 'addresses' in arg;
  /** Numbers an argument holds: every number of a range (texts left out), or the value itself. */
  const numbers = (arg: Arg): Decimal[] =>
    isRange(arg) ? arg.addresses.map((a) => value(arg.sheet, a)).filter((v): v is Decimal => v instanceof Decimal) : [numberOf(arg)];

  /**
   * SUMIF's test of one value: a number criterion matches that number (or the same text), "<>"
   * negates, and in a text criterion "*" and "?" are wildcards that "~" makes literal; case is
   * ignored, as spreadsheets do.
   */
  const matches = (v: Value, criterion: Value): boolean => {
    if (criterion instanceof Decimal) return (v instanceof Decimal && v.equals(criterion)) || (typeof v === 'string' && v.trim() === criterion.toString());
    let wanted = criterion ?? '';
    const negate = wanted.startsWith('<>');
    if (negate) wanted = wanted.slice(2);
    else if (wanted.startsWith('=')) wanted = wanted.slice(1);
    let result: boolean;
    if (/^[+-]?\d+(?:\.\d+)?$/.test(wanted)) result = (v instanceof Decimal && v.equals(wanted)) || v === wanted;
    else if (typeof v !== 'string') result = wanted === '' && v === undefined;
    else {
      const pattern = wanted.replace(/~([~*?])|([*?])|([.+^${}()|[\]\\/-])/g, (_, literal: string, wild: string, special: string) =>
        literal ? `\\${literal}` : wild ? (wild === '*' ? '[\\s\\S]*' : '[\\s\\S]') : `\\${special}`,
      );
      result = new RegExp(`^${pattern}$`, 'iu').test(v);
    }
    return negate ? !result : result;
  };

  function evaluate(formula: string, sheet: string): Value {
    const tokens = tokenize(formula.replace(/^=/, ''));
    let at = 0;
    const peek = () => tokens[at];
    const take = (expected?: string) => {
      const token = tokens[at++];
      if (expected !== undefined && token !== expected) throw new Error(`Se esperaba ${expected} en ${formula}`);
      return token;
    };
    const isReference = (token: string | undefined) => token !== undefined && (/!/.test(token) || /^\$?[A-Za-z]{1,3}\$?\d+(?::\$?[A-Za-z]{1,3}\$?\d+)?$/.test(token));

    const argument = (): Arg => {
      const token = peek();
      // A lone range is an argument of its own; anything else is an expression.
      if (isReference(token) && (tokens[at + 1] === ',' || tokens[at + 1] === ';' || tokens[at + 1] === ')')) {
        take();
        const r = range(token, sheet);
        return r.addresses.length === 1 ? { ...r } : r;
      }
      return expression();
    };
    const call = (name: string): Value => {
      take('(');
      const args: Arg[] = [];
      while (peek() !== ')') {
        args.push(argument());
        if (peek() === ',' || peek() === ';') take();
      }
      take(')');
      switch (name.toUpperCase()) {
        case 'SUM':
          return args.flatMap(numbers).reduce((s, n) => s.plus(n), new Decimal(0));
        case 'MAX':
          return Decimal.max(...args.flatMap(numbers));
        case 'MIN':
          return Decimal.min(...args.flatMap(numbers));
        case 'ABS':
          return numberOf(scalar(args[0])).abs();
        case 'SUMIF': {
          const [criteria, wanted, sums = criteria] = args as [Range, Arg, Range?];
          const criterion = scalar(wanted);
          return criteria.addresses.reduce((s, address, i) => {
            if (!matches(value(criteria.sheet, address), criterion)) return s;
            return s.plus(numberOf(value(sums.sheet, sums.addresses[i])));
          }, new Decimal(0));
        }
        default:
          throw new Error(`Función sin calcular: ${name}`);
      }
    };
    const scalar = (arg: Arg): Value => (isRange(arg) ? value(arg.sheet, arg.addresses[0]) : arg);
    const primary = (): Value => {
      const token = take();
      if (token === undefined) throw new Error(`Fórmula incompleta: ${formula}`);
      if (token === '-') return numberOf(primary()).neg();
      if (token === '+') return primary();
      if (token === '(') {
        const v = expression();
        take(')');
        return v;
      }
      if (token.startsWith('"')) return token.slice(1, -1).replace(/""/g, '"');
      if (peek() === '(' && /^[A-Za-z]/.test(token) && !isReference(token)) return call(token);
      if (/^\d/.test(token)) return new Decimal(token);
      const r = range(token, sheet);
      if (r.addresses.length !== 1) throw new Error(`Rango fuera de una función en ${formula}`);
      return value(r.sheet, r.addresses[0]);
    };
    const term = (): Value => {
      let v = primary();
      while (peek() === '*' || peek() === '/') {
        const op = take();
        const right = numberOf(primary());
        v = op === '*' ? numberOf(v).times(right) : numberOf(v).div(right);
      }
      return v;
    };
    function expression(): Value {
      let v = term();
      while (peek() === '+' || peek() === '-') {
        const op = take();
        const right = numberOf(term());
        v = op === '+' ? numberOf(v).plus(right) : numberOf(v).minus(right);
      }
      return v;
    }
    const result = expression();
    if (at !== tokens.length) throw new Error(`Sobra texto en ${formula}`);
    return result;
  }

  return { value, evaluate };
}

/**
 * A calculator over a workbook as the reader gives it: formulas (or, first, the extra formulas
 * given by sheet!address, as if written), typed numbers and texts.
 */
export function workbookCalculator(workbook: WorkbookModel, extra: ReadonlyMap<string, string> = new Map()) {
  const byName = new Map(workbook.sheets.map((s) => [s.name.toLowerCase(), s]));
  return calculator(
    (sheet, address): Source => {
      const cell = byName.get(sheet.toLowerCase())?.cells.get(address);
      const formula = extra.get(`${sheet}!${address}`) ?? cell?.formula;
      if (formula) return { formula };
      if (!cell || cell.value.trim() === '') return undefined;
      const numeric = cell.type !== 's' && cell.type !== 'inlineStr' && cell.type !== 'str' && Number.isFinite(Number(cell.value));
      return numeric ? { number: cell.value } : { text: cell.value };
    },
    (name) => byName.get(name.trim().toLowerCase())?.name,
  );
}
