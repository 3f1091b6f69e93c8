import { isAmountText } from '../values';
import { decimal } from './gates';

/** Two IVA rates are the same when they are the same number (".16" and "0.16"). */
export function sameRate(a: string, b: string): boolean {
  return isAmountText(a) && isAmountText(b) && decimal(a).eq(decimal(b));
}
