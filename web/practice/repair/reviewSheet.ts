import { REVIEW_SHEET } from '../checks/findings';
import { escapeXml } from '../reader/xmlText';
import type { CellRecord, SheetModel, WorkbookModel } from '../workbookModel';
import {
  declaredPrefix,
  insertBeforeClose,
  MAIN_NAMESPACE,
  outlinePart,
  prefixOf,
  RELATIONSHIP_NAMESPACE,
  sheetElement,
  splice,
  WORKSHEET_CONTENT_TYPE,
  WORKSHEET_RELATIONSHIP,
} from './packageText';
import { partText, setPartText } from './partBytes';
import type { ReviewRow } from './reviewRows';
import { attributeValue, elementAt, findSheetData, nextStart, withAttribute } from './sheetElements';

// The report sheet "Revisión Ledgora": created as the last tab of the copy, rewritten when a
// copy of ours is repaired again, or continued below the earlier rows of a practice review.

const COLUMNS = ['A', 'B', 'C', 'D', 'E', 'F', 'G'] as const;
const WORKBOOK_PART = 'xl/workbook.xml';
const WORKBOOK_RELATIONSHIPS = 'xl/_rels/workbook.xml.rels';
const CONTENT_TYPES = '[Content_Types].xml';
const REVIEW_SHEET_NAMES = new Set([REVIEW_SHEET, 'Cambios', 'Cambios Ledgora'].map((name) => name.toLowerCase()));

function rowsXml(rows: readonly ReviewRow[], firstRow: number, prefix = ''): string {
  return rows
    .map((row, i) => {
      const number = firstRow + i;
      const cells = row
        .map(
          (text, column) =>
            `<${prefix}c r="${COLUMNS[column]}${number}" t="inlineStr"><${prefix}is><${prefix}t xml:space="preserve">${escapeXml(text)}</${prefix}t></${prefix}is></${prefix}c>`,
        )
        .join('');
      return `<${prefix}row r="${number}">${cells}</${prefix}row>`;
    })
    .join('');
}

function rowCells(rows: readonly ReviewRow[], firstRow: number, into: Map<string, CellRecord>): void {
  rows.forEach((row, i) => {
    row.forEach((text, column) => {
      const address = `${COLUMNS[column]}${firstRow + i}`;
      into.set(address, { address, value: text, type: 'inlineStr' });
    });
  });
}

