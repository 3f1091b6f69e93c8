import { addRevision, type Issue, type Project, type SourceDocument } from '../engine';
import type { WorkbookReview } from '../practice';
import { toBase64 } from '../shared/base64';
import { importDocument } from './importDocument';
import type { ImportFile, ImportResult } from './types';

export const CLOSED_PERIOD_IMPORT = 'Reabre el periodo para importar.';
export const BEFORE_IMPORT = 'Antes de importar documentos';
const REVIEW = 'Revisa las observaciones y confirma los datos.';
const CONFIRM = 'Confirma los movimientos antes de procesarlos.';

/** What the document list shows and keeps after a batch of files. */
export interface ImportBatch {
  /** The project with the revision "Antes de importar documentos" and everything imported appended. */
  project: Project;
  /** One "name: message" line per file whose import was refused. */
  failures: string[];
  /** The workbook diagnoses by document id, kept while the project is open and never stored. */
  audits: Map<string, WorkbookReview>;
  /** The closing notice, such as "2 documentos importados. Confirma los movimientos antes de procesarlos." */
  summary: string;
  /** How many files were imported; none makes the closing notice an error. */
  imported: number;
  /** The refused files under a heading that counts them, for the notice; absent when none was refused. */
  failureList?: { title: string; lines: string[] };
}

/** A project backup dropped on the document list never reaches the import. */
export function isProjectBackup(name: string): boolean {
  return /\.(ledgora|json)$/i.test(name);
}

/** An observation as the document keeps it: title, colon, blank, detail, blank, suggestion. */
export function reviewNote(issue: Issue): string {
  return `${issue.title}: ${issue.detail} ${issue.suggestion}`;
}

function withNotes(document: SourceDocument, issues: Issue[], bytes: Uint8Array): SourceDocument {
  const kept: SourceDocument = { ...document, reviewNotes: issues.filter((issue) => issue.sourceId === document.id).map(reviewNote) };
  // The original stays with the project so that a workbook can be reviewed again later.
  if (document.status !== 'duplicate') kept.contentBase64 = toBase64(bytes);
  return kept;
}

function appended(project: Project, result: ImportResult, bytes: Uint8Array): Project {
  return {
    ...project,
    documents: [...project.documents, ...result.documents.map((document) => withNotes(document, result.issues, bytes))],
    operations: [...project.operations, ...result.operations],
    manualEntries: [...project.manualEntries, ...result.entries],
    bankTransactions: [...project.bankTransactions, ...result.bankTransactions],
  };
}

/**
 * Imports the files one after another into `project`, after a revision that lets the user undo
 * the whole batch. A file that is refused is reported and the others are still imported; each
 * later file sees the earlier ones, so a file dropped twice in one batch is a duplicate.
 */
export async function importFiles(files: readonly ImportFile[], project: Project): Promise<ImportBatch> {
  if (project.closed) throw new Error(CLOSED_PERIOD_IMPORT);
  let current = addRevision(project, BEFORE_IMPORT);
  const failures: string[] = [];
  const audits = new Map<string, WorkbookReview>();
  let imported = 0;
  let observed = false;
  for (const file of files) {
    try {
      const result = await importDocument(file, current);
      const bytes = new Uint8Array(await file.arrayBuffer());
      current = appended(current, result, bytes);
      if (result.audit) audits.set(result.documents[0].id, result.audit);
      imported += 1;
      observed ||= result.issues.length > 0;
    } catch (error) {
      failures.push(`${file.name}: ${error instanceof Error ? error.message : String(error)}`);
    }
  }
  const counted = `${imported} ${imported === 1 ? 'documento importado' : 'documentos importados'}.`;
  const batch: ImportBatch = { project: current, failures, audits, summary: `${counted} ${observed || failures.length > 0 ? REVIEW : CONFIRM}`, imported };
  if (failures.length > 0) {
    batch.failureList = { title: failures.length === 1 ? 'Este archivo no se importó:' : `Estos ${failures.length} archivos no se importaron:`, lines: failures };
  }
  return batch;
}
