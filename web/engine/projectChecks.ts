import { raise, type Books } from './books';
import { listOf } from './records';
import { isPeriod } from './values';

/** Whether the project can be judged at all: country, month, content, opening. */
export function checkProject(books: Books): void {
  const { project } = books;
  if (project.jurisdiction !== 'MX' || project.currency !== 'MXN') raise(books, 'JURISDICTION', []);
  if (!isPeriod(project.period)) raise(books, 'PERIOD', [String(project.period)]);
  if (listOf(project.operations).length === 0 && listOf(project.manualEntries).length === 0) raise(books, 'EMPTY', []);
  if (project.taxConfig?.openingBalancesConfirmed !== true) raise(books, 'OPENING_UNCONFIRMED', []);
}
