import type { BankTransaction, Issue, ManualEntry, Operation, SourceDocument } from '../engine';
import type { WorkbookReview } from '../practice';

/** A file chosen or dropped by the user; a browser `File` is one. */
export interface ImportFile {
  readonly name: string;
  /** The MIME type as the platform reports it; empty when it reports none. */
  readonly type: string;
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** Everything one imported file gives: its document and what it proposes. */
export interface ImportResult {
  documents: SourceDocument[];
  operations: Operation[];
  entries: ManualEntry[];
  bankTransactions: BankTransaction[];
  issues: Issue[];
  audit?: WorkbookReview;
}

/** What a reader adds to the result of its file. */
export interface ReaderOutput {
  operations?: Operation[];
  entries?: ManualEntry[];
  bankTransactions?: BankTransaction[];
  issues: Issue[];
  audit?: WorkbookReview;
}
