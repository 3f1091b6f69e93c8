import { describe, expect, it } from 'vitest';
import { readAmount } from './readAmount';

describe('readAmount', () => {
  it.each([
    ['$ 1,234.50', '1234.5'],
    ['(500)', '-500'],
    ['1.234,56', '1234.56'],
    ['12,5', '12.5'],
    ['1,234', '1234'],
    ['1,234,567.89', '1234567.89'],
    ['-1,000.10', '-1000.1'],
    ['1.50', '1.5'],
    [' 0.00 ', '0'],
    ['-0', '0'],
    ['.5', '0.5'],
    ['1 000', '1000'],
    ['($1,200.00)', '-1200'],
  ])('reads %j as %j', (text, expected) => {
    expect(readAmount(text)).toBe(expected);
  });

  it.each(['1,2345', '', '-', '$', '()', '1.2.3', '1e5', 'abc', '12,', '1,23,4', '+5', '1.234,567', 'Infinity', '0x10'])(
    'gives nothing for %j',
    (text) => {
      expect(readAmount(text)).toBeUndefined();
    },
  );
});
