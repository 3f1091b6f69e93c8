import { describe, expect, it } from 'vitest';
import { normalizeText } from './normalizeText';

describe('normalizeText', () => {
  it.each([
    ['Aportación', 'aportacion'],
    ['crédito', 'credito'],
    ['¿Por qué no cuadra?', '¿por que no cuadra?'],
    ['  PINGÜINO Año  ', 'pinguino ano'],
    // Already decomposed input loses its marks the same way.
    ['anali\u0301tico', 'analitico'],
    ['', ''],
  ])('%j reads %j', (text, normalized) => {
    expect(normalizeText(text)).toBe(normalized);
  });
});
