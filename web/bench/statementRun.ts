// The measured work of the statement benchmark, the same in Node and in the page: the statement
// read, the movements already held left out, and suggestions for the whole month.
import { suggestMatches, type Project } from '../engine';
import { importDocument } from '../import';

export interface StatementRun {
  ms: number;
  added: number;
  present: string;
  suggested: number;
}

export async function runStatement(project: Project, statement: Uint8Array): Promise<StatementRun> {
  const start = performance.now();
  const result = await importDocument(new File([statement as Uint8Array<ArrayBuffer>], 'estado-enero.csv', { type: 'text/csv' }), project);
  const next: Project = { ...project, documents: [...project.documents, ...result.documents], bankTransactions: [...project.bankTransactions, ...result.bankTransactions] };
  const suggestions = suggestMatches(next);
  const ms = performance.now() - start;
  const present = result.issues.find((issue) => issue.code === 'BANK_ALREADY_PRESENT')?.detail.split(' ')[0] ?? '0';
  return { ms, added: result.bankTransactions.length, present, suggested: suggestions.size };
}
