import { describe, expect, it } from 'vitest';
import { apertura, asiento, calcular, codigos, documento, gasto, proyecto } from './testing/fixtures';
import type { ManualEntry, Project } from './types';

const issuesOf = (project: Project) =>
  calcular(project).issues.map((issue) => [issue.code, issue.detail, issue.location ?? null]);

describe('project checks', () => {
  it('raises the project checks in order', () => {
    const project = proyecto({ jurisdiction: 'US' as 'MX', period: '2026-13', taxConfig: { openingBalancesConfirmed: false } });
    expect(codigos(calcular(project))).toEqual(['JURISDICTION', 'PERIOD', 'EMPTY', 'OPENING_UNCONFIRMED']);
  });

  it('does not call a project with only unconfirmed operations empty, but reports that nothing posted', () => {
    const result = calcular(proyecto({ operations: [gasto('2026-01-05', '10', { confirmada: false })] }));
    expect(codigos(result)).toEqual(['OPERATION_PENDING', 'NO_POSTED_ENTRIES']);
  });
});

describe('documents', () => {
  it('reports documents repeated by content or by CFDI UUID, and those pending confirmation', () => {
    const uuid = 'AAAAAAAA-0000-4000-8000-000000000001';
    const project = proyecto({
      manualEntries: [apertura([['102.01', '1.00', '0.00'], ['301.01', '0.00', '1.00']])],
      documents: [
        documento({ name: 'a.xml', hash: '1'.repeat(64), uuid }),
        documento({ name: 'b.xml', hash: '1'.repeat(64) }),
        documento({ name: 'c.xml', hash: '2'.repeat(64), uuid: uuid.toLowerCase(), status: 'pending' }),
        documento({ name: 'd.pdf', hash: '', status: 'pending' }),
        documento({ name: 'e.pdf', hash: '' }),
      ],
    });
    expect(issuesOf(project)).toEqual([
      ['DUPLICATE_SOURCE', 'b.xml', null],
      ['DUPLICATE_SOURCE', 'c.xml', null],
      ['DOCUMENT_PENDING', 'c.xml', null],
      ['DOCUMENT_PENDING', 'd.pdf', null],
    ]);
  });
});

describe('manual entries and the entry check', () => {
  // A rejected entry leaves the journal empty; that consequence is tested elsewhere.
  const run = (...entries: ManualEntry[]) =>
    issuesOf(proyecto({ manualEntries: entries })).filter(([code]) => code !== 'NO_POSTED_ENTRIES');
  const balanced = [['101.01', '100', '0'], ['301.01', '0', '100']] as const;

  it.each<[string, ManualEntry, unknown[][]]>([
    ['an opening dated on the first day', apertura(balanced), []],
    ['an opening dated before the period', apertura(balanced, { fecha: '2025-12-31' }), []],
    ['an opening dated on the second day', apertura(balanced, { id: 'e', fecha: '2026-01-02' }), [['ENTRY_PERIOD', 'Asiento de apertura confirmado: 2026-01-02', 'e']]],
    ['an entry of another month', asiento('2026-02-01', balanced, { id: 'e', concepto: 'Pago' }), [['ENTRY_PERIOD', 'Pago: 2026-02-01', 'e']]],
    ['an entry on a day that does not exist', asiento('2026-01-32', balanced, { id: 'e', concepto: 'Pago' }), [['ENTRY_PERIOD', 'Pago: 2026-01-32', 'e']]],
    ['an entry of one line', asiento('2026-01-05', [['102.01', '0', '0']], { id: 'e', concepto: 'Solo' }), [['ENTRY_LINES', 'Solo', 'e']]],
    [
      'unknown accounts and invalid amounts, every line examined',
      asiento('2026-01-05', [['999.99', '100', '0'], ['301.01', '-100', '0'], ['101.01', '1e2', ' ']], { id: 'e' }),
      [
        ['ACCOUNT_UNKNOWN', '999.99', 'e'],
        ['ENTRY_AMOUNT', '301.01: -100 / 0', 'e'],
        ['ENTRY_AMOUNT', '101.01: 1e2 /  ', 'e'],
      ],
    ],
    ['debit and credit on one line', asiento('2026-01-05', [['101.01', '50', '50'], ['301.01', '0', '0']], { id: 'e' }), [['ENTRY_BOTH', '101.01', 'e']]],
    [
      'debits and credits that differ by a cent',
      asiento('2026-01-05', [['101.01', '100.00', '0'], ['301.01', '0', '99.99']], { id: 'e', concepto: 'Aporte' }),
      [['UNBALANCED', 'Aporte: debe 100.00, haber 99.99', 'e']],
    ],
    [
      'sums compared exactly, before any rounding',
      asiento('2026-01-05', [['101.01', '100.004', '0'], ['301.01', '0', '100.001']], { id: 'e', concepto: 'Fino' }),
      [['UNBALANCED', 'Fino: debe 100.00, haber 100.00', 'e']],
    ],
  ])('judges %s', (_name, entry, expected) => {
    expect(run(entry)).toEqual(expected);
  });

  it('posts a manual entry exactly as captured, unknown fields included', () => {
    const entry = { ...asiento('2026-01-05', [['102.01', '100.5', '0'], ['301.01', '0', '100.50']], { id: 'e' }), folio: 7 };
    const result = calcular(proyecto({ manualEntries: [entry] }));
    expect(result.entries).toEqual([entry]);
    expect(result.entries[0]).not.toBe(entry);
  });

  it('lets the first of two entries with one id stand', () => {
    const first = asiento('2026-01-05', balanced, { id: 'e' });
    const result = calcular(proyecto({ manualEntries: [first, asiento('2026-01-06', balanced, { id: 'e' })] }));
    expect(result.entries.map((entry) => entry.date)).toEqual(['2026-01-05']);
    expect(codigos(result)).toEqual(['DUPLICATE_ENTRY']);
  });

  it('holds an entry whose source document is still pending', () => {
    const pending = documento({ id: 'doc', status: 'pending', name: 'poliza.pdf' });
    const project = proyecto({ documents: [pending], manualEntries: [asiento('2026-01-05', balanced, { id: 'e', concepto: 'Importado', fuentes: ['doc'] })] });
    expect(issuesOf(project)).toEqual([
      ['DOCUMENT_PENDING', 'poliza.pdf', null],
      ['ENTRY_SOURCE_PENDING', 'Importado', 'e'],
      ['NO_POSTED_ENTRIES', 'Las fuentes y propuestas pendientes no se han incorporado al cálculo.', null],
    ]);
  });

  it('writes the observation id from code, operation and detail', () => {
    const result = calcular(proyecto({ manualEntries: [asiento('2026-01-05', [['102.01', '50', '50']], { id: 'e', concepto: 'Uno' })] }));
    expect(result.issues[0]).toEqual({
      id: 'ENTRY_LINES::Uno',
      code: 'ENTRY_LINES',
      title: 'Asiento incompleto',
      detail: 'Uno',
      suggestion: 'Capturar al menos dos renglones que representen la operación.',
      severity: 'error',
      location: 'e',
    });
  });
});
