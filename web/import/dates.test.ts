import { describe, expect, it } from 'vitest';
import { readCellDate, readDate } from './dates';

describe('readDate', () => {
  it.each([
    ['2026-01-15', '2026-01-15'],
    ['2026-01-15T10:30:00', '2026-01-15'],
    ['2026-01-15 10:30', '2026-01-15'],
    ['  2026-01-15  ', '2026-01-15'],
    ['15/01/2026', '2026-01-15'],
    ['15-1-26', '2026-01-15'],
    ['5/3/2026', '2026-03-05'],
    ['15/01', '2026-01-15'],
    ['29/02/2028', '2028-02-29'],
  ])('reads %j as %s', (text, expected) => {
    expect(readDate(text, '2026-03')).toBe(expected);
  });

  it.each(['31/02/2026', '01/15/2026', '1999-12-31', '2026-13-01', '2026-01-15x', '15.01.2026', '15/01/2026 10:00', '', 'hoy', '2026-1-5', '29/02/2026'])(
    'gives nothing for %j',
    (text) => {
      expect(readDate(text, '2026-03')).toBeUndefined();
    },
  );
});

describe('readCellDate', () => {
  it.each([
    ['46037', false, '2026-01-15'],
    ['46037.75', false, '2026-01-15'],
    ['44575', true, '2026-01-15'],
    ['15/01/2026', false, '2026-01-15'],
  ] as const)('reads %s (1904: %s) as %s', (text, date1904, expected) => {
    expect(readCellDate(text, '2026-01', date1904)).toBe(expected);
  });

  it.each(['40000', '80000', '39999', '1'])('does not take %s for a serial day', (text) => {
    expect(readCellDate(text, '2026-01', false)).toBeUndefined();
  });
});
