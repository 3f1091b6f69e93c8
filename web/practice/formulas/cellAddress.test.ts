import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { cellPosition, columnLetters, columnNumber } from '../index';

describe('cell addresses', () => {
  it.each([
    ['A', 1], ['Z', 26], ['AA', 27], ['az', 52], ['$XFD', 16_384], ['', 0], ['A1', 0],
  ])('column %s is number %i', (letters, number) => {
    expect(columnNumber(letters)).toBe(number);
  });

  it('writes column numbers back as the same letters', () => {
    fc.assert(fc.property(fc.integer({ min: 1, max: 20_000 }), (n) => columnNumber(columnLetters(n)) === n));
  });

  it.each([
    ['B7', { column: 2, row: 7 }],
    ['$ab$12', { column: 28, row: 12 }],
    ['7B', { column: 0, row: 0 }],
    ['B', { column: 0, row: 0 }],
    ['B7:C8', { column: 0, row: 0 }],
  ])('position of %s', (address, position) => {
    expect(cellPosition(address)).toEqual(position);
  });
});
