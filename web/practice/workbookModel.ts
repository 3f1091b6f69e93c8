// The workbook as the practice review reads it: every package part kept as bytes, and from
// the worksheets only what the checks need. Sheet XML is kept as text because repairs are
// text substitutions in it, so that everything the review does not touch stays byte-identical.

export interface CellRecord {
  /** The cell's `r` attribute as written, for example "B7". */
  readonly address: string;
  /** Shared or inline text, or the cached value as stored; empty when there is none. */
  readonly value: string;
  /** Formula text without "="; absent when the cell has no formula element. */
  readonly formula?: string;
  /** The `t` attribute, "n" when absent. */
  readonly type: string;
}

export interface SheetModel {
  name: string;
  /** Package path of the worksheet part, for example "xl/worksheets/sheet1.xml". */
  path: string;
  /** Cells by address, in the order of the sheet XML. */
  cells: Map<string, CellRecord>;
  /** Full text of the worksheet part. */
  xml: string;
}

export interface WorkbookModel {
  /** Every package entry, by its path in the zip, decompressed, in package order. */
  files: Map<string, Uint8Array>;
  sheets: SheetModel[];
  sharedStrings: string[];
  date1904: boolean;
}

export type ReferenceKind = 'cells' | 'columns' | 'rows';

export interface Reference {
  /** Position of the match in the formula. */
  index: number;
  /** Exact text matched. */
  text: string;
  /** Sheet the reference names, quotes removed; absent when it names none. */
  sheet?: string;
  kind: ReferenceKind;
  /** Endpoints as written, "$" marks included; `last` absent for a single cell. */
  first: string;
  last?: string;
}

export const MAX_COLUMN = 16_384;
export const MAX_ROW = 1_048_576;
