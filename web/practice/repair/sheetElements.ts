import { cellPosition } from '../formulas/cellAddress';
import { readXmlText } from '../reader/xmlText';
import { tagEnd } from '../reader/xmlScanner';

// Finding the elements of a worksheet's XML text that a repair edits: the sheet data, its rows
// and its cells. Only positions are computed here; the edits themselves are text substitutions,
// so everything around them stays exactly as the workbook wrote it. Worksheets can be tens of
// megabytes, so the search is by indexOf on the text, never a parse of the whole sheet.

export interface SheetData {
  /** Namespace prefix of the SpreadsheetML elements, with its colon ("" when none). */
  prefix: string;
  start: number;
  /** Just after the start tag. */
  openEnd: number;
  /** Where the end tag begins (equal to `openEnd` and `end` for a self-closing element). */
  closeStart: number;
  end: number;
  selfClosing: boolean;
}

export interface ElementSpan {
  start: number;
  /** Just after the start tag. */
  openEnd: number;
  /** Where the end tag begins; equal to `end` for a self-closing element. */
  closeStart: number;
  end: number;
  selfClosing: boolean;
  /** Raw attribute text of the start tag. */
  attributes: string;
}

function isSpace(code: number): boolean {
  return code === 32 || code === 9 || code === 10 || code === 13;
}

function isNameEnd(code: number): boolean {
  return isSpace(code) || code === 62 || code === 47; // ">" or "/"
}


/** The element whose start tag begins at `start` (a "<" followed by `name`). */
export function elementAt(xml: string, start: number, name: string): ElementSpan {
  const gt = tagEnd(xml, start + 1 + name.length);
  if (gt < 0) throw new Error('La hoja tiene XML dañado.');
  const selfClosing = xml.charCodeAt(gt - 1) === 47;
  const attributes = xml.slice(start + 1 + name.length, selfClosing ? gt - 1 : gt);
  if (selfClosing) return { start, openEnd: gt + 1, closeStart: gt + 1, end: gt + 1, selfClosing, attributes };
  const closing = `</${name}>`;
  const closeStart = xml.indexOf(closing, gt + 1);
  if (closeStart < 0) throw new Error('La hoja tiene XML dañado.');
  return { start, openEnd: gt + 1, closeStart, end: closeStart + closing.length, selfClosing, attributes };
}

/** The first start tag `<name` (as a whole name) at or after `from` and before `limit`. */
export function nextStart(xml: string, name: string, from: number, limit: number): number {
  const open = `<${name}`;
  let at = xml.indexOf(open, from);
  while (at >= 0 && at < limit) {
    if (isNameEnd(xml.charCodeAt(at + open.length))) return at;
    at = xml.indexOf(open, at + open.length);
  }
  return -1;
}

const SHEET_DATA = /<([A-Za-z_][\w.-]*:)?sheetData(?=[\s/>])/;

export function findSheetData(xml: string): SheetData | undefined {
  const m = SHEET_DATA.exec(xml);
  if (!m) return undefined;
  const prefix = m[1] ?? '';
  const span = elementAt(xml, m.index, `${prefix}sheetData`);
  return { prefix, start: span.start, openEnd: span.openEnd, closeStart: span.closeStart, end: span.end, selfClosing: span.selfClosing };
}

/** Value of one attribute in raw attribute text, decoded; undefined when absent. */
export function attributeValue(attributes: string, name: string): string | undefined {
  const pattern = new RegExp(String.raw`(?:^|\s)${name}\s*=\s*(?:"([^"]*)"|'([^']*)')`, 'g');
  let raw: string | undefined;
  // A later duplicate wins, as the readers take it.
  for (const m of attributes.matchAll(pattern)) raw = m[1] ?? m[2];
  return raw === undefined ? undefined : readXmlText(raw);
}

/** The cell element whose `r` attribute is exactly `address`, or undefined. */
export function findCellElement(xml: string, data: SheetData, address: string): ElementSpan | undefined {
  const name = `${data.prefix}c`;
  for (const quote of ['"', "'"]) {
    const needle = `r=${quote}${address}${quote}`;
    let at = xml.indexOf(needle, data.openEnd);
    while (at >= 0 && at < data.closeStart) {
      if (isSpace(xml.charCodeAt(at - 1))) {
        const lt = xml.lastIndexOf('<', at);
        if (xml.startsWith(`<${name}`, lt) && isSpace(xml.charCodeAt(lt + 1 + name.length))) return elementAt(xml, lt, name);
      }
      at = xml.indexOf(needle, at + needle.length);
    }
  }
  return undefined;
}

export interface RowElement extends ElementSpan {
  row: number;
}

/**
 * The row element for `row`, or where a new one goes: before the first row element with a
 * greater number, or at the end of the sheet data. Rows without `r` follow the previous one,
 * as spreadsheet programs read them.
 */
export function locateRow(xml: string, data: SheetData, row: number): { found?: RowElement; insertAt: number } {
  const name = `${data.prefix}row`;
  let at = nextStart(xml, name, data.openEnd, data.closeStart);
  let previous = 0;
  while (at >= 0) {
    const span = elementAt(xml, at, name);
    const written = Number(attributeValue(span.attributes, 'r'));
    const number = Number.isInteger(written) && written > 0 ? written : previous + 1;
    if (number === row) return { found: { ...span, row: number }, insertAt: span.start };
    if (number > row) return { insertAt: span.start };
    previous = number;
    at = nextStart(xml, name, span.end, data.closeStart);
  }
  return { insertAt: data.closeStart };
}

/** Where a cell of `column` goes inside a row element: before the first cell of a later column. */
export function cellInsertPoint(xml: string, data: SheetData, rowElement: ElementSpan, column: number): number {
  const name = `${data.prefix}c`;
  let at = nextStart(xml, name, rowElement.openEnd, rowElement.closeStart);
  let previous = 0;
  while (at >= 0) {
    const span = elementAt(xml, at, name);
    const written = attributeValue(span.attributes, 'r');
    const position = written === undefined ? 0 : cellPosition(written).column;
    const current = position > 0 ? position : previous + 1;
    if (current > column) return span.start;
    previous = current;
    at = nextStart(xml, name, span.end, rowElement.closeStart);
  }
  return rowElement.closeStart;
}

/** Start tag text with one attribute removed (all its occurrences). */
export function withoutAttribute(attributes: string, name: string): string {
  return attributes.replace(new RegExp(String.raw`(\s)${name}\s*=\s*(?:"[^"]*"|'[^']*')`, 'g'), '');
}

/** Start tag attributes with one attribute set to a value (replaced in place, or appended). */
export function withAttribute(attributes: string, name: string, value: string): string {
  const pattern = new RegExp(String.raw`(\s${name}\s*=\s*)(?:"[^"]*"|'[^']*')`);
  if (pattern.test(attributes)) return attributes.replace(pattern, (_, head: string) => `${head}"${value}"`);
  return `${attributes} ${name}="${value}"`;
}
