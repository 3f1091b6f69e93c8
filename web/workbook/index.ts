// The accounting workbook: the project's books as one .xlsx file whose figures are
// live formulas carrying the engine's values as their cached results. Both the
// ExcelJS workbook and the file's bytes are written from one neutral description.

import type ExcelJS from 'exceljs';
import type { EngineResult, Project } from '../engine/types';
import { describeWorkbook } from './describeWorkbook';
import { writeXlsx } from './writeXlsx';

export { describeWorkbook, methodLabel, type WorkbookModel } from './describeWorkbook';
export { SHEET, TAB_ORDER, STYLE } from './model';
export {
  googleExportTitle,
  toGoogleSheet,
  toGoogleSheets,
  toSheetCell,
  sheetCellPosition,
  numberFormatType,
  type GoogleSheet,
  type SheetCell,
  type SheetGridRange,
} from './googleSheets';

/** The workbook in memory, for the Google Sheets export. ExcelJS loads only when it is asked for. */
export async function buildWorkbook(project: Project, result: EngineResult): Promise<ExcelJS.Workbook> {
  const { writeWorkbook } = await import('./writeWorkbook');
  return writeWorkbook(describeWorkbook(project, result));
}

/** The bytes of the .xlsx file. */
export async function workbookBytes(project: Project, result: EngineResult): Promise<Uint8Array> {
  return writeXlsx(describeWorkbook(project, result));
}

/**
 * The suggested file name: the project name kept to letters, digits, blanks, "_" and "-", then
 * "__Ledgora.xlsx". A character taken out between two words ("Pacífico · Empresa") leaves one
 * blank between them, not two.
 */
export function workbookFileName(projectName: string): string {
  return `${projectName.replace(/[^\p{L}\p{N}\s_-]/gu, '').replace(/\s+/gu, ' ').trim()}__Ledgora.xlsx`;
}
