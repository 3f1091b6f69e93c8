import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { isIsoDate } from '../values';
import { ISR_ANNUAL_TABLE_2026, ISR_MONTHLY_TABLE_2026 } from './isrTables';
import { findRuleSet, LEGAL_SOURCES, legalSourcesOf, RULE_SET_2026 } from './ruleSet';

describe('the 2026 rule set', () => {
  it('names its eleven sources in order, each one recorded once', () => {
    expect(findRuleSet('mx-2026-v1')).toBe(RULE_SET_2026);
    expect(findRuleSet('mx-2025-v1')).toBeUndefined();
    expect(legalSourcesOf(RULE_SET_2026).map((source) => source.id)).toEqual([
      'nif-2026',
      'nif-2025-errata',
      'nif-b1-b3-2028',
      'nif-mejoras-2027',
      'cff-2026',
      'rcff-33',
      'lisr-14-106',
      'liva-1b-5',
      'rmf-4-2026',
      'anexo24-2026',
      'anexo8-2026',
    ]);
    expect(new Set(LEGAL_SOURCES.map((source) => source.id)).size).toBe(LEGAL_SOURCES.length);
  });

  it('dates every source with real days, never in force before it was published', () => {
    for (const source of LEGAL_SOURCES) {
      expect(isIsoDate(source.publishedOn) && isIsoDate(source.effectiveFrom), source.id).toBe(true);
      expect(source.effectiveFrom >= source.publishedOn, source.id).toBe(true);
      expect(source.url, source.id).toMatch(/^https:\/\//);
    }
  });

  it('keeps the future and the draft sources apart from those in force', () => {
    const byStatus = (status: string) => LEGAL_SOURCES.filter((s) => s.status === status).map((s) => s.id);
    expect(byStatus('future')).toEqual(['nif-b1-b3-2028']);
    expect(byStatus('project')).toEqual(['nif-mejoras-2027']);
    expect(byStatus('licensed')).toEqual(['nif-2026']);
  });

  it('cannot be changed by a reader', () => {
    expect(Object.isFrozen(RULE_SET_2026.sources)).toBe(true);
    expect(Object.isFrozen(LEGAL_SOURCES[0])).toBe(true);
    expect(Object.isFrozen(ISR_MONTHLY_TABLE_2026[0])).toBe(true);
  });
});

describe('the printed ISR tables', () => {
  it.each([
    ['monthly', ISR_MONTHLY_TABLE_2026],
    ['annual', ISR_ANNUAL_TABLE_2026],
  ])('the %s table has eleven rows with rising limits and only the last one open', (_, table) => {
    expect(table).toHaveLength(11);
    const limits = table.slice(0, -1).map((row) => new Decimal(row.upper ?? ''));
    expect(limits.every((limit, i) => i === 0 || limit.greaterThan(limits[i - 1]))).toBe(true);
    expect(table.map((row) => row.upper === null)).toEqual([...Array(10).fill(false), true]);
  });
});
