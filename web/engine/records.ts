/** A deep copy of a JSON-shaped value; every member is kept, unknown ones included. */
export function cloneJson<T>(value: T): T {
  if (value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) return value.map((item) => cloneJson(item)) as T;
  const copy: Record<string, unknown> = {};
  for (const key of Object.keys(value)) {
    const member = cloneJson((value as Record<string, unknown>)[key]);
    // A parsed "__proto__" member is ordinary data; plain assignment would turn it into the prototype.
    if (key === '__proto__') {
      Object.defineProperty(copy, key, { value: member, enumerable: true, writable: true, configurable: true });
    } else {
      copy[key] = member;
    }
  }
  return copy as T;
}

/** A list member of a record, or an empty list when the member is missing. */
export function listOf<T>(value: readonly T[] | undefined): readonly T[] {
  return Array.isArray(value) ? value : [];
}
