import { Decimal } from '../../shared/decimal';
import { cellPosition, columnLetters } from './cellAddress';
import { type Rectangle } from './expandReferences';
import { MAX_COLUMN, MAX_ROW } from '../workbookModel';

// An exact calculator for the formulas the review itself writes into a copy: references to
// cells and ranges (of this or another sheet, quoted or not), SUM, SUMIF with a fixed criterion
// (in quotes, a number, or one cell holding it),
// MAX, MIN, addition, subtraction, unary signs, parentheses and numbers. Amounts are decimals,
// never binary floats. Anything else is refused rather than approximated: a refused formula is
// one whose result the caller cannot vouch for.

/** What one cell holds, as a formula reads it. */
export type CellValue =
  | { kind: 'blank' }
  | { kind: 'number'; value: Decimal }
  | { kind: 'text'; text: string }
  | { kind: 'bool'; value: boolean }
  | { kind: 'error'; code: string };

/** Where a formula reads its cells. Sheet names are found as Excel finds them, without regard to case. */
export interface EvaluationSource {
  hasSheet(name: string): boolean;
  /** The cell's value; may itself compute a formula, and may throw `FormulaRefused`. */
  valueAt(sheet: string, address: string): CellValue;
  /** The addresses of the cells of a rectangle that may hold something; others are blank. */
  cellsIn(sheet: string, rect: Rectangle): Iterable<string>;
}

/** The formula cannot be computed here: a form this calculator does not know, or an error value. */
export class FormulaRefused extends Error {
  constructor(
    readonly reason: string,
    /** The spreadsheet error the formula would show, when it is one (#VALUE!, #REF!, …). */
    readonly errorCode?: string,
  ) {
    super(reason);
  }
}

type Node =
  | { kind: 'number'; value: Decimal }
  | { kind: 'text'; text: string }
  | { kind: 'ref'; sheet?: string; rect: Rectangle; single: boolean }
  | { kind: 'call'; name: string; args: Node[] }
  | { kind: 'neg'; operand: Node }
  | { kind: 'binary'; op: '+' | '-'; left: Node; right: Node };

