// Practice review: reading an Office Open XML workbook and checking its formulas.
export { readWorkbook } from './readWorkbook';
export { resolvePartPath } from './partPath';
export { columnNumber, columnLetters, cellPosition, cellKey } from './cellAddress';
export { scanReferences, shiftFormula } from './references';
export { expandReferences, createCellIndex, type CellIndex } from './expandReferences';
export { blankLiterals, unlocalizeSum, brokenReferenceSpans } from './formulaText';
export { escapeXml } from './xmlText';
export { reviewWorkbook, checkWorkbook, type WorkbookReview, type SheetSummary } from './checkWorkbook';
export { REVIEW_SHEET, type Finding, type FindingCode, type Severity } from './findings';
export type { WorkbookModel, SheetModel, CellRecord, Reference, ReferenceKind } from './workbookModel';
export * from './links';
export * from './repair';
export * from './model';
