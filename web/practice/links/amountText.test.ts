import { describe, expect, it } from 'vitest';
import { readAmountText } from './amountText';

describe('amounts typed as text', () => {
  it.each([
    ['1500', '1500'],
    ['$ 1,500.00', '1500.00'],
    ['$1,500', '1500'],
    ['21.361,95', '21361.95'],
    ['1.234.567,8', '1234567.8'],
    ['1,234,567.80', '1234567.80'],
    ['(3,000.00)', '-3000.00'],
    ['-250', '-250'],
    ['250-', '-250'],
    ['1 500,00 Bs.', '1500.00'],
    ['Bs. 1.500,00', '1500.00'],
    ['MXN 99.5', '99.5'],
    ['0,75', '0.75'],
    ['12,34', '12.34'],
    ['1.500', '1500'],
    ['1,500', '1500'],
    ['(0.00)', '0.00'],
  ])('%j reads %j', (text, amount) => expect(readAmountText(text)).toBe(amount));

  it.each(['-', '', 'N/A', '1.234,567.8', '1.234.567,8.5', '1,5000', 'doce', '1.2.3', '$', '2026-03-01', '15/03/2026'])('%j is not an amount', (text) =>
    expect(readAmountText(text)).toBeUndefined(),
  );
});
