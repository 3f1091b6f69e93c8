// Whether a model workbook is laid out like the practice around one cell: the same sheets, the
// same labels beside and above the cell, the same merged cells and column widths. Only then can
// a formula of the model mean the same thing in the practice.

import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { MAX_COLUMN } from '../workbookModel';
import type { SheetModel, WorkbookModel } from '../workbookModel';
import { fnv1a } from './fnv';
import { hasFormulaText, holdsErrorValue, normalizedText, practiceSheets, sheetNamed } from './sheets';

export interface Anchor {
  address: string;
  /** The label's text, normalised. */
  value: string;
}

const REACH = 4;
const LONGEST_LABEL = 180;

function isLabel(sheet: SheetModel, address: string): boolean {
  const cell = sheet.cells.get(address);
  return cell !== undefined && !hasFormulaText(cell) && !holdsErrorValue(cell) && /\p{L}/u.test(cell.value) && cell.value.length < LONGEST_LABEL;
}

/** The nearest label to the left, above and to the right of a cell, each at most four cells away. */
export function labelAnchors(sheet: SheetModel, address: string): Anchor[] {
  const { column, row } = cellPosition(address);
  const anchors: Anchor[] = [];
  const look = (step: (distance: number) => [number, number] | undefined) => {
    for (let distance = 1; distance <= REACH; distance++) {
      const at = step(distance);
      if (!at) return;
      const found = `${columnLetters(at[0])}${at[1]}`;
      if (isLabel(sheet, found)) {
        anchors.push({ address: found, value: normalizedText(sheet.cells.get(found)!.value) });
        return;
      }
    }
  };
  look((d) => (column - d >= 1 ? [column - d, row] : undefined));
  look((d) => (row - d >= 1 ? [column, row - d] : undefined));
  look((d) => (column + d <= MAX_COLUMN ? [column + d, row] : undefined));
  return anchors;
}

function sortedSheetNames(workbook: WorkbookModel): string[] {
  return practiceSheets(workbook)
    .map((sheet) => sheet.name)
    .sort();
}

/** The stored text of the sheet's first element of this local name, with or without a prefix. */
function elementText(xml: string, local: string): string {
  const open = new RegExp(`<((?:[\\w.-]+:)?${local})(?=[\\s/>])`).exec(xml);
  if (!open) return '';
  const start = open.index;
  const tagEnd = xml.indexOf('>', start);
  if (tagEnd < 0) return '';
  if (xml[tagEnd - 1] === '/') return xml.slice(start, tagEnd + 1);
  const close = xml.indexOf(`</${open[1]}>`, tagEnd);
  return close < 0 ? '' : xml.slice(start, close + open[1].length + 3);
}

export function layoutFingerprint(workbook: WorkbookModel, sheetName: string, address: string): string {
  const sheet = sheetNamed(workbook, sheetName);
  return fnv1a(
    JSON.stringify({
      sheets: sortedSheetNames(workbook),
      anchors: sheet ? labelAnchors(sheet, address) : [],
      merge: sheet ? elementText(sheet.xml, 'mergeCells') : '',
      columns: sheet ? elementText(sheet.xml, 'cols') : '',
    }),
  );
}

export function sameLayout(practice: WorkbookModel, model: WorkbookModel, sheetName: string, address: string): boolean {
  const practiceNames = sortedSheetNames(practice);
  const modelNames = sortedSheetNames(model);
  if (practiceNames.length !== modelNames.length || practiceNames.some((name, i) => name !== modelNames[i])) return false;
  const practiceSheet = sheetNamed(practice, sheetName);
  const modelSheet = sheetNamed(model, sheetName);
  if (!practiceSheet || !modelSheet) return false;
  const anchors = labelAnchors(practiceSheet, address);
  if (anchors.length === 0) return false;
  const matches = anchors.every((anchor) => normalizedText(modelSheet.cells.get(anchor.address)?.value ?? '') === anchor.value);
  return matches && layoutFingerprint(practice, sheetName, address) === layoutFingerprint(model, sheetName, address);
}
