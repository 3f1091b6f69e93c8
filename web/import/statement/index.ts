// Bank statements as banks export them: reading, column assignment and what is already held.
export { readStatementDate, readStatementAmount } from './values';
export { rolesOfHeader, headerSignature } from './headers';
export { readStatementGrid, findHeader, HEADER_SEARCH_ROWS, type StatementGrid, type StatementLine, type StatementReading, type ColumnChoice } from './readStatement';
export { statementGridOfFile, readStatementText, STATEMENT_DELIMITERS, type StatementDelimiter } from './statementFile';
export { freshLines } from './movements';
export { applyColumnChoice, previewChoice, choiceRefusal, type AppliedChoice } from './columnChoice';
