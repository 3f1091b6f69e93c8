import { describe, expect, it } from 'vitest';
import { computeProject, createDemoProject, createProject, defaultChartOfAccounts, validateProject } from './index';
import { INCOMPATIBLE_PROJECT, MODE_REGIME_MISMATCH, checkProjectShape } from './validate';
import { congelar } from './testing/fixtures';
import type { EngineResult, Mode } from './types';

describe('createProject', () => {
  it('fills a new business project with its defaults', () => {
    const project = createProject('business', '   ');
    expect(project).toMatchObject({
      schemaVersion: 1,
      name: 'Mi empresa comercial',
      mode: 'business',
      period: '2026-01',
      rfc: '',
      regime: '601',
      inventorySystem: 'perpetual',
      valuation: 'fifo',
      currency: 'MXN',
      jurisdiction: 'MX',
      ruleSetId: 'mx-2026-v1',
      closed: false,
    });
    expect(project.accounts).toHaveLength(24);
    expect(project.createdAt).toBe(project.updatedAt);
    expect(project.createdAt).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(Object.keys(project)).toEqual([
      'schemaVersion', 'id', 'name', 'mode', 'period', 'rfc', 'regime', 'inventorySystem', 'valuation', 'currency',
      'jurisdiction', 'ruleSetId', 'accounts', 'documents', 'operations', 'manualEntries', 'inventoryInitial',
      'bankTransactions', 'assets', 'chat', 'revisions', 'notes', 'closed', 'taxConfig', 'createdAt', 'updatedAt',
    ]);
  });

  it.each<[Mode, string, string]>([
    ['student', 'school', 'Mi práctica contable'],
    ['individual', '612', 'Mi actividad profesional'],
  ])('fixes the regime and default name of mode %s', (mode, regime, name) => {
    expect(createProject(mode)).toMatchObject({ regime, name });
  });

  it('keeps the given name trimmed and the given period', () => {
    expect(createProject('student', '  Práctica 3 ', '2026-04')).toMatchObject({ name: 'Práctica 3', period: '2026-04' });
  });

  it('gives each project its own chart, so that changing one changes no other', () => {
    const project = createProject('business');
    project.accounts[0].name = 'Caja chica';
    expect(createProject('business').accounts[0].name).toBe('Caja');
    expect(defaultChartOfAccounts[0].name).toBe('Caja');
    expect(createProject('business').id).not.toBe(project.id);
  });
});

describe('demonstration projects', () => {
  const compute = (mode: Mode): EngineResult => computeProject(congelar(createDemoProject(mode)));

  it('gives the business figures', () => {
    const result = compute('business');
    expect(result.issues).toEqual([]);
    expect(result.incomeStatement).toEqual({ revenue: '16000.00', costOfSales: '8000.00', expenses: '2000.00', profit: '6000.00' });
    expect(result.balanceSheet).toEqual({ assets: '118560.00', liabilities: '2560.00', equity: '110000.00', profit: '6000.00', difference: '0.00' });
    expect(result.bankReconciliation).toEqual({ ledgerBalance: '109280.00', statementBalance: '109280.00', difference: '0.00', unmatchedCount: 0 });
    expect(result.inventory.at(-1)).toMatchObject({ operationId: 'demo-sale', quantity: '70', balance: '8000.00' });
    // What remains after the sale: 20 of the opening layer at 100, then the 50 bought at 120.
    const probe = (id: string, quantity: string) => ({
      id, date: '2026-01-31', type: 'sale' as const, description: 'Prueba', amount: '1', vatRate: '0',
      paymentMethod: 'cash' as const, sourceIds: [], confirmed: true, productId: 'OMEGA', quantity,
    });
    const demo = createDemoProject('business');
    const after = computeProject(congelar({ ...demo, operations: [...demo.operations, probe('p20', '20'), probe('p50', '50')] }));
    expect(after.inventory.slice(-2).map((row) => [row.operationId, row.unitCost, row.cost, row.quantity])).toEqual([
      ['p20', '100', '2000.00', '50'],
      ['p50', '120', '6000.00', '0'],
    ]);
  });

  it('gives the student the same books', () => {
    const result = compute('student');
    expect(result.incomeStatement.profit).toBe('6000.00');
    expect(result.balanceSheet.difference).toBe('0.00');
  });

  it('gives the individual figures', () => {
    const result = compute('individual');
    expect(result.issues).toEqual([]);
    expect(result.incomeStatement).toMatchObject({ revenue: '20000.00', expenses: '3000.00', profit: '17000.00' });
    expect(result.inventory).toEqual([]);
    expect(result.bankReconciliation).toMatchObject({ difference: '0.00', unmatchedCount: 0 });
  });

  it('marks the project as fictitious, names and identifies it by mode', () => {
    expect(createDemoProject('individual')).toMatchObject({
      name: 'Servicios profesionales · Persona física',
      rfc: 'AAAA010101AAA',
      notes: ['Proyecto de demostración con datos ficticios. Sustituye estos datos al crear tu contabilidad.'],
    });
    expect(createDemoProject('business').rfc).toBe('AAA010101AAA');
    expect(createDemoProject('student')).toMatchObject({ name: 'Práctica · Comercial del Pacífico', rfc: '' });
    expect(createDemoProject('business').chat).toEqual([expect.objectContaining({ id: 'welcome', role: 'assistant' })]);
  });

  it('survives validation unchanged', () => {
    const demo = createDemoProject('business');
    expect(validateProject(JSON.parse(JSON.stringify(demo)))).toEqual(demo);
  });
});

