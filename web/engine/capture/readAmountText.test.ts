import { describe, expect, it } from 'vitest';
import { readAmountText } from './readAmountText';

describe('readAmountText', () => {
  it.each([
    ['1,234.50', '1234.50'],
    ['1.234,50', '1234.50'],
    ['12,5', '12.50'],
    ['12,50', '12.50'],
    ['1,000', '1000.00'],
    ['1,000,000', '1000000.00'],
    ['1,000.', '1000.00'],
    ['1 000', '1000.00'],
    ['500', '500.00'],
    ['0.005', '0.01'],
    ['1.005', '1.01'],
    ['.5', '0.50'],
    // Points alone are decimal points.
    ['1.000', '1.00'],
  ])('reads %j as %s', (text, amount) => {
    expect(readAmountText(text)).toBe(amount);
  });

  it.each([
    ['0'],
    ['0,00'],
    ['0.004'],
    ['-5'],
    ['1.234.5'],
    ['1,234,5'],
    ['1e3'],
    ['0x10'],
    ['Infinity'],
    ['abc'],
    [''],
    ['.'],
  ])('gives nothing for %j', (text) => {
    expect(readAmountText(text)).toBeUndefined();
  });
});
