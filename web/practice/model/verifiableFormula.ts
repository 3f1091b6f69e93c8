// The small formula language a model workbook may bring into a practice: references to the
// practice's own cells, numbers, texts, the usual operators and a short list of functions whose
// results can be checked. Anything beyond it (external links, names, dynamic ranges, other
// functions) is refused, so that a confirmed formula can never reach outside the workbook.

import { cellPosition, insideSheet } from '../formulas/cellAddress';
import { sheetFinder, type Rectangle } from '../formulas/expandReferences';
import type { SheetModel, WorkbookModel } from '../workbookModel';
import { area, cellsIn, isBlank } from './sheets';

export const FORMULA_MESSAGES = {
  tooLong: 'La fórmula supera el alcance de esta comparación.',
  outOfReach: 'El rango queda fuera del alcance verificable (máximo 50 000 celdas).',
  badNumber: 'Número de fórmula inválido.',
  unsupported: 'La fórmula contiene un vínculo externo, nombre, rango dinámico o sintaxis no admitida.',
  incomplete: 'Fórmula incompleta.',
  parentheses: 'Paréntesis incompletos.',
  notAllowed: 'La función o nombre de fórmula no está dentro del alcance verificable.',
  arguments: 'Argumentos de fórmula inválidos.',
  noExpression: 'No se reconoce una expresión de la fórmula.',
  divideByZero: 'La fórmula divide entre cero.',
  leftover: 'La fórmula contiene una expresión no admitida.',
} as const;

export const missingSheet = (sheet: string) => `La fórmula requiere una hoja que falta: ${sheet}.`;
export const missingSource = (sheet: string, range: string) => `Falta la fuente ${sheet}!${range} en la práctica.`;

const LONGEST_FORMULA = 8_000;
const LARGEST_RANGE = 50_000;

/** Allowed functions: fewest and most arguments, and a required parity of the count. */
const FUNCTIONS: Readonly<Record<string, { min: number; max: number; parity?: 'odd' | 'even' }>> = {
  SUM: { min: 1, max: 255 },
  SUMIF: { min: 2, max: 3 },
  SUMIFS: { min: 3, max: 255, parity: 'odd' },
  MAX: { min: 1, max: 255 },
  MIN: { min: 1, max: 255 },
  AVERAGE: { min: 1, max: 255 },
  COUNT: { min: 1, max: 255 },
  COUNTA: { min: 1, max: 255 },
  COUNTIF: { min: 2, max: 2 },
  COUNTIFS: { min: 2, max: 254, parity: 'even' },
  IF: { min: 2, max: 3 },
  IFERROR: { min: 2, max: 2 },
  ROUND: { min: 2, max: 2 },
  ROUNDUP: { min: 2, max: 2 },
  ROUNDDOWN: { min: 2, max: 2 },
  ABS: { min: 1, max: 1 },
  AND: { min: 1, max: 255 },
  OR: { min: 1, max: 255 },
  NOT: { min: 1, max: 1 },
  SUMPRODUCT: { min: 1, max: 255 },
};

export interface RangeNode {
  kind: 'reference';
  sheet: SheetModel;
  rect: Rectangle;
  /** Endpoints without "$", upper case, as "D5" or "D5:D7". */
  range: string;
}

export type FormulaNode =
  | { kind: 'number'; value: number; text: string }
  | { kind: 'text'; value: string }
  | { kind: 'boolean' }
  | RangeNode
  | { kind: 'call'; name: string; args: FormulaNode[] }
  | { kind: 'operation'; operands: FormulaNode[] };

type Token =
  | { kind: 'number'; value: number; text: string }
  | { kind: 'text'; value: string }
  | { kind: 'reference'; node: RangeNode }
  | { kind: 'word'; word: string }
  | { kind: 'operator'; operator: string };

const SHEET_PREFIX = /^(?:'((?:[^']|'')+)'|([\p{L}_][\p{L}\d_.]*))!/u;
const CELL_RANGE = /^\$?([A-Za-z]{1,3})\$?(\d+)(?::\$?([A-Za-z]{1,3})\$?(\d+))?(?![\p{L}\d_])/u;
const NUMBER = /^\d+(?:\.\d*)?(?:[eE][+-]?\d+)?/;
const WORD = /^[A-Za-z_][A-Za-z0-9_.]*/;
const OPERATORS = ['<>', '<=', '>=', '+', '-', '*', '/', '^', '&', '=', '<', '>', '%', '(', ')', ','];

