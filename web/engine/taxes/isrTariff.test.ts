import { describe, expect, it } from 'vitest';
import { isrByTariff, isrTariff } from './isrTariff';

describe('isrTariff', () => {
  it('accumulates the monthly table to the month and chains the lower limits', () => {
    const february = isrTariff(2);
    expect(february).toHaveLength(11);
    expect(february[0]).toEqual({ lower: '0.01', upper: '1689.18', fixed: '0.00', rate: '0.0192' });
    expect(february[1]).toEqual({ lower: '1689.19', upper: '14337.02', fixed: '32.44', rate: '0.064' });
    expect(february[10]).toEqual({ lower: '851283.99', upper: null, fixed: '266977.08', rate: '0.35' });
  });

  it('uses the annual table as published in December, not twelve monthly tables', () => {
    const december = isrTariff(12);
    expect(december[0].upper).toBe('10135.11');
    expect(december[1]).toEqual({ lower: '10135.12', upper: '86022.11', fixed: '194.59', rate: '0.064' });
    expect(december[10]).toEqual({ lower: '5107703.93', upper: null, fixed: '1601862.46', rate: '0.35' });
    expect(isrTariff(11)[1].fixed).toBe('178.42');
  });

  it.each([0, 13, -1, 1.5, Number.NaN])('refuses the fiscal month %s', (month) => {
    expect(() => isrTariff(month)).toThrow('El mes fiscal debe estar entre 1 y 12.');
  });
});

describe('isrByTariff', () => {
  // Each row limit is inclusive: the limit itself is taxed in its row, one cent more in the
  // next. Expected figures were worked out by hand from the published tables.
  it.each([
    ['844.59', 1, '16.22'],
    ['844.60', 1, '16.22'],
    ['7168.51', 1, '420.95'],
    ['12598.03', 1, '1011.68'],
    ['17000.00', 1, '1761.22'],
    ['17533.64', 1, '1856.85'],
    ['17533.65', 1, '1856.84'],
    ['35362.83', 1, '5665.15'],
    ['35362.84', 1, '5665.16'],
    ['141880.66', 1, '37009.68'],
    ['141880.67', 1, '37009.69'],
    ['425641.99', 1, '133488.54'],
    ['20000000', 1, '6984513.84'],
    ['50000', 3, '5104.46'],
    ['86022.11', 12, '5051.36'],
    ['86022.12', 12, '5051.37'],
    ['210403.69', 12, '22282.15'],
    ['210403.70', 12, '22282.14'],
    ['1276925.98', 12, '307910.82'],
    ['1276925.99', 12, '307910.81'],
    ['204000', 12, '21134.61'],
    ['204000', 11, '22802.60'],
  ])('taxes a base of %s in month %s as %s', (base, month, expected) => {
    expect(isrByTariff(base, month)).toBe(expected);
  });

  it.each(['0', '0.00', '-1500', '0.004'])('gives zero for a base of %s', (base) => {
    expect(isrByTariff(base, 1)).toBe('0.00');
  });

  it('rounds the base to cents before choosing the row', () => {
    expect(isrByTariff('17533.644', 1)).toBe('1856.85');
    expect(isrByTariff('17533.645', 1)).toBe('1856.84');
  });
});
