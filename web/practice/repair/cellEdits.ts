import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { escapeXml } from '../reader/xmlText';
import { splice } from './packageText';
import type { CellRecord, SheetModel } from '../workbookModel';
import {
  attributeValue,
  cellInsertPoint,
  elementAt,
  findCellElement,
  findSheetData,
  locateRow,
  nextStart,
  withAttribute,
  withoutAttribute,
  type ElementSpan,
  type SheetData,
} from './sheetElements';

// Edits of one cell of a sheet under review. Each edit changes the sheet's XML text and its
// cell map together, so that checks run after an edit see the edited workbook. A formula is
// written without a cached value: the spreadsheet computes it when the copy is opened, and
// the review never writes a number it has not proved.
//
// The sheet passed in is the review's own working model (read from the original bytes for this
// review alone); the user's file is never touched.

function sheetDataOf(sheet: SheetModel): SheetData {
  const data = findSheetData(sheet.xml);
  if (!data) throw new Error(`La hoja ${sheet.name} no tiene datos de celdas que se puedan editar.`);
  return data;
}

function formulaElement(prefix: string, formula: string): string {
  return `<${prefix}f>${escapeXml(formula)}</${prefix}f>`;
}

/** The content of a cell element without its formula, value and inline-text elements. */
function contentWithout(content: string, prefix: string, names: readonly string[]): string {
  let out = content;
  for (const name of names) {
    const qualified = `${prefix}${name}`;
    for (let at = nextStart(out, qualified, 0, out.length); at >= 0; at = nextStart(out, qualified, at, out.length)) {
      const span = elementAt(out, at, qualified);
      out = out.slice(0, span.start) + out.slice(span.end);
    }
  }
  return out;
}

const VALUE_ELEMENTS = ['f', 'v', 'is'] as const;

/** Puts a record into the cell map at its place in row and column order. */
function placeCell(sheet: SheetModel, record: CellRecord): void {
  if (sheet.cells.has(record.address)) {
    sheet.cells.set(record.address, record);
    return;
  }
  const at = cellPosition(record.address);
  const Rebuilt = sheet.cells.constructor as new () => Map<string, CellRecord>;
  const cells = new Rebuilt();
  let placed = false;
  for (const [address, cell] of sheet.cells) {
    if (!placed) {
      const here = cellPosition(address);
      if (here.row > at.row || (here.row === at.row && here.column > at.column)) {
        cells.set(record.address, record);
        placed = true;
      }
    }
    cells.set(address, cell);
  }
  if (!placed) cells.set(record.address, record);
  sheet.cells = cells;
}

/**
 * Writes every member of a shared-formula group as its own plain formula, from the formulas
 * the reader rebuilt, so that editing one member never leaves the others without their master.
 */
function unshareGroup(sheet: SheetModel, data: SheetData, group: string): string {
  const xml = sheet.xml;
  const f = `${data.prefix}f`;
  const c = `${data.prefix}c`;
  const pieces: string[] = [];
  let copied = 0;
  for (let at = nextStart(xml, f, data.openEnd, data.closeStart); at >= 0; ) {
    const span = elementAt(xml, at, f);
    if (attributeValue(span.attributes, 't') === 'shared' && attributeValue(span.attributes, 'si') === group) {
      const cellStart = xml.lastIndexOf(`<${c}`, at);
      const address = cellStart < 0 ? undefined : attributeValue(elementAt(xml, cellStart, c).attributes, 'r');
      const formula = address === undefined ? undefined : sheet.cells.get(address)?.formula;
      if (formula !== undefined && formula !== '') {
        pieces.push(xml.slice(copied, span.start), formulaElement(data.prefix, formula));
        copied = span.end;
      }
    }
    at = nextStart(xml, f, span.end, data.closeStart);
  }
  if (copied === 0) return xml;
  pieces.push(xml.slice(copied));
  return pieces.join('');
}

function sharedGroupOf(xml: string, data: SheetData, element: ElementSpan): string | undefined {
  const f = `${data.prefix}f`;
  const at = nextStart(xml, f, element.openEnd, element.closeStart);
  if (at < 0) return undefined;
  const span = elementAt(xml, at, f);
  return attributeValue(span.attributes, 't') === 'shared' ? attributeValue(span.attributes, 'si') : undefined;
}

/**
 * Replaces the formula of an existing cell. The element keeps its other attributes (its style
 * above all) and other content; it loses its type, cached value and inline text.
 */
export function replaceCellFormula(sheet: SheetModel, address: string, formula: string): void {
  let data = sheetDataOf(sheet);
  let element = findCellElement(sheet.xml, data, address);
  if (!element) {
    writeCellFormula(sheet, address, formula);
    return;
  }
  const group = sharedGroupOf(sheet.xml, data, element);
  if (group !== undefined) {
    sheet.xml = unshareGroup(sheet, data, group);
    data = sheetDataOf(sheet);
    element = findCellElement(sheet.xml, data, address)!;
  }
  const p = data.prefix;
  const attributes = withoutAttribute(element.attributes, 't');
  const rest = element.selfClosing ? '' : contentWithout(sheet.xml.slice(element.openEnd, element.closeStart), p, VALUE_ELEMENTS);
  sheet.xml = splice(sheet.xml, element.start, element.end, `<${p}c${attributes}>${formulaElement(p, formula)}${rest}</${p}c>`);
  placeCell(sheet, { address, value: '', formula, type: 'n' });
}

