import { describe, expect, it } from 'vitest';
import { countOf } from './plural';

describe('a count and its noun', () => {
  it.each<[number, string]>([
    [0, '0 observaciones'],
    [1, '1 observación'],
    [2, '2 observaciones'],
    [11, '11 observaciones'],
    [-1, '-1 observaciones'],
  ])('%i', (count, text) => expect(countOf(count, 'observación', 'observaciones')).toBe(text));
});
