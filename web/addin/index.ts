// The Excel task pane's own pieces: reading a selected table into a project, checking a selection,
// and talking to Excel when the pane runs inside it. The page itself starts in main.ts.

export { projectFromTable, previewText, readDate, readRate, PROJECT_NAME } from './tableImport';
export { checkSelection, selectionSummary, auditText, namesOwnCell, SELECTION_LIMIT } from './selectionCheck';
export { insideExcel, canCreateWorkbook, readSelection, openInExcel, officeApi } from './office';
export { summaryText } from './practiceArea';
