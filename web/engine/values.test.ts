import { describe, expect, it } from 'vitest';
import { inPeriod, isAmountText, isIsoDate, newId, toMoney, toQuantity } from './values';

describe('toMoney', () => {
  it.each([
    ['0', '0.00'],
    ['100000', '100000.00'],
    ['100.005', '100.01'],
    ['-2.345', '-2.35'],
    ['-0.001', '0.00'],
    ['-6960', '-6960.00'],
    ['1e-40', '0.00'],
  ])('writes %s as %s', (value, money) => {
    expect(toMoney(value)).toBe(money);
  });
});

describe('toQuantity', () => {
  it.each([
    ['50', '50'],
    ['50.000000', '50'],
    ['106.6666250', '106.666625'],
    ['33.3333333333', '33.333333'],
    ['0.0000005', '0.000001'],
    ['-0.0000001', '0'],
    ['1e21', '1000000000000000000000'],
  ])('writes %s as %s', (value, quantity) => {
    expect(toQuantity(value)).toBe(quantity);
  });
});

describe('isAmountText', () => {
  it.each(['6000', '0', '.16', '0.08', ' 12.5 ', '007'])('accepts %j', (value) => {
    expect(isAmountText(value)).toBe(true);
  });
  it.each(['', ' ', '-1', '+1', '1e3', '1,000', '12.', '.', 'abc', '1.2.3', null, 5, undefined])(
    'refuses %j',
    (value) => {
      expect(isAmountText(value)).toBe(false);
    },
  );
});

describe('dates and periods', () => {
  it.each([
    ['2026-01-31', true],
    ['2024-02-29', true],
    ['2026-02-29', false],
    ['2026-02-30', false],
    ['1900-02-29', false],
    ['2000-02-29', true],
    ['2026-13-01', false],
    ['2026-00-10', false],
    ['2026-1-10', false],
    ['2026-01-10T00:00', false],
  ])('isIsoDate(%s) is %s', (value, expected) => {
    expect(isIsoDate(value)).toBe(expected);
  });

  it('places a date in its month only when it is a real day', () => {
    expect(inPeriod('2026-01-31', '2026-01')).toBe(true);
    expect(inPeriod('2026-02-01', '2026-01')).toBe(false);
    expect(inPeriod('2026-01-32', '2026-01')).toBe(false);
  });
});

describe('newId', () => {
  it('gives distinct lower-case version-4 UUIDs', () => {
    const a = newId();
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(newId()).not.toBe(a);
  });
});
