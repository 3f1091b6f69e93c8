import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { CellMap } from './cellMap';

const address = fc.oneof(
  fc.tuple(fc.constantFrom('A', 'B', 'C', 'AA', 'XFD', 'b', '$C'), fc.integer({ min: 0, max: 12 })).map(([c, r]) => `${c}${r}`),
  fc.constantFrom('A01', 'Z', '', 'XFE1', 'A1048577'),
);

describe('cell map', () => {
  it('behaves as a Map under any sequence of sets and deletes', () => {
    const step = fc.tuple(fc.boolean(), address, fc.integer());
    fc.assert(
      fc.property(fc.array(step, { maxLength: 80 }), (steps) => {
        const expected = new Map<string, number>();
        const actual = new CellMap();
        for (const [remove, key, n] of steps) {
          if (remove) expect(actual.delete(key)).toBe(expected.delete(key));
          else {
            expected.set(key, n);
            actual.set(key, { address: n % 3 ? key : 'OTRA', value: String(n), type: 'n' });
          }
          expect(actual.size).toBe(expected.size);
        }
        expect([...actual].map(([k, v]) => [k, Number(v.value)])).toEqual([...expected]);
        for (const key of ['A1', 'b3', 'Z', 'XFD12', 'C7']) expect(actual.get(key)?.value).toBe(expected.has(key) ? String(expected.get(key)) : undefined);
      }),
    );
  });
});
