import { raise, type Books } from './books';
import { postChecked } from './entryCheck';
import { listOf } from './records';
import type { JournalEntry, ManualEntry } from './types';
import { cloneJson } from './records';

/** Entries captured by hand post exactly as captured, once their sources are confirmed. */
export function postManualEntries(books: Books): void {
  const pendingDocuments = new Set<string>();
  for (const source of listOf(books.project.documents)) {
    if (source.status === 'pending') pendingDocuments.add(source.id);
  }
  const seen = new Set<string>();
  for (const entry of listOf(books.project.manualEntries)) {
    if (seen.has(entry.id)) {
      raise(books, 'DUPLICATE_ENTRY', [String(entry.id)]);
      continue;
    }
    seen.add(entry.id);
    if (listOf(entry.sourceIds).some((id) => pendingDocuments.has(id))) {
      raise(books, 'ENTRY_SOURCE_PENDING', [entry.concept], { location: entry.id });
      continue;
    }
    // A posted manual entry can stand for a bank movement, as an operation does.
    if (postChecked(books, cloneJson<ManualEntry>(entry) as JournalEntry)) books.postedIds.add(entry.id);
  }
}
