import { describe, expect, it } from 'vitest';
import { blankLiterals, brokenReferenceSpans, escapeXml, unlocalizeSum } from '../index';

describe('formula literals', () => {
  it('blanks text literals and quoted names without moving anything', () => {
    const formula = `IF(A1="di""ce",'Hoja ''1'!B2,"x")`;
    const blanked = blankLiterals(formula);
    expect(blanked).toHaveLength(formula.length);
    expect(blanked).toBe(`IF(A1=${' '.repeat(8)},${' '.repeat(10)}!B2,${' '.repeat(3)})`);
  });

  it.each([
    ['SUMA(A1:A3)', 'SUM(A1:A3)'],
    ['suma (A1)', 'SUM(A1)'],
    ['+Suma(A1)+SUMA(B1)', '+SUM(A1)+SUM(B1)'],
    ['IF(A1="SUMA(",1,0)', 'IF(A1="SUMA(",1,0)'],
    ["'SUMA(x'!A1+SUMAR(A1)+MISUMA(A1)+A.SUMA(1)", "'SUMA(x'!A1+SUMAR(A1)+MISUMA(A1)+A.SUMA(1)"],
  ])('unlocalizes %s', (formula, expected) => {
    expect(unlocalizeSum(formula)).toBe(expected);
  });

  it.each([
    ['SUM(#REF!)+B5', [[4, 9]]],
    ["'Diario'!#REF!+1", [[0, 14]]],
    ['Mayor!#REF!A1:B2*2', [[0, 16]]],
    ['#ref!$A$1+#REF!', [[0, 9], [10, 15]]],
    ['IF(A1="#REF!",#REF!LOG10(2))', [[14, 19]]],
    ['A1+B2', []],
  ])('finds the broken references of %s', (formula, spans) => {
    expect(brokenReferenceSpans(formula).map((s) => [s.start, s.end])).toEqual(spans);
  });

  it('escapes the five XML characters, ampersand first', () => {
    expect(escapeXml(`a&b<c>"d"'e'&amp;`)).toBe('a&amp;b&lt;c&gt;&quot;d&quot;&apos;e&apos;&amp;amp;');
  });
});
