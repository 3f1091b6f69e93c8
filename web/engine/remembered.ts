import { Decimal } from '../shared/decimal';
import { isAmountText, toMoney } from './values';

// Readings and writings kept for the length of one computation. Projects repeat
// the same texts (rates, quantities, prices) and the same values on many lines,
// so each is worked out once; nothing here outlives the call that made it.

const ZERO_MONEY = '0.00';

export interface Readings {
  /** Reads a text that passed isAmountText. */
  readonly read: (text: string) => Decimal;
  /** The value of a text that passes isAmountText; undefined for anything else. */
  readonly readAmount: (value: unknown) => Decimal | undefined;
}

export function rememberReadings(): Readings {
  const values = new Map<string, Decimal>();
  const amounts = new Map<string, Decimal | null>();
  const read = (text: string): Decimal => {
    let value = values.get(text);
    if (value === undefined) {
      value = new Decimal(text.trim());
      values.set(text, value);
    }
    return value;
  };
  const readAmount = (value: unknown): Decimal | undefined => {
    if (typeof value !== 'string') return undefined;
    let amount = amounts.get(value);
    if (amount === undefined) {
      amount = isAmountText(value) ? read(value) : null;
      amounts.set(value, amount);
    }
    return amount ?? undefined;
  };
  return { read, readAmount };
}

/** toMoney remembered per value instance: a value read or worked out once is written once. */
export function rememberMoneyTexts(): (value: Decimal) => string {
  const texts = new Map<Decimal, string>();
  return (value) => {
    // Every line has an empty side; any zero is written the same way.
    if (value.isZero()) return ZERO_MONEY;
    let text = texts.get(value);
    if (text === undefined) {
      text = toMoney(value);
      texts.set(value, text);
    }
    return text;
  };
}