/** Checks a range of the formula: inside the sheet, not reversed, not too large, not empty. */
function rangeNode(workbook: WorkbookModel, sheetName: string, first: string, last: string | undefined): RangeNode {
  const sheet = sheetFinder(workbook)(sheetName);
  if (!sheet) throw new Error(missingSheet(sheetName));
  const from = cellPosition(first);
  const to = cellPosition(last ?? first);
  if (!insideSheet(from.column, from.row) || !insideSheet(to.column, to.row) || to.column < from.column || to.row < from.row) {
    throw new Error(FORMULA_MESSAGES.outOfReach);
  }
  const rect: Rectangle = { firstColumn: from.column, firstRow: from.row, lastColumn: to.column, lastRow: to.row };
  if (area(rect) > LARGEST_RANGE) throw new Error(FORMULA_MESSAGES.outOfReach);
  const range = last === undefined ? first : `${first}:${last}`;
  if (cellsIn(sheet, rect).every(isBlank)) throw new Error(missingSource(sheet.name, range));
  return { kind: 'reference', sheet, rect, range };
}

function tokenize(formula: string, workbook: WorkbookModel, ownSheet: string): Token[] {
  const tokens: Token[] = [];
  let at = 0;
  while (at < formula.length) {
    const rest = formula.slice(at);
    if (/^\s/.test(rest)) {
      at += 1;
      continue;
    }
    if (rest.startsWith('"')) {
      let end = 1;
      let value = '';
      for (;;) {
        const quote = rest.indexOf('"', end);
        if (quote < 0) throw new Error(FORMULA_MESSAGES.unsupported);
        value += rest.slice(end, quote);
        if (rest[quote + 1] === '"') {
          value += '"';
          end = quote + 2;
        } else {
          end = quote + 1;
          break;
        }
      }
      tokens.push({ kind: 'text', value });
      at += end;
      continue;
    }
    const prefix = SHEET_PREFIX.exec(rest);
    const afterPrefix = prefix ? rest.slice(prefix[0].length) : rest;
    const cells = CELL_RANGE.exec(afterPrefix);
    // A word followed by "(" is a function call, even when it looks like a cell (LOG10).
    if (cells && !(prefix === null && afterPrefix[cells[0].length] === '(')) {
      const sheet = prefix ? (prefix[1] !== undefined ? prefix[1].replace(/''/g, "'") : prefix[2]) : ownSheet;
      const first = `${cells[1].toUpperCase()}${cells[2]}`;
      const last = cells[3] === undefined ? undefined : `${cells[3].toUpperCase()}${cells[4]}`;
      tokens.push({ kind: 'reference', node: rangeNode(workbook, sheet, first, last) });
      at += (prefix ? prefix[0].length : 0) + cells[0].length;
      continue;
    }
    if (prefix) throw new Error(FORMULA_MESSAGES.unsupported);
    const number = NUMBER.exec(rest);
    if (number) {
      const value = Number(number[0]);
      if (!Number.isFinite(value)) throw new Error(FORMULA_MESSAGES.badNumber);
      tokens.push({ kind: 'number', value, text: number[0] });
      at += number[0].length;
      continue;
    }
    const word = WORD.exec(rest);
    if (word) {
      tokens.push({ kind: 'word', word: word[0] });
      at += word[0].length;
      continue;
    }
    const operator = OPERATORS.find((candidate) => rest.startsWith(candidate));
    if (!operator) throw new Error(FORMULA_MESSAGES.unsupported);
    tokens.push({ kind: 'operator', operator });
    at += operator.length;
  }
  return tokens;
}

const LEVELS: readonly (readonly string[])[] = [['=', '<>', '<', '>', '<=', '>='], ['&'], ['+', '-'], ['*', '/'], ['^']];

class Parser {
  private at = 0;
  constructor(private readonly tokens: Token[]) {}

  parse(): FormulaNode {
    const node = this.expression(0);
    if (this.at < this.tokens.length) throw new Error(FORMULA_MESSAGES.leftover);
    return node;
  }

