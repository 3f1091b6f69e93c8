import { columnLetters, columnNumber } from './cellAddress';
import { blankTextLiterals } from './formulaText';
import { MAX_COLUMN, MAX_ROW, type Reference } from '../workbookModel';

const SHEET = String.raw`(?:'((?:[^']|'')+)'|([\p{L}_][\p{L}\p{N}_. ]*))!`;
const CELL = String.raw`\$?[A-Za-z]{1,3}\$?[1-9]\d*`;
const COLUMN = String.raw`\$?[A-Za-z]{1,3}`;
const ROW = String.raw`\$?[1-9]\d*`;

// A reference is not part of a longer name (before it) nor a function name such as LOG10( (after it).
const REFERENCE = new RegExp(
  String.raw`(?<![\p{L}\p{N}_.$\]!])(?:${SHEET})?` +
    `(?:(${CELL})(?::(${CELL}))?|(${COLUMN}):(${COLUMN})|(${ROW}):(${ROW}))` +
    String.raw`(?![\p{L}\p{N}_.(])`,
  'gu',
);

/** Every cell, column and row reference of a formula, left to right. */
export function scanReferences(formula: string): Reference[] {
  const blanked = blankTextLiterals(formula);
  const found: Reference[] = [];
  for (const m of blanked.matchAll(REFERENCE)) {
    const quoted = m[1];
    const bare = m[2];
    const sheet = quoted !== undefined ? quoted.replace(/''/g, "'") : bare;
    const base = { index: m.index, text: formula.slice(m.index, m.index + m[0].length) };
    const named = sheet === undefined ? {} : { sheet };
    if (m[3] !== undefined) {
      found.push({ ...base, ...named, kind: 'cells', first: m[3], ...(m[4] !== undefined ? { last: m[4] } : {}) });
    } else if (m[5] !== undefined) {
      found.push({ ...base, ...named, kind: 'columns', first: m[5], last: m[6] });
    } else {
      found.push({ ...base, ...named, kind: 'rows', first: m[7], last: m[8] });
    }
  }
  return found;
}

const CELL_PARTS = /^(\$?)([A-Za-z]+)(\$?)(\d+)$/;
const COLUMN_PARTS = /^(\$?)([A-Za-z]+)$/;
const ROW_PARTS = /^(\$?)(\d+)$/;
const BROKEN = '#REF!';

function movedColumn(letters: string, fixed: boolean, by: number): number {
  const column = columnNumber(letters);
  return fixed ? column : column + by;
}

function moveEndpoint(endpoint: string, kind: Reference['kind'], columns: number, rows: number): string {
  if (kind === 'cells') {
    const m = CELL_PARTS.exec(endpoint);
    if (!m) return endpoint;
    const column = movedColumn(m[2], m[1] === '$', columns);
    const row = m[3] === '$' ? Number(m[4]) : Number(m[4]) + rows;
    if (column < 1 || column > MAX_COLUMN || row < 1 || row > MAX_ROW) return BROKEN;
    return `${m[1]}${columnLetters(column)}${m[3]}${row}`;
  }
  if (kind === 'columns') {
    const m = COLUMN_PARTS.exec(endpoint);
    if (!m) return endpoint;
    const column = movedColumn(m[2], m[1] === '$', columns);
    if (column < 1 || column > MAX_COLUMN) return BROKEN;
    return `${m[1]}${columnLetters(column)}`;
  }
  const m = ROW_PARTS.exec(endpoint);
  if (!m) return endpoint;
  const row = m[1] === '$' ? Number(m[2]) : Number(m[2]) + rows;
  if (row < 1 || row > MAX_ROW) return BROKEN;
  return `${m[1]}${row}`;
}

/** The formula as it reads when copied the given number of columns and rows away. */
export function shiftFormula(formula: string, columns: number, rows: number): string {
  if (columns === 0 && rows === 0) return formula;
  const references = scanReferences(formula);
  let out = formula;
  for (let i = references.length - 1; i >= 0; i--) {
    const ref = references[i];
    const bang = ref.text.lastIndexOf('!');
    const prefix = ref.text.slice(0, bang + 1);
    const first = moveEndpoint(ref.first, ref.kind, columns, rows);
    const moved = ref.last === undefined ? first : `${first}:${moveEndpoint(ref.last, ref.kind, columns, rows)}`;
    out = out.slice(0, ref.index) + prefix + moved + out.slice(ref.index + ref.text.length);
  }
  return out;
}
