import { raise, type Books } from './books';
import { listOf } from './records';

/** Documents imported twice, and documents whose extracted data is not yet confirmed. */
export function checkDocuments(books: Books): void {
  const hashes = new Set<string>();
  const uuids = new Set<string>();
  for (const document of listOf(books.project.documents)) {
    const hash = typeof document.hash === 'string' ? document.hash : '';
    const uuid = typeof document.uuid === 'string' ? document.uuid.toUpperCase() : '';
    if ((hash !== '' && hashes.has(hash)) || (uuid !== '' && uuids.has(uuid))) {
      raise(books, 'DUPLICATE_SOURCE', [document.name]);
    }
    if (hash !== '') hashes.add(hash);
    if (uuid !== '') uuids.add(uuid);
    if (document.status === 'pending') raise(books, 'DOCUMENT_PENDING', [document.name]);
  }
}