function reviewSheetXml(rows: readonly ReviewRow[]): string {
  const last = Math.max(1, rows.length);
  return (
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n` +
    `<worksheet xmlns="${MAIN_NAMESPACE}" xmlns:r="${RELATIONSHIP_NAMESPACE}">` +
    `<dimension ref="A1:G${last}"/>` +
    `<sheetViews><sheetView workbookViewId="0"/></sheetViews>` +
    `<sheetFormatPr defaultRowHeight="30"/>` +
    `<cols><col min="1" max="2" width="22" customWidth="1"/><col min="3" max="7" width="55" customWidth="1"/></cols>` +
    `<sheetData>${rowsXml(rows, 1)}</sheetData>` +
    `<autoFilter ref="A1:G${last}"/>` +
    `</worksheet>`
  );
}

function largestNumber(values: Iterable<string | undefined>, pattern: RegExp): number {
  let largest = 0;
  for (const value of values) {
    const m = value === undefined ? null : pattern.exec(value);
    if (m) largest = Math.max(largest, Number(m[1]));
  }
  return largest;
}

/** Adds the report as a new last sheet: workbook entry, relationship, content type and part. */
function addReviewSheet(workbook: WorkbookModel, rows: readonly ReviewRow[]): void {
  const workbookXml = partText(workbook, WORKBOOK_PART);
  const outline = outlinePart(workbookXml);
  const mainPrefix = prefixOf(outline.root.name);
  const sheetIds = [...workbookXml.matchAll(/<(?:[A-Za-z_][\w.-]*:)?sheet\s((?:[^>"']|"[^"]*"|'[^']*')*)\/?>/g)].map((m) =>
    attributeValue(` ${m[1]}`, 'sheetId'),
  );
  const sheetId = largestNumber(sheetIds, /^\s*(\d+)\s*$/) + 1;

  const relationshipsXml = partText(workbook, WORKBOOK_RELATIONSHIPS);
  const relationshipIds = [...relationshipsXml.matchAll(/<(?:[A-Za-z_][\w.-]*:)?Relationship\s((?:[^>"']|"[^"]*"|'[^']*')*)\/?>/g)].map((m) =>
    attributeValue(` ${m[1]}`, 'Id'),
  );
  const relationshipId = `rId${largestNumber(relationshipIds, /^rId(\d+)$/) + 1}`;
  const target = `worksheets/sheet${sheetId}_ledgora.xml`;
  const path = `xl/${target}`;

  const declared = declaredPrefix(outline.root.attributes, RELATIONSHIP_NAMESPACE);
  let entry = sheetElement(mainPrefix, declared ?? 'r', REVIEW_SHEET, sheetId, relationshipId);
  // A workbook part that declares the relationship namespace elsewhere gets it on the new element.
  if (declared === undefined) entry = entry.replace(/^<(\S+)/, `<$1 xmlns:r="${RELATIONSHIP_NAMESPACE}"`);
  setPartText(workbook, WORKBOOK_PART, insertBeforeClose(workbookXml, 'sheets', entry));

  const relationshipsPrefix = prefixOf(outlinePart(relationshipsXml).root.name);
  setPartText(
    workbook,
    WORKBOOK_RELATIONSHIPS,
    insertBeforeClose(
      relationshipsXml,
      'Relationships',
      `<${relationshipsPrefix}Relationship Id="${relationshipId}" Type="${WORKSHEET_RELATIONSHIP}" Target="${target}"/>`,
    ),
  );

  const typesXml = partText(workbook, CONTENT_TYPES);
  const typesPrefix = prefixOf(outlinePart(typesXml).root.name);
  setPartText(
    workbook,
    CONTENT_TYPES,
    insertBeforeClose(typesXml, 'Types', `<${typesPrefix}Override PartName="/${path}" ContentType="${WORKSHEET_CONTENT_TYPE}"/>`),
  );

  const xml = reviewSheetXml(rows);
  const cells = new Map<string, CellRecord>();
  rowCells(rows, 1, cells);
  setPartText(workbook, path, xml);
  workbook.sheets.push({ name: REVIEW_SHEET, path, cells, xml });
}

/**
 * Writes the report sheet with these rows (header included): the existing "Revisión Ledgora"
 * is replaced, otherwise a new sheet is added as the last tab.
 */
export function writeReviewSheet(workbook: WorkbookModel, rows: readonly ReviewRow[]): void {
  const existing = workbook.sheets.find((sheet) => sheet.name === REVIEW_SHEET);
  if (!existing) {
    addReviewSheet(workbook, rows);
    return;
  }
  const cells = new Map<string, CellRecord>();
  rowCells(rows, 1, cells);
  existing.xml = reviewSheetXml(rows);
  existing.cells = cells;
}

/** The sheet that holds a copy's report: ours, or one the user keeps as a change log. */
export function findReviewSheet(workbook: WorkbookModel): SheetModel | undefined {
  return workbook.sheets.find((sheet) => REVIEW_SHEET_NAMES.has(sheet.name.toLowerCase()));
}

/** The last row that holds a cell or a row element, so that new rows never collide with one. */
function lastRow(sheet: SheetModel): number {
  let last = 0;
  for (const address of sheet.cells.keys()) {
    const m = /(\d+)$/.exec(address);
    if (m) last = Math.max(last, Number(m[1]));
  }
  const data = findSheetData(sheet.xml);
  if (data && !data.selfClosing) {
    const name = `${data.prefix}row`;
    let previous = 0;
    for (let at = nextStart(sheet.xml, name, data.openEnd, data.closeStart); at >= 0; ) {
      const span = elementAt(sheet.xml, at, name);
      const written = Number(attributeValue(span.attributes, 'r'));
      previous = Number.isInteger(written) && written > 0 ? written : previous + 1;
      last = Math.max(last, previous);
      at = nextStart(sheet.xml, name, span.end, data.closeStart);
    }
  }
  return last;
}

function withDimension(xml: string, prefix: string, ref: string): string {
  const data = findSheetData(xml)!;
  const name = `${prefix}dimension`;
  const at = nextStart(xml, name, 0, data.start);
  if (at >= 0) {
    const span = elementAt(xml, at, name);
    return splice(xml, span.start, span.openEnd, `<${name}${withAttribute(span.attributes, 'ref', ref)}${span.selfClosing ? '/>' : '>'}`);
  }
  // The dimension comes first in a worksheet, after the sheet properties when there are any.
  const outline = outlinePart(xml);
  const properties = outline.children.find((child) => child.local === 'sheetPr');
  const rootOpen = xml.indexOf('>', outline.root.start) + 1;
  const point = properties ? properties.end : rootOpen;
  return splice(xml, point, point, `<${name} ref="${ref}"/>`);
}

/**
 * Adds rows (header included) below the last used row of the workbook's report sheet; earlier
 * rows stay. A workbook without one gets a new report sheet.
 */
export function appendReviewRows(workbook: WorkbookModel, rows: readonly ReviewRow[]): void {
  const sheet = findReviewSheet(workbook);
  if (!sheet) {
    writeReviewSheet(workbook, rows);
    return;
  }
  if (rows.length === 0) return;
  const data = findSheetData(sheet.xml);
  if (!data) throw new Error(`La hoja ${sheet.name} no tiene datos de celdas que se puedan editar.`);
  const first = lastRow(sheet) + 1;
  const p = data.prefix;
  const added = rowsXml(rows, first, p);
  let xml = data.selfClosing
    ? splice(sheet.xml, data.start, data.end, `<${p}sheetData>${added}</${p}sheetData>`)
    : splice(sheet.xml, data.closeStart, data.closeStart, added);
  xml = withDimension(xml, p, `A1:G${first + rows.length - 1}`);
  sheet.xml = xml;
  rowCells(rows, first, sheet.cells);
}
