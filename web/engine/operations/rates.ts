import type { Decimal } from '../../shared/decimal';

/** Two IVA rates are the same when they are the same number (".16" and "0.16"). */
export function sameRate(readAmount: (value: unknown) => Decimal | undefined, a: string, b: string): boolean {
  const first = readAmount(a);
  const second = readAmount(b);
  // Equal texts are read into the very same value, which needs no comparing.
  return first !== undefined && second !== undefined && (first === second || first.eq(second));
}
