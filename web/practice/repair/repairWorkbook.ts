import { checkWorkbook, type WorkbookReview } from '../checks/checkWorkbook';
import type { Finding } from '../checks/findings';
import { unlocalizeSum } from '../formulas/formulaText';
import { canInsertFormula } from '../links';
import { readWorkbook } from '../reader/readWorkbook';
import type { WorkbookModel } from '../workbookModel';
import { replaceCellFormula, writeCellFormula } from './cellEdits';
import { finishPackage, packageSource } from './finishPackage';
import { AUTHOR_ROW, HEADER_ROW, pendingRow, repairedRow, SIMPLE_CLOSING_ROW } from './reviewRows';
import { writeReviewSheet } from './reviewSheet';

export interface RepairResult {
  /** The corrected copy. */
  data: Uint8Array;
  before: WorkbookReview;
  after: WorkbookReview;
  /** Findings that were applied, with `replacement` set to what was written. */
  changes: Finding[];
  /** Findings of `after` that still need the user. */
  pending: Finding[];
}

type CellWriter = typeof writeCellFormula;

/**
 * The repairs the checks can prove on their own, in the order found, each validated before it
 * is written. A localized SUMA is
 * unlocalized from the cell's current formula, so that an earlier repair of the same cell
 * (a self-sum, for one) is kept.
 */
export function applyBaseRepairs(workbook: WorkbookModel, findings: readonly Finding[], write: CellWriter, include: (finding: Finding) => boolean = () => true): Finding[] {
  const changes: Finding[] = [];
  for (const finding of findings) {
    if (!finding.repairable || finding.replacement === undefined || !include(finding)) continue;
    const sheet = workbook.sheets.find((s) => s.name === finding.sheet);
    if (!sheet) continue;
    const formula = finding.code === 'LOCALIZED_FORMULA' ? unlocalizeSum(sheet.cells.get(finding.cell)?.formula ?? finding.replacement) : finding.replacement;
    // A repair that would close a cycle or rest on an error is not written; its finding stays pending.
    if (!canInsertFormula(workbook, sheet.name, finding.cell, formula)) continue;
    write(sheet, finding.cell, formula);
    changes.push({ ...finding, replacement: formula });
  }
  return changes;
}

export function pendingOf(review: WorkbookReview): Finding[] {
  return review.findings.filter((finding) => finding.severity !== 'info');
}

/** The simple corrected copy of a workbook imported into a project: base repairs only. */
export async function repairWorkbook(bytes: Uint8Array, filename: string): Promise<RepairResult> {
  const workbook = readWorkbook(bytes);
  const source = packageSource(bytes, workbook);
  const before = checkWorkbook(workbook, filename);
  const changes = applyBaseRepairs(workbook, before.findings, replaceCellFormula);
  const after = checkWorkbook(workbook, filename);
  const pending = pendingOf(after);
  writeReviewSheet(workbook, [HEADER_ROW, ...changes.map(repairedRow), ...pending.map(pendingRow), SIMPLE_CLOSING_ROW, AUTHOR_ROW]);
  return { data: finishPackage(workbook, source), before, after, changes, pending };
}
