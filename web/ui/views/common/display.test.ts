import { describe, expect, it } from 'vitest';
import { formatDate, formatMoney, formatPeriod, formatQuantity } from './display';

describe('display rules', () => {
  it.each([
    ['1234.5', '$1,234.50'],
    ['-80', '-$80.00'],
    ['0', '$0.00'],
    ['abc', '$0.00'],
    [undefined, '$0.00'],
    ['-0.001', '$0.00'],
    ['12345678901234567890.125', '$12,345,678,901,234,567,890.13'],
  ])('money %s reads %s', (value, shown) => expect(formatMoney(value)).toBe(shown));

  it('writes dates and periods in es-MX, and keeps an unreadable date as typed', () => {
    expect(formatDate('2026-01-05')).toMatch(/^05 ene\.? 2026$/);
    expect(formatDate('5 de enero')).toBe('5 de enero');
    expect(formatPeriod('2026-01')).toBe('enero de 2026');
    expect(formatQuantity('1250.500000')).toBe('1,250.5');
  });
});