  private peekOperator(): string | undefined {
    const token = this.tokens[this.at];
    return token?.kind === 'operator' ? token.operator : undefined;
  }

  private expression(level: number): FormulaNode {
    if (level === LEVELS.length) return this.unary();
    let left = this.expression(level + 1);
    for (;;) {
      const operator = this.peekOperator();
      if (operator === undefined || !LEVELS[level].includes(operator)) return left;
      this.at += 1;
      // "^" groups to the right; every other level to the left.
      const right = operator === '^' ? this.expression(level) : this.expression(level + 1);
      if (operator === '/' && right.kind === 'number' && right.value === 0) throw new Error(FORMULA_MESSAGES.divideByZero);
      left = { kind: 'operation', operands: [left, right] };
    }
  }

  private unary(): FormulaNode {
    const operator = this.peekOperator();
    if (operator === '+' || operator === '-') {
      this.at += 1;
      return { kind: 'operation', operands: [this.unary()] };
    }
    let node = this.operand();
    while (this.peekOperator() === '%') {
      this.at += 1;
      node = { kind: 'operation', operands: [node] };
    }
    return node;
  }

  private operand(): FormulaNode {
    const token = this.tokens[this.at];
    if (!token) throw new Error(FORMULA_MESSAGES.incomplete);
    this.at += 1;
    switch (token.kind) {
      case 'number':
        return { kind: 'number', value: token.value, text: token.text };
      case 'text':
        return { kind: 'text', value: token.value };
      case 'reference':
        return token.node;
      case 'word': {
        const name = token.word.toUpperCase();
        const opens = this.peekOperator() === '(';
        if (!opens && (name === 'TRUE' || name === 'FALSE')) return { kind: 'boolean' };
        const rule = FUNCTIONS[name];
        if (!opens || !rule) throw new Error(FORMULA_MESSAGES.notAllowed);
        this.at += 1;
        const args = this.argumentsUntilClose();
        const count = args.length;
        const parityFails = (rule.parity === 'odd' && count % 2 === 0) || (rule.parity === 'even' && count % 2 === 1);
        if (count < rule.min || count > rule.max || parityFails) throw new Error(FORMULA_MESSAGES.arguments);
        return { kind: 'call', name, args };
      }
      case 'operator':
        if (token.operator === '(') {
          const inner = this.expression(0);
          if (this.peekOperator() !== ')') throw new Error(this.at >= this.tokens.length ? FORMULA_MESSAGES.parentheses : FORMULA_MESSAGES.leftover);
          this.at += 1;
          return inner;
        }
        throw new Error(FORMULA_MESSAGES.noExpression);
    }
  }

  private argumentsUntilClose(): FormulaNode[] {
    const args: FormulaNode[] = [];
    if (this.peekOperator() === ')') {
      this.at += 1;
      return args;
    }
    for (;;) {
      if (this.at >= this.tokens.length) throw new Error(FORMULA_MESSAGES.parentheses);
      args.push(this.expression(0));
      const next = this.peekOperator();
      if (next === ',') {
        this.at += 1;
        continue;
      }
      if (next === ')') {
        this.at += 1;
        return args;
      }
      throw new Error(this.at >= this.tokens.length ? FORMULA_MESSAGES.parentheses : FORMULA_MESSAGES.leftover);
    }
  }
}

/**
 * Reads a formula (without "=") of the cell's sheet `ownSheet` in `workbook`; throws with the
 * Spanish reason when it is outside the verifiable language or a range it uses fails the range test.
 */
export function parseVerifiableFormula(formula: string, workbook: WorkbookModel, ownSheet: string): FormulaNode {
  if (formula.length > LONGEST_FORMULA) throw new Error(FORMULA_MESSAGES.tooLong);
  return new Parser(tokenize(formula, workbook, ownSheet)).parse();
}

/** Every reference of a parsed formula, in reading order. */
export function formulaReferences(node: FormulaNode): RangeNode[] {
  switch (node.kind) {
    case 'reference':
      return [node];
    case 'call':
      return node.args.flatMap(formulaReferences);
    case 'operation':
      return node.operands.flatMap(formulaReferences);
    default:
      return [];
  }
}
