import { cellKey } from '../formulas/cellAddress';
import { cellCheckContext, checkCell } from './cellChecks';
import { circularCells, type FormulaCell } from './circularReferences';
import { emptyReports } from './emptyReports';
import { sheetFinder } from '../formulas/expandReferences';
import { externalLinksFinding, finding, REVIEW_SHEET, type Finding } from './findings';
import { periodConflicts } from './periodConflicts';
import { readWorkbook } from '../reader/readWorkbook';
import { vatOnGross } from './vatOnGross';
import type { WorkbookModel } from '../workbookModel';

export interface SheetSummary {
  name: string;
  /** Cells with a formula element. */
  formulas: number;
  /** Cells with a non-empty value or a non-empty formula. */
  populated: number;
}

export interface WorkbookReview {
  filename: string;
  sheets: SheetSummary[];
  findings: Finding[];
  formulaCount: number;
  externalLinks: string[];
  hasMacros: boolean;
  stats: { errors: number; warnings: number; repairable: number };
  /** The checks read what the file stores; nothing is recalculated. */
  nativeRecalculationVerified: false;
}

/** Adds findings in order; a later one for the same code, sheet and cell is left out. */
function findingList() {
  const list: Finding[] = [];
  const seen = new Set<string>();
  return {
    list,
    add(items: Iterable<Finding>) {
      for (const item of items) {
        const key = `${item.code}\u0000${item.sheet}\u0000${item.cell}`;
        if (seen.has(key)) continue;
        seen.add(key);
        list.push(item);
      }
    },
  };
}

export function reviewStats(findings: Finding[]): WorkbookReview['stats'] {
  return {
    errors: findings.filter((f) => f.severity === 'error').length,
    warnings: findings.filter((f) => f.severity === 'warning').length,
    repairable: findings.filter((f) => f.repairable).length,
  };
}

/** The formula and structure checks over a workbook as stored; the model is only read. */
export function checkWorkbook(workbook: WorkbookModel, filename: string): WorkbookReview {
  const sheets = workbook.sheets.filter((sheet) => sheet.name !== REVIEW_SHEET);
  const findSheet = sheetFinder(workbook);
  const context = cellCheckContext(findSheet);
  const findings = findingList();
  const formulaCells: FormulaCell[] = [];
  const summaries: SheetSummary[] = [];

  for (const sheet of sheets) {
    let formulas = 0;
    let populated = 0;
    for (const cell of sheet.cells.values()) {
      if (cell.formula !== undefined) {
        formulas++;
        formulaCells.push({ key: cellKey(sheet.name, cell.address), sheet, address: cell.address, formula: cell.formula });
      }
      if (cell.value !== '' || (cell.formula !== undefined && cell.formula !== '')) populated++;
      findings.add(checkCell(sheet, cell, context));
    }
    summaries.push({ name: sheet.name, formulas, populated });
  }

  findings.add(
    circularCells(formulaCells, findSheet).map((cell) =>
      finding('CIRCULAR_REFERENCE', cell.sheet.name, cell.address, { original: cell.formula }),
    ),
  );
  findings.add(vatOnGross(sheets, findSheet));
  findings.add(periodConflicts(sheets));
  findings.add(emptyReports(sheets));
  const externalLinks = [...workbook.files.keys()].filter((path) => path.startsWith('xl/externalLinks/') && path.endsWith('.xml'));
  if (externalLinks.length > 0) findings.add([externalLinksFinding(externalLinks.length)]);

  return {
    filename,
    sheets: summaries,
    findings: findings.list,
    formulaCount: formulaCells.length,
    externalLinks,
    hasMacros: workbook.files.has('xl/vbaProject.bin'),
    stats: reviewStats(findings.list),
    nativeRecalculationVerified: false,
  };
}

/** Reads a workbook package and checks it; fails with the reader's message for the user. */
export async function reviewWorkbook(bytes: Uint8Array, filename: string): Promise<WorkbookReview> {
  return checkWorkbook(readWorkbook(bytes), filename);
}
