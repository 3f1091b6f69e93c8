import { describe, expect, it } from 'vitest';
import { centsOf, centsText } from './cents';

describe('cents', () => {
  it.each([
    ['0', 0, '0.00'],
    ['-0', 0, '0.00'],
    ['1234.5', 123450, '1234.50'],
    ['-1234.56', -123456, '-1234.56'],
    ['0.07', 7, '0.07'],
    ['-0.07', -7, '-0.07'],
    ['12.345', undefined, undefined],
    ['1e3', undefined, undefined],
    ['99999999999999999', undefined, undefined],
    ['', undefined, undefined],
  ] as const)('%s', (text, cents, written) => {
    expect(centsOf(text)).toBe(cents);
    if (cents !== undefined) expect(centsText(cents)).toBe(written);
  });
});
