// Practice review, one folder per step: reader/ (the zip package, XML scanning, the cell map and
// the parts), checks/ (the findings and each check), links/ (sheet roles and the links between
// them), model/ (formulas offered by a model workbook) and repair/ (the corrected copy, the review
// sheet, questions and the review worker). formulas/ holds the cell and reference arithmetic they
// all share.
export { readWorkbook } from './reader/readWorkbook';
export { resolvePartPath } from './reader/partPath';
export { columnNumber, columnLetters, cellPosition, cellKey } from './formulas/cellAddress';
export { scanReferences, shiftFormula } from './formulas/references';
export { expandReferences, createCellIndex, type CellIndex } from './formulas/expandReferences';
export { blankLiterals, unlocalizeSum, brokenReferenceSpans } from './formulas/formulaText';
export { escapeXml } from './reader/xmlText';
export { reviewWorkbook, checkWorkbook, type WorkbookReview, type SheetSummary } from './checks/checkWorkbook';
export { REVIEW_SHEET, type Finding, type FindingCode, type Severity } from './checks/findings';
export type { WorkbookModel, SheetModel, CellRecord, Reference, ReferenceKind } from './workbookModel';
export * from './links';
export * from './repair';
export * from './model';
