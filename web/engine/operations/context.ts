import type { Decimal } from '../../shared/decimal';
import type { Books } from '../books';
import type { Triple } from '../entryLines';
import type { Inventory } from '../inventory/layers';
import type { EntryKind, Operation } from '../types';
import type { FiguresBook } from './figures';
import type { ProgressBook } from './progress';

/** Everything the posting of one operation reads. */
export interface PostingContext {
  readonly books: Books;
  readonly inventory: Inventory;
  readonly progress: ProgressBook;
  /** Every operation of the project by id; when two share an id the one stored last wins. */
  readonly byId: ReadonlyMap<string, Operation>;
  readonly perpetual: boolean;
  readonly figures: FiguresBook;
}

/** Base, IVA and total of one operation, each rounded to cents. */
export interface OperationAmounts {
  readonly base: Decimal;
  readonly vat: Decimal;
  readonly total: Decimal;
  /** 101.01 for cash, 102.01 otherwise. */
  readonly settlement: string;
  readonly onAccount: boolean;
}

/** An entry ready to be checked; `commit` applies its inventory work once it posts. */
export interface Plan {
  readonly kind: EntryKind;
  readonly triples: Triple[];
  readonly commit?: () => void;
  /** The IVA the entry carries when it is not the base's own (a settlement that completes an invoice). */
  readonly vat?: Decimal;
}
