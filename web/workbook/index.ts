// The accounting workbook: the project's books as one .xlsx file whose figures are
// live formulas carrying the engine's values as their cached results.

import type ExcelJS from 'exceljs';
import type { EngineResult, Project } from '../engine/types';
import { describeWorkbook } from './describeWorkbook';
import { writeWorkbook } from './writeWorkbook';

export { describeWorkbook, methodLabel, type WorkbookModel } from './describeWorkbook';
export { SHEET, TAB_ORDER, STYLE } from './model';

/** The workbook in memory, for the .xlsx writer and the Google Sheets export. */
export async function buildWorkbook(project: Project, result: EngineResult): Promise<ExcelJS.Workbook> {
  return writeWorkbook(describeWorkbook(project, result));
}

/** The bytes of the .xlsx file. */
export async function workbookBytes(project: Project, result: EngineResult): Promise<Uint8Array> {
  const workbook = await buildWorkbook(project, result);
  const buffer = await workbook.xlsx.writeBuffer();
  return new Uint8Array(buffer as ArrayBuffer);
}

/** The suggested file name: the project name kept to letters, digits, blanks, "_" and "-", then "__Ledgora.xlsx". */
export function workbookFileName(projectName: string): string {
  return `${projectName.replace(/[^\p{L}\p{N}\s_-]/gu, '').trim()}__Ledgora.xlsx`;
}