const SHEET = String.raw`(?:'((?:[^']|'')+)'|([\p{L}_][\p{L}\p{N}_.]*))!`;
const CELL = String.raw`\$?([A-Za-z]{1,3})\$?(\d+)`;
const REFERENCE = new RegExp(String.raw`(?:${SHEET})?${CELL}(?::${CELL})?(?![\p{L}\p{N}_.(!])`, 'uy');
const NUMBER = /(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/y;
const FUNCTION = /([A-Za-z][A-Za-z0-9.]*)\s*\(/y;
const SPACE = /\s*/y;

function cellAt(letters: string, digits: string): { column: number; row: number } {
  const { column, row } = cellPosition(`${letters}${digits}`);
  if (column < 1 || column > MAX_COLUMN || row < 1 || row > MAX_ROW) throw new FormulaRefused('referencia fuera de la hoja', '#REF!');
  return { column, row };
}

class Parser {
  private at = 0;
  constructor(private readonly text: string) {}

  parse(): Node {
    const node = this.expression();
    this.space();
    if (this.at !== this.text.length) throw new FormulaRefused(`no se reconoce «${this.text.slice(this.at, this.at + 12)}»`);
    return node;
  }

  private space(): void {
    SPACE.lastIndex = this.at;
    SPACE.exec(this.text);
    this.at = SPACE.lastIndex;
  }

  private peek(): string {
    this.space();
    return this.text[this.at] ?? '';
  }

  private expression(): Node {
    let left = this.unary();
    for (;;) {
      const op = this.peek();
      if (op !== '+' && op !== '-') return left;
      this.at++;
      left = { kind: 'binary', op, left, right: this.unary() };
    }
  }

  private unary(): Node {
    const sign = this.peek();
    if (sign === '-') {
      this.at++;
      return { kind: 'neg', operand: this.unary() };
    }
    if (sign === '+') {
      this.at++;
      return this.unary();
    }
    return this.primary();
  }

  private sticky(pattern: RegExp): RegExpExecArray | null {
    pattern.lastIndex = this.at;
    const m = pattern.exec(this.text);
    if (m) this.at = pattern.lastIndex;
    return m;
  }

  private primary(): Node {
    const ch = this.peek();
    if (ch === '(') {
      this.at++;
      const inner = this.expression();
      this.expect(')');
      return inner;
    }
    if (ch === '"') return { kind: 'text', text: this.string() };
    const ref = this.sticky(REFERENCE);
    if (ref) {
      const sheet = ref[1] !== undefined ? ref[1].replace(/''/g, "'") : ref[2];
      const first = cellAt(ref[3], ref[4]);
      const last = ref[5] !== undefined ? cellAt(ref[5], ref[6]) : first;
      const rect = {
        firstColumn: Math.min(first.column, last.column),
        firstRow: Math.min(first.row, last.row),
        lastColumn: Math.max(first.column, last.column),
        lastRow: Math.max(first.row, last.row),
      };
      return { kind: 'ref', ...(sheet !== undefined ? { sheet } : {}), rect, single: ref[5] === undefined };
    }
    const number = this.sticky(NUMBER);
    if (number) return { kind: 'number', value: new Decimal(number[0]) };
    const call = this.sticky(FUNCTION);
    if (call) {
      const args: Node[] = [];
      if (this.peek() !== ')') {
        args.push(this.expression());
        while (this.peek() === ',') {
          this.at++;
          args.push(this.expression());
        }
      }
      this.expect(')');
      return { kind: 'call', name: call[1].toUpperCase(), args };
    }
    throw new FormulaRefused(`no se reconoce «${this.text.slice(this.at, this.at + 12)}»`);
  }

  private string(): string {
    let out = '';
    let i = this.at + 1;
    for (;;) {
      const close = this.text.indexOf('"', i);
      if (close < 0) throw new FormulaRefused('texto sin cerrar');
      out += this.text.slice(i, close);
      if (this.text[close + 1] === '"') {
        out += '"';
        i = close + 2;
        continue;
      }
      this.at = close + 1;
      return out;
    }
  }

  private expect(ch: string): void {
    if (this.peek() !== ch) throw new FormulaRefused(`falta «${ch}»`);
    this.at++;
  }
}

const NUMERIC_TEXT = /^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$/;

/** A cell as arithmetic reads it: blank is zero, a number-like text is its number, an error stops. */
function asNumber(value: CellValue): Decimal {
  switch (value.kind) {
    case 'blank':
      return new Decimal(0);
    case 'number':
      return value.value;
    case 'bool':
      return new Decimal(value.value ? 1 : 0);
    case 'text':
      if (NUMERIC_TEXT.test(value.text)) return new Decimal(value.text.trim());
      throw new FormulaRefused('texto en una operación', '#VALUE!');
    case 'error':
      throw new FormulaRefused(`lee un error ${value.code}`, value.code);
  }
}

interface Criterion {
  test(value: CellValue): boolean;
}

const OPERATOR = /^(<=|>=|<>|=|<|>)?([\s\S]*)$/;

/** A wildcard pattern of a criterion ("*", "?", "~" escaping them), or nothing without wildcards. */
function wildcardPattern(operand: string): RegExp | undefined {
  if (!/[*?]/.test(operand.replace(/~[~*?]/g, ''))) return undefined;
  let source = '';
  for (let i = 0; i < operand.length; i++) {
    const ch = operand[i];
    if (ch === '~' && i + 1 < operand.length && '~*?'.includes(operand[i + 1])) {
      source += `\\${operand[++i]}`;
    } else if (ch === '*') source += '[\\s\\S]*';
    else if (ch === '?') source += '[\\s\\S]';
    else source += ch.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&');
  }
  return new RegExp(`^${source}$`, 'i');
}

const unescapeTilde = (operand: string) => operand.replace(/~([~*?])/g, '$1');

/** A SUMIF criterion read as a spreadsheet reads it: an optional comparison, then a number or a text. */
function readCriterion(given: CellValue): Criterion {
  if (given.kind === 'number') return { test: (v) => numberOf(v)?.equals(given.value) ?? false };
  if (given.kind !== 'text') throw new FormulaRefused('criterio que no es un texto ni un número');
  const [, op = '', operand] = OPERATOR.exec(given.text)!;
  if (operand === '') {
    if (op === '' || op === '=') return { test: (v) => v.kind === 'blank' || (v.kind === 'text' && v.text === '') };
    if (op === '<>') return { test: (v) => !(v.kind === 'blank' || (v.kind === 'text' && v.text === '')) };
    throw new FormulaRefused('criterio de comparación vacío');
  }
  if (NUMERIC_TEXT.test(operand)) {
    const wanted = new Decimal(operand.trim());
    const compare = (v: CellValue) => {
      const n = numberOf(v);
      return n === undefined ? undefined : n.comparedTo(wanted);
    };
    switch (op) {
      case '':
      case '=':
        return { test: (v) => compare(v) === 0 };
      case '<>':
        return { test: (v) => compare(v) !== 0 };
      case '<':
        return { test: (v) => (compare(v) ?? 0) < 0 };
      case '<=':
        return { test: (v) => (compare(v) ?? 1) <= 0 };
      case '>':
        return { test: (v) => (compare(v) ?? 0) > 0 };
      default:
        return { test: (v) => (compare(v) ?? -1) >= 0 };
    }
  }
  if (op !== '' && op !== '=' && op !== '<>') throw new FormulaRefused('comparación de textos por orden');
  const pattern = wildcardPattern(operand);
  const literal = unescapeTilde(operand).toLowerCase();
  const equal = (v: CellValue) => v.kind === 'text' && (pattern ? pattern.test(v.text) : v.text.toLowerCase() === literal);
  return { test: op === '<>' ? (v) => !equal(v) : equal };
}

/** A cell's number for a numeric criterion: numbers and number-like texts, as COUNTIF matches them. */
function numberOf(value: CellValue): Decimal | undefined {
  if (value.kind === 'number') return value.value;
  if (value.kind === 'text' && NUMERIC_TEXT.test(value.text)) return new Decimal(value.text.trim());
  return undefined;
}

const area = (rect: Rectangle) => (rect.lastColumn - rect.firstColumn + 1) * (rect.lastRow - rect.firstRow + 1);

class Evaluator {
  constructor(
    private readonly source: EvaluationSource,
    private readonly sheet: string,
  ) {}

  private sheetOf(node: { sheet?: string }): string {
    const name = node.sheet ?? this.sheet;
    if (!this.source.hasSheet(name)) throw new FormulaRefused(`no existe la hoja ${name}`, '#REF!');
    return name;
  }

  number(node: Node): Decimal {
    switch (node.kind) {
      case 'number':
        return node.value;
      case 'text':
        return asNumber({ kind: 'text', text: node.text });
      case 'neg':
        return this.number(node.operand).neg();
      case 'binary': {
        const left = this.number(node.left);
        const right = this.number(node.right);
        return node.op === '+' ? left.plus(right) : left.minus(right);
      }
      case 'ref': {
        if (!node.single) throw new FormulaRefused('un rango usado como un solo importe');
        const sheet = this.sheetOf(node);
        return asNumber(this.source.valueAt(sheet, columnLetters(node.rect.firstColumn) + node.rect.firstRow));
      }
      case 'call':
        return this.call(node);
    }
  }

  /** The numbers a SUM, MAX or MIN argument gives: from references only the cells holding numbers. */
  private numbers(node: Node): Decimal[] {
    if (node.kind !== 'ref') return [this.number(node)];
    const sheet = this.sheetOf(node);
    const found: Decimal[] = [];
    for (const address of this.source.cellsIn(sheet, node.rect)) {
      const value = this.source.valueAt(sheet, address);
      if (value.kind === 'error') throw new FormulaRefused(`lee un error ${value.code}`, value.code);
      if (value.kind === 'number') found.push(value.value);
    }
    return found;
  }

  private call(node: Extract<Node, { kind: 'call' }>): Decimal {
    switch (node.name) {
      case 'SUM':
        return node.args.flatMap((arg) => this.numbers(arg)).reduce((sum, n) => sum.plus(n), new Decimal(0));
      case 'MAX':
      case 'MIN': {
        const all = node.args.flatMap((arg) => this.numbers(arg));
        if (all.length === 0) return new Decimal(0);
        return node.name === 'MAX' ? Decimal.max(...all) : Decimal.min(...all);
      }
      case 'SUMIF':
        return this.sumIf(node.args);
      default:
        throw new FormulaRefused(`función ${node.name}`);
    }
  }

  private sumIf(args: Node[]): Decimal {
    if (args.length < 2 || args.length > 3) throw new FormulaRefused('SUMIF con argumentos inesperados');
    const [range, given, summed = range] = args;
    if (range.kind !== 'ref' || summed.kind !== 'ref') throw new FormulaRefused('SUMIF sin rangos');
    let criterion: Criterion;
    if (given.kind === 'text') criterion = readCriterion({ kind: 'text', text: given.text });
    else if (given.kind === 'number' || given.kind === 'neg') criterion = readCriterion({ kind: 'number', value: this.number(given) });
    else if (given.kind === 'ref' && given.single) {
      // A criterion cell reads as the same criterion typed in quotes; an empty one is left alone.
      const value = this.source.valueAt(this.sheetOf(given), columnLetters(given.rect.firstColumn) + given.rect.firstRow);
      if (value.kind !== 'text' && value.kind !== 'number') throw new FormulaRefused('SUMIF con un criterio vacío o que no es texto ni número');
      criterion = readCriterion(value);
    } else throw new FormulaRefused('SUMIF con un criterio que no es fijo');
    const rangeSheet = this.sheetOf(range);
    const sumSheet = this.sheetOf(summed);
    // The summed cells take the shape of the criterion range from the summed range's first cell.
    const columns = range.rect.lastColumn - range.rect.firstColumn;
    const rows = range.rect.lastRow - range.rect.firstRow;
    const sumRect = {
      firstColumn: summed.rect.firstColumn,
      firstRow: summed.rect.firstRow,
      lastColumn: summed.rect.firstColumn + columns,
      lastRow: summed.rect.firstRow + rows,
    };
    if (sumRect.lastColumn > MAX_COLUMN || sumRect.lastRow > MAX_ROW || area(sumRect) !== area(range.rect)) throw new FormulaRefused('SUMIF fuera de la hoja');
    let total = new Decimal(0);
    for (const address of this.source.cellsIn(sumSheet, sumRect)) {
      const value = this.source.valueAt(sumSheet, address);
      const { column, row } = cellPosition(address);
      const label = this.source.valueAt(rangeSheet, columnLetters(column - sumRect.firstColumn + range.rect.firstColumn) + (row - sumRect.firstRow + range.rect.firstRow));
      if (label.kind === 'error' || !criterion.test(label)) continue;
      if (value.kind === 'error') throw new FormulaRefused(`lee un error ${value.code}`, value.code);
      if (value.kind === 'number') total = total.plus(value.value);
    }
    return total;
  }
}

/** The parsed form of a formula, kept so that a formula used by many cells is read once. */
export function parseFormula(formula: string): Node {
  return new Parser(formula.trim().replace(/^=/, '')).parse();
}

export type ParsedFormula = ReturnType<typeof parseFormula>;

/** The exact result of a formula of the supported forms; throws `FormulaRefused` otherwise. */
export function evaluateFormula(formula: string | ParsedFormula, sheet: string, source: EvaluationSource): Decimal {
  const node = typeof formula === 'string' ? parseFormula(formula) : formula;
  return new Evaluator(source, sheet).number(node);
}
