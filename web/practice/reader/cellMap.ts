import type { CellRecord } from '../workbookModel';

// The cells of a sheet by address, in insertion order, with the behaviour of a Map. A large
// practice holds millions of cells in one sheet; a built-in Map (or any hash table) of that
// size spends seconds on cache misses and on the collector tracing its table. Cells come in
// row order, so addresses are indexed by their position in a sorted typed array that grows at
// the end; an address that arrives out of order, or is not written in the plain form "B7",
// goes to a small side map.

const COLUMNS = 16_384;
const ROWS = 1_048_576;

/** Row-major position of a plain address (upper-case letters, row without leading zero), or -1. */
function plainPosition(key: string): number {
  const n = key.length;
  let i = 0;
  let column = 0;
  for (; i < n && i < 4; i++) {
    const code = key.charCodeAt(i);
    if (code < 65 || code > 90) break;
    column = column * 26 + (code - 64);
  }
  if (i === 0 || i > 3 || i === n || column > COLUMNS) return -1;
  const first = key.charCodeAt(i);
  if (first < 49 || first > 57) return -1;
  let row = 0;
  for (; i < n; i++) {
    const code = key.charCodeAt(i);
    if (code < 48 || code > 57) return -1;
    row = row * 10 + (code - 48);
    if (row > ROWS) return -1;
  }
  return row * COLUMNS + (column - 1);
}

export class CellMap implements Map<string, CellRecord> {
  /** Entries in insertion order; undefined once deleted. */
  private valueList: (CellRecord | undefined)[] = [];
  /** Keys of the entries whose key is not their record's address (the reader never makes one). */
  private otherKeys: Map<number, string> | undefined;
  /** Positions of the entries indexed in order, ascending, and the entry each one names (-1 once deleted). */
  private positions = new Float64Array(64);
  private positionEntry = new Int32Array(64);
  private indexed = 0;
  private others = new Map<string, number>();
  private live = 0;
  readonly [Symbol.toStringTag] = 'CellMap';

  constructor(entries?: Iterable<readonly [string, CellRecord]>) {
    if (entries) for (const [key, value] of entries) this.set(key, value);
  }

  get size(): number {
    return this.live;
  }

  private keyAt(entry: number): string {
    return this.otherKeys?.get(entry) ?? this.valueList[entry]!.address;
  }

  private store(entry: number, key: string, value: CellRecord): void {
    this.valueList[entry] = value;
    if (key !== value.address) (this.otherKeys ??= new Map()).set(entry, key);
    else this.otherKeys?.delete(entry);
  }

  /** Index into `positions` of an exact position, or -1. */
  private search(position: number): number {
    let lo = 0;
    let hi = this.indexed;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (this.positions[mid] < position) lo = mid + 1;
      else hi = mid;
    }
    return lo < this.indexed && this.positions[lo] === position ? lo : -1;
  }

  private entryOf(key: string): number {
    const position = plainPosition(key);
    if (position >= 0) {
      const at = this.search(position);
      if (at >= 0 && this.positionEntry[at] >= 0) return this.positionEntry[at];
    }
    return this.others.get(key) ?? -1;
  }

  get(key: string): CellRecord | undefined {
    const entry = this.entryOf(key);
    return entry < 0 ? undefined : this.valueList[entry];
  }

  has(key: string): boolean {
    return this.entryOf(key) >= 0;
  }

  /** Replaces the value of an existing address in place, or appends a new one at the end. */
  set(key: string, value: CellRecord): this {
    const position = plainPosition(key);
    const appendsInOrder = position >= 0 && (this.indexed === 0 || position > this.positions[this.indexed - 1]);
    if (!appendsInOrder) {
      const entry = this.entryOf(key);
      if (entry >= 0) {
        this.store(entry, key, value);
        return this;
      }
    }
    const entry = this.valueList.length;
    this.valueList.push(value);
    this.store(entry, key, value);
    this.live++;
    if (appendsInOrder) {
      if (this.indexed === this.positions.length) this.grow();
      this.positions[this.indexed] = position;
      this.positionEntry[this.indexed] = entry;
      this.indexed++;
    } else {
      this.others.set(key, entry);
    }
    return this;
  }

  private grow(): void {
    const positions = new Float64Array(this.positions.length * 2);
    positions.set(this.positions);
    const entries = new Int32Array(this.positionEntry.length * 2);
    entries.set(this.positionEntry);
    this.positions = positions;
    this.positionEntry = entries;
  }

  delete(key: string): boolean {
    const position = plainPosition(key);
    let entry = -1;
    if (position >= 0) {
      const at = this.search(position);
      if (at >= 0 && this.positionEntry[at] >= 0) {
        entry = this.positionEntry[at];
        this.positionEntry[at] = -1;
      }
    }
    if (entry < 0) {
      entry = this.others.get(key) ?? -1;
      if (entry < 0) return false;
      this.others.delete(key);
    }
    this.valueList[entry] = undefined;
    this.otherKeys?.delete(entry);
    this.live--;
    return true;
  }

  clear(): void {
    this.valueList = [];
    this.otherKeys = undefined;
    this.positions = new Float64Array(64);
    this.positionEntry = new Int32Array(64);
    this.indexed = 0;
    this.others = new Map();
    this.live = 0;
  }

  forEach(callback: (value: CellRecord, key: string, map: Map<string, CellRecord>) => void, thisArg?: unknown): void {
    for (let i = 0; i < this.valueList.length; i++) {
      const value = this.valueList[i];
      if (value !== undefined) callback.call(thisArg, value, this.keyAt(i), this);
    }
  }

  *keys(): MapIterator<string> {
    for (let i = 0; i < this.valueList.length; i++) {
      if (this.valueList[i] !== undefined) yield this.keyAt(i);
    }
    return undefined;
  }

  *values(): MapIterator<CellRecord> {
    for (let i = 0; i < this.valueList.length; i++) {
      const value = this.valueList[i];
      if (value !== undefined) yield value;
    }
    return undefined;
  }

  *entries(): MapIterator<[string, CellRecord]> {
    for (let i = 0; i < this.valueList.length; i++) {
      const value = this.valueList[i];
      if (value !== undefined) yield [this.keyAt(i), value];
    }
    return undefined;
  }

  [Symbol.iterator](): MapIterator<[string, CellRecord]> {
    return this.entries();
  }
}
