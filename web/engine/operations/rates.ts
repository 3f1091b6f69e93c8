import type { Decimal } from '../../shared/decimal';
import { isAmountText } from '../values';

/** Two IVA rates are the same when they are the same number (".16" and "0.16"). */
export function sameRate(read: (text: string) => Decimal, a: string, b: string): boolean {
  return isAmountText(a) && isAmountText(b) && read(a).eq(read(b));
}
