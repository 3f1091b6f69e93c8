// A count and its noun, agreeing in number: "1 hoja", "3 hojas", "0 observaciones". Spanish
// plurals are not all a trailing "s" ("observación" → "observaciones"), so both forms are given.

/** The noun for a count: the singular for exactly one, the plural for anything else. */
export function nounFor(count: number, singular: string, plural: string): string {
  return count === 1 ? singular : plural;
}

/** The count followed by its noun. */
export function countOf(count: number, singular: string, plural: string): string {
  return `${count} ${nounFor(count, singular, plural)}`;
}
