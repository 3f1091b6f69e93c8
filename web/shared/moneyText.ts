import type { Decimal } from './decimal';

/** An amount as people read it on paper: thousands with commas, two decimals ("-19,228.88"). */
export function groupedMoney(value: Decimal): string {
  const [whole, cents] = value.abs().toFixed(2).split('.');
  return `${value.isNegative() && !value.isZero() ? '-' : ''}${whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',')}.${cents}`;
}