describe('validateProject', () => {
  const valid = () => JSON.parse(JSON.stringify(createDemoProject('business'))) as Record<string, unknown>;
  const withChange = (change: (project: Record<string, any>) => void) => {
    const project = valid();
    change(project);
    return project;
  };

  it.each<[string, unknown]>([
    ['null', null],
    ['a list', []],
    ['a text', 'proyecto'],
    ['schemaVersion as text', withChange((p) => (p.schemaVersion = '1'))],
    ['schemaVersion 2', withChange((p) => (p.schemaVersion = 2))],
    ['an unknown mode', withChange((p) => (p.mode = 'corporate'))],
    ['another jurisdiction', withChange((p) => (p.jurisdiction = 'US'))],
    ['another currency', withChange((p) => (p.currency = 'USD'))],
    ['month 13', withChange((p) => (p.period = '2026-13'))],
    ['a missing list', withChange((p) => delete p.assets)],
    ['a tax setting as a number', withChange((p) => (p.taxConfig.coefficient = 0.12))],
    ['an account of unknown type', withChange((p) => (p.accounts[0].type = 'other'))],
    ['a quantity as a number', withChange((p) => (p.operations[0].quantity = 5))],
    ['an optional field written as null', withChange((p) => (p.operations[0].invoiceId = null))],
    ['an operation type unknown', withChange((p) => (p.operations[0].type = 'gift'))],
    ['a source id as a number', withChange((p) => (p.operations[0].sourceIds = [1]))],
    ['an entry line without credit', withChange((p) => delete p.manualEntries[0].lines[0].credit)],
    ['a document without hash', withChange((p) => p.documents.push({ id: 'd', name: 'n', mime: 'm', importedAt: 't', status: 'pending' }))],
    ['a bank movement with a numeric amount', withChange((p) => (p.bankTransactions[0].amount = -6960))],
    ['an asset life as text', withChange((p) => p.assets.push({ id: 'a', name: 'n', type: 'depreciation', cost: '1', residual: '0', usefulLifeMonths: '60', startDate: '2026-01-01', accountCode: '150.01', expenseAccountCode: '603.01' }))],
    ['a chat message from the system', withChange((p) => (p.chat[0].role = 'system'))],
    ['a proposal patch with another key', withChange((p) => (p.chat[0].proposal = { kind: 'period', message: 'm', patch: { period: '2026-02', closed: true } }))],
    ['a proposal patch with a bad period', withChange((p) => (p.chat[0].proposal = { kind: 'period', message: 'm', patch: { period: '2026-1' } }))],
    ['a note that is not text', withChange((p) => p.notes.push(3))],
  ])('refuses %s with the compatibility message', (_name, value) => {
    expect(() => validateProject(value)).toThrow(new Error(INCOMPATIBLE_PROJECT));
  });

  it('refuses a mode with the regime of another', () => {
    expect(() => validateProject(withChange((p) => (p.regime = '612')))).toThrow(new Error(MODE_REGIME_MISMATCH));
  });

  it('returns a deep copy that keeps unknown fields and leaves the input untouched', () => {
    const project = withChange((p) => {
      p.studentPractice = { answers: [1, 2] };
      p.bankTransactions[0].sourceId = 'doc';
      p.documents.push({ id: 'd', name: 'f.xml', mime: 'application/xml', hash: 'h', importedAt: 't', status: 'confirmed', uuid: 'U', text: 'x', reviewNotes: ['n'] });
      p.chat[0].proposal = { kind: 'operation', message: 'm', operation: p.operations[0], extra: true };
      p.futureField = { nested: true };
      delete p.taxConfig.priorPeriodConfirmed;
      delete p.taxConfig.vatRetentions;
      delete p.taxConfig.retentionsConfirmed;
    });
    const before = JSON.stringify(project);
    const copy = validateProject(congelar(project));
    expect(copy).toEqual(project);
    expect(copy).not.toBe(project);
    expect(copy.documents).not.toBe(project.documents);
    expect(JSON.stringify(project)).toBe(before);
  });

  it('keeps a member named __proto__ as data', () => {
    const text = JSON.stringify(valid()).replace('"notes":', '"__proto__":{"polluted":true},"notes":');
    const copy = validateProject(JSON.parse(text)) as unknown as Record<string, unknown>;
    expect(Object.getPrototypeOf(copy)).toBe(Object.prototype);
    expect(Object.prototype.hasOwnProperty.call(copy, '__proto__')).toBe(true);
    expect((copy as { polluted?: boolean }).polluted).toBeUndefined();
  });
});

describe('checkProjectShape', () => {
  const valid = () => JSON.parse(JSON.stringify(createDemoProject('business'))) as Record<string, any>;

  it('hands back the very value it was given, unchanged', () => {
    const project = congelar(valid());
    const before = JSON.stringify(project);
    expect(checkProjectShape(project)).toBe(project);
    expect(JSON.stringify(project)).toBe(before);
  });

  it('refuses what validateProject refuses, with the same messages', () => {
    const unknownType = valid();
    unknownType.operations[0].type = 'gift';
    expect(() => checkProjectShape(unknownType)).toThrow(new Error(INCOMPATIBLE_PROJECT));
    expect(() => checkProjectShape(null)).toThrow(new Error(INCOMPATIBLE_PROJECT));
    const otherRegime = valid();
    otherRegime.regime = '612';
    expect(() => checkProjectShape(otherRegime)).toThrow(new Error(MODE_REGIME_MISMATCH));
  });
});
