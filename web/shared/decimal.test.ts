import { describe, expect, it } from 'vitest';
import { Decimal } from './decimal';

describe('decimal configuration', () => {
  it('rounds half up with 32 significant digits', () => {
    expect(new Decimal('2.345').toDecimalPlaces(2).toFixed(2)).toBe('2.35');
    expect(new Decimal('-2.345').toDecimalPlaces(2).toFixed(2)).toBe('-2.35');
    expect(new Decimal(1).div(3).toString()).toBe('0.33333333333333333333333333333333');
  });
});
