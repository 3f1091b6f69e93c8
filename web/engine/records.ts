/** A deep copy of a JSON-shaped value; every member is kept, unknown ones included. */
export function cloneJson<T>(value: T): T {
  return copyValue(value) as T;
}

// Written as plain loops: a whole project passes here when it is loaded, and the
// loops avoid the callbacks and key lists of map and Object.keys.
function copyValue(value: unknown): unknown {
  if (value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) {
    const copy = new Array<unknown>(value.length);
    // A hole stays a hole, as it would through map.
    for (let i = 0; i < value.length; i++) if (i in value) copy[i] = copyValue(value[i]);
    return copy;
  }
  const record = value as Record<string, unknown>;
  const copy: Record<string, unknown> = {};
  for (const key in record) {
    if (!hasOwn.call(record, key)) continue;
    const member = copyValue(record[key]);
    // A parsed "__proto__" member is ordinary data; plain assignment would turn it into the prototype.
    if (key === '__proto__') {
      Object.defineProperty(copy, key, { value: member, enumerable: true, writable: true, configurable: true });
    } else {
      copy[key] = member;
    }
  }
  return copy;
}

const hasOwn = Object.prototype.hasOwnProperty;

/** A list member of a record, or an empty list when the member is missing. */
export function listOf<T>(value: readonly T[] | undefined): readonly T[] {
  return Array.isArray(value) ? value : [];
}