function widenSpans(attributes: string, column: number): string {
  const spans = attributeValue(attributes, 'spans');
  const m = spans === undefined ? null : /^(\d+):(\d+)$/.exec(spans.trim());
  if (!m) return attributes;
  const first = Math.min(Number(m[1]), column);
  const last = Math.max(Number(m[2]), column);
  return first === Number(m[1]) && last === Number(m[2]) ? attributes : withAttribute(attributes, 'spans', `${first}:${last}`);
}

/** Extends the sheet's dimension to cover a new cell; a sheet without one is left so. */
function widenDimension(xml: string, data: SheetData, column: number, row: number): string {
  const name = `${data.prefix}dimension`;
  const at = nextStart(xml, name, 0, data.start);
  if (at < 0) return xml;
  const span = elementAt(xml, at, name);
  const ref = attributeValue(span.attributes, 'ref');
  const m = ref === undefined ? null : /^([A-Za-z]+\d+)(?::([A-Za-z]+\d+))?$/.exec(ref.trim());
  if (!m) return xml;
  const first = cellPosition(m[1]);
  const last = cellPosition(m[2] ?? m[1]);
  const top = Math.min(first.row, row);
  const left = Math.min(first.column, column);
  const bottom = Math.max(last.row, row);
  const right = Math.max(last.column, column);
  if (top === first.row && left === first.column && bottom === last.row && right === last.column) return xml;
  const widened = `${columnLetters(left)}${top}:${columnLetters(right)}${bottom}`;
  const tag = `<${name}${withAttribute(span.attributes, 'ref', widened)}${span.selfClosing ? '/>' : '>'}`;
  return splice(xml, span.start, span.openEnd, tag);
}

/** A new cell element placed in row and column order, creating its row when there is none. */
function insertCell(sheet: SheetModel, address: string, cellXml: string): void {
  const { column, row } = cellPosition(address);
  if (column === 0) throw new Error(`La dirección ${address} no es una celda.`);
  const data = sheetDataOf(sheet);
  const p = data.prefix;
  let xml = sheet.xml;
  if (data.selfClosing) {
    xml = splice(xml, data.start, data.end, `<${p}sheetData><${p}row r="${row}">${cellXml}</${p}row></${p}sheetData>`);
  } else {
    const { found, insertAt } = locateRow(xml, data, row);
    if (!found) {
      xml = splice(xml, insertAt, insertAt, `<${p}row r="${row}">${cellXml}</${p}row>`);
    } else {
      const attributes = widenSpans(found.attributes, column);
      if (found.selfClosing) {
        xml = splice(xml, found.start, found.end, `<${p}row${attributes}>${cellXml}</${p}row>`);
      } else {
        const point = cellInsertPoint(xml, data, found, column);
        xml = splice(xml, point, point, cellXml);
        if (attributes !== found.attributes) xml = splice(xml, found.start, found.openEnd, `<${p}row${attributes}>`);
      }
    }
  }
  sheet.xml = widenDimension(xml, findSheetData(xml)!, column, row);
}

/**
 * Writes a formula into a cell, whether or not the cell exists: an existing element is edited
 * in place; a missing one is created in its row, in column order, and a missing row is created
 * in row order.
 */
export function writeCellFormula(sheet: SheetModel, address: string, formula: string): void {
  const data = sheetDataOf(sheet);
  const element = findCellElement(sheet.xml, data, address);
  if (element && !element.selfClosing) {
    replaceCellFormula(sheet, address, formula);
    return;
  }
  const p = data.prefix;
  if (element) {
    const attributes = withoutAttribute(element.attributes, 't');
    sheet.xml = splice(sheet.xml, element.start, element.end, `<${p}c${attributes}>${formulaElement(p, formula)}</${p}c>`);
  } else {
    insertCell(sheet, address, `<${p}c r="${address}">${formulaElement(p, formula)}</${p}c>`);
  }
  placeCell(sheet, { address, value: '', formula, type: 'n' });
}

/** Rewrites an existing text cell as an inline string holding `text`; other attributes stay. */
export function writeCellText(sheet: SheetModel, address: string, text: string): void {
  const data = sheetDataOf(sheet);
  const element = findCellElement(sheet.xml, data, address);
  const p = data.prefix;
  const inline = `<${p}is><${p}t xml:space="preserve">${escapeXml(text)}</${p}t></${p}is>`;
  if (!element) {
    insertCell(sheet, address, `<${p}c r="${address}" t="inlineStr">${inline}</${p}c>`);
  } else {
    const attributes = withAttribute(element.attributes, 't', 'inlineStr');
    const rest = element.selfClosing ? '' : contentWithout(sheet.xml.slice(element.openEnd, element.closeStart), p, VALUE_ELEMENTS);
    sheet.xml = splice(sheet.xml, element.start, element.end, `<${p}c${attributes}>${inline}${rest}</${p}c>`);
  }
  placeCell(sheet, { address, value: text, type: 'inlineStr' });
}

/** Rewrites an existing cell as a plain number; its style and other attributes stay. */
export function writeCellNumber(sheet: SheetModel, address: string, value: string): void {
  const data = sheetDataOf(sheet);
  const element = findCellElement(sheet.xml, data, address);
  const p = data.prefix;
  const number = `<${p}v>${escapeXml(value)}</${p}v>`;
  if (!element) {
    insertCell(sheet, address, `<${p}c r="${address}">${number}</${p}c>`);
  } else {
    const attributes = withoutAttribute(element.attributes, 't');
    const rest = element.selfClosing ? '' : contentWithout(sheet.xml.slice(element.openEnd, element.closeStart), p, VALUE_ELEMENTS);
    sheet.xml = splice(sheet.xml, element.start, element.end, `<${p}c${attributes}>${number}${rest}</${p}c>`);
  }
  placeCell(sheet, { address, value, type: 'n' });
}
