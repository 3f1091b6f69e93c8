// The 32-bit FNV-1a hash of a text, one code point at a time (its first UTF-16 unit), in lower-case
// hexadecimal without leading zeros. Ids built from it stay the same on every review of the same
// practice, so that a confirmation given once survives the next review.

export function fnv1a(text: string): string {
  let hash = 2166136261;
  for (const character of text) {
    hash ^= character.charCodeAt(0);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash.toString(16);
}
