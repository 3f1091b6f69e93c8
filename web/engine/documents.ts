import { raise, type Books } from './books';
import { listOf } from './records';

/** Documents imported twice, and documents whose extracted data is not yet confirmed. */
export function checkDocuments(books: Books): void {
  const hashes = new Set<string>();
  const uuids = new Set<string>();
  for (const source of listOf(books.project.documents)) {
    const hash = typeof source.hash === 'string' ? source.hash : '';
    const uuid = typeof source.uuid === 'string' ? source.uuid.toUpperCase() : '';
    if ((hash !== '' && hashes.has(hash)) || (uuid !== '' && uuids.has(uuid))) {
      raise(books, 'DUPLICATE_SOURCE', [source.name]);
    }
    if (hash !== '') hashes.add(hash);
    if (uuid !== '') uuids.add(uuid);
    if (source.status === 'pending') raise(books, 'DOCUMENT_PENDING', [source.name], { sourceId: source.id });
  }
}
