// Document import: a dropped file becomes a source document, unconfirmed proposals and observations.
export { importDocument, fileKind, extensionOf, sha256Hex, IMPORT_LIMIT, TOO_LARGE, type FileKind } from './importDocument';
export { readAmount } from './readAmount';
export { readCfdi, type CfdiReading } from './cfdi';
export { readDate, readCellDate } from './dates';
export { readCsv } from './csv';
export { readContextFiles, type ContextAttachment, type ContextProgress } from './contextFiles';
export { IMPORT_OBSERVATIONS, type ImportObservationCode } from './observations';
export { EXTERNAL_DECLARATIONS } from './xmlTree';
export type { ImportFile, ImportResult } from './types';
export { importFiles, isProjectBackup, reviewNote, BEFORE_IMPORT, CLOSED_PERIOD_IMPORT, type ImportBatch } from './importFiles';
export * from './statement';
