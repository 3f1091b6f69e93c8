import { describe, expect, it } from 'vitest';
import { Decimal } from '../shared/decimal';
import {
  activo,
  apertura,
  asiento,
  calcular,
  codigos,
  detalle,
  devolucionVenta,
  gasto,
  movimiento,
  proyecto,
  venta,
} from './testing/fixtures';
import type { BankTransaction, Operation } from './types';

const opening = apertura([
  ['102.01', '100000.00', '0.00'],
  ['301.01', '0.00', '100000.00'],
]);

describe('trial balance and statements', () => {
  it('lists every account of the chart in order, with opening, movements and final balance', () => {
    const result = calcular(proyecto({ manualEntries: [opening] }));
    expect(result.trialBalance.map((row) => row.account.code)).toEqual(proyecto().accounts.map((account) => account.code));
    const bank = result.trialBalance.find((row) => row.account.code === '102.01');
    expect(bank).toMatchObject({ openingDebit: '100000.00', openingCredit: '0.00', debit: '0.00', credit: '0.00', balanceDebit: '100000.00', balanceCredit: '0.00' });
    expect(result.trialBalance.find((row) => row.account.code === '150.01')).toMatchObject({
      openingDebit: '0.00',
      openingCredit: '0.00',
      debit: '0.00',
      credit: '0.00',
      balanceDebit: '0.00',
      balanceCredit: '0.00',
    });
    expect(result.balanceSheet).toEqual({ assets: '100000.00', liabilities: '0.00', equity: '100000.00', profit: '0.00', difference: '0.00' });
    expect(result.issues).toEqual([]);
  });

  // Opening balance + debit − credit = final balance on every row, with the opening kept out of the month's movements.
  const row = (result: ReturnType<typeof calcular>, code: string) => {
    const found = result.trialBalance.find((candidate) => candidate.account.code === code)!;
    return [found.openingBalanceDebit, found.openingBalanceCredit, found.debit, found.credit, found.balanceDebit, found.balanceCredit];
  };
  it.each<[string, Parameters<typeof proyecto>[0], Record<string, string[]>]>([
    [
      'an opening in Bancos and Capital and a sale of 1,000 without IVA',
      { manualEntries: [opening], operations: [venta('2026-01-05', '1000', { tasa: '0' })] },
      {
        '102.01': ['100000.00', '0.00', '1000.00', '0.00', '101000.00', '0.00'],
        '301.01': ['0.00', '100000.00', '0.00', '0.00', '0.00', '100000.00'],
        '401.01': ['0.00', '0.00', '0.00', '1000.00', '0.00', '1000.00'],
      },
    ],
    [
      'an opening whose lines on one account are netted, and an advance turned into a debt of the customer',
      {
        manualEntries: [
          apertura([['102.01', '500.00', '0.00'], ['102.01', '0.00', '200.00'], ['105.01', '0.00', '300.00']]),
        ],
        operations: [venta('2026-01-05', '1000', { credito: true })],
      },
      {
        '102.01': ['300.00', '0.00', '0.00', '0.00', '300.00', '0.00'],
        '105.01': ['0.00', '300.00', '1160.00', '0.00', '860.00', '0.00'],
      },
    ],
  ])('writes the trial balance in the Mexican form: %s', (_, parts, expected) => {
    const result = calcular(proyecto(parts));
    for (const [code, figures] of Object.entries(expected)) expect(row(result, code), code).toEqual(figures);
    for (const candidate of result.trialBalance) {
      const [openingDebit, openingCredit, debit, credit, balanceDebit, balanceCredit] = row(result, candidate.account.code).map((text) => new Decimal(text));
      expect(openingDebit.minus(openingCredit).plus(debit).minus(credit).eq(balanceDebit.minus(balanceCredit)), candidate.account.code).toBe(true);
    }
  });

  it('lets contra accounts reduce their section: sales returns, accumulated depreciation', () => {
    const result = calcular(
      proyecto({
        manualEntries: [opening],
        operations: [venta('2026-01-05', '5000', { id: 's' }), devolucionVenta('2026-01-06', '1000', 's')],
        assets: [activo({ cost: '6000', residual: '0', usefulLifeMonths: 60 })],
      }),
    );
    expect(result.incomeStatement).toEqual({ revenue: '4000.00', costOfSales: '0.00', expenses: '100.00', profit: '3900.00' });
    // Bank 100000 + 5800 − 1160 = 104640, less 100.00 accumulated depreciation; IVA collected 800 − 160.
    expect(result.balanceSheet).toEqual({ assets: '104540.00', liabilities: '640.00', equity: '100000.00', profit: '3900.00', difference: '0.00' });
  });

  it('reports an account holding a balance against its nature, as a warning only', () => {
    const advance = asiento('2026-01-05', [['102.01', '500', '0'], ['105.01', '0', '500']], { concepto: 'Anticipo' });
    const result = calcular(proyecto({ manualEntries: [opening, advance], bankTransactions: [movimiento('2026-01-05', '500')] }));
    const contrary = result.issues.find((issue) => issue.code === 'CONTRARY_BALANCE');
    expect(contrary).toMatchObject({ severity: 'warning', detail: '105.01 Clientes nacionales' });
  });

  it('reports a balance-sheet difference left by amounts finer than a cent', () => {
    // Each half-cent rounds up in its own account: assets 0.02 against capital 0.01.
    const fine = asiento('2026-01-05', [['101.01', '0.005', '0'], ['105.01', '0.005', '0'], ['301.01', '0', '0.01']]);
    const result = calcular(proyecto({ manualEntries: [fine] }));
    expect(detalle(result, 'BALANCE_DIFFERENCE')).toBe('0.01');
  });
});

describe('bank reconciliation', () => {
  const expense = gasto('2026-01-10', '100', { id: 'g' });
  const reconcile = (operations: Operation[], movements: BankTransaction[]) =>
    calcular(proyecto({ manualEntries: [opening], operations, bankTransactions: movements }));

  it('asks for the statement when the bank moved and none was imported', () => {
    const result = reconcile([expense], []);
    expect(result.bankReconciliation).toEqual({ ledgerBalance: '99884.00', statementBalance: '100000.00', difference: '-116.00', unmatchedCount: 0 });
    expect(codigos(result)).toEqual(['BANK_STATEMENT']);
  });

  it('reconciles a matched movement of the same amount without any observation', () => {
    const result = reconcile([expense], [movimiento('2026-01-10', '-116', 'g')]);
    expect(result.bankReconciliation).toEqual({ ledgerBalance: '99884.00', statementBalance: '99884.00', difference: '0.00', unmatchedCount: 0 });
    expect(result.issues).toEqual([]);
  });

  it('shows a match to an operation with no bank line as an entry amount of 0.00', () => {
    const cash = gasto('2026-01-10', '100', { id: 'g', efectivo: true });
    const result = reconcile([cash], [movimiento('2026-01-10', '-116', 'g')]);
    const bankIssues = result.issues.filter((issue) => issue.code.startsWith('BANK_'));
    expect(bankIssues.map((issue) => [issue.code, issue.operationId, issue.detail])).toEqual([
      ['BANK_DIFFERENCE', undefined, 'Mayor 100000.00, extracto calculado 99884.00.'],
      ['BANK_MATCH_MISMATCH', 'g', 'Movimiento relacionado -116.00, asiento 0.00.'],
    ]);
  });

  it('adds the movements matched to one operation before comparing them', () => {
    const result = reconcile([expense], [movimiento('2026-01-10', '-100', 'g'), movimiento('2026-01-11', '-16', 'g')]);
    expect(result.issues).toEqual([]);
  });

  it('counts movements not matched to a posted operation', () => {
    const pending = gasto('2026-01-12', '100', { id: 'pending', confirmada: false });
    const result = reconcile([expense, pending], [
      movimiento('2026-01-10', '-116', 'g'),
      movimiento('2026-01-12', '-116', 'pending'),
      movimiento('2026-01-15', '-50'),
    ]);
    expect(result.bankReconciliation.unmatchedCount).toBe(2);
    expect(detalle(result, 'BANK_UNMATCHED')).toBe('2 movimientos requieren relación con sus operaciones.');
  });

  it('ignores movements of other months entirely', () => {
    const result = reconcile([expense], [movimiento('2026-01-10', '-116', 'g'), movimiento('2026-02-01', '-999')]);
    expect(result.bankReconciliation).toMatchObject({ statementBalance: '99884.00', unmatchedCount: 0 });
    expect(result.issues).toEqual([]);
  });

  it('keeps a movement whose amount is not a number out of the balance, but still counts it', () => {
    const result = reconcile([expense], [movimiento('2026-01-10', '-116', 'g'), movimiento('2026-01-11', 'diez')]);
    expect(result.bankReconciliation).toMatchObject({ statementBalance: '99884.00', unmatchedCount: 1 });
  });
});

describe('fixed-asset charges', () => {
  const charges = (period: string, asset = activo({ id: 'pc', name: 'Laptop' })) =>
    calcular(
      proyecto({
        period,
        assets: [asset],
        manualEntries: [apertura([['101.01', '1.00', '0.00'], ['301.01', '0.00', '1.00']], { fecha: `${period}-01` })],
      }),
    );

  it.each([
    ['2025-12', null],
    ['2026-01', '333.33'],
    ['2026-02', '333.33'],
    ['2026-03', '333.34'],
    ['2026-04', null],
  ])('charges a three-month asset started mid-January in %s: %s', (period, charge) => {
    const result = charges(period);
    const entry = result.entries.find((candidate) => candidate.operationId !== undefined);
    if (charge === null) {
      expect(entry).toBeUndefined();
      return;
    }
    expect(entry).toEqual({
      id: `op:asset:pc:${period}`,
      operationId: `asset:pc:${period}`,
      date: `${period}-01`,
      concept: 'Depreciación: Laptop',
      kind: 'adjustment',
      sourceIds: [],
      lines: [
        { id: `asset:pc:${period}:0`, accountCode: '603.01', debit: charge, credit: '0.00' },
        { id: `asset:pc:${period}:1`, accountCode: '159.01', debit: '0.00', credit: charge },
      ],
    });
    expect(detalle(result, 'ASSET_POLICY')).toBe(`Laptop: línea recta por mes completo desde el mes de inicio; cargo contable ${charge}.`);
  });

  it('amortizes an intangible into 179.01, with 603.01 when no expense account is given', () => {
    const result = charges('2026-01', activo({ id: 'sw', name: 'Licencia', type: 'amortization', expenseAccountCode: '' }));
    expect(result.entries[1].concept).toBe('Amortización: Licencia');
    expect(result.entries[1].lines.map((line) => line.accountCode)).toEqual(['603.01', '179.01']);
  });

  it('charges nothing, and says so, when cost equals residual value', () => {
    const result = charges('2026-01', activo({ id: 'x', name: 'Terreno', cost: '500', residual: '500' }));
    expect(result.issues.map((issue) => [issue.code, issue.detail])).toEqual([
      ['ENTRY_LINES', 'Depreciación: Terreno'],
      ['ASSET_POLICY', 'Terreno: línea recta por mes completo desde el mes de inicio; cargo contable 0.00.'],
    ]);
  });

  it.each([
    ['a start date that does not exist', { startDate: '2026-02-30' }],
    ['a cost below its residual value', { cost: '100', residual: '200' }],
    ['a fractional life', { usefulLifeMonths: 2.5 }],
    ['no life', { usefulLifeMonths: 0 }],
    ['a cost with a thousands separator', { cost: '1,000' }],
  ])('refuses an asset with %s', (_name, fields) => {
    const result = charges('2026-01', activo({ name: 'Mal', ...fields }));
    expect(result.issues[0]).toMatchObject({ code: 'ASSET_INPUT', detail: 'Mal', severity: 'error' });
    expect(codigos(result)).not.toContain('ASSET_POLICY');
  });
});

describe('fixed-asset charges on a depreciable amount smaller than its rounding', () => {
  it('never charges more than the amount in total, nor a negative month', () => {
    // 0.10 over 15 months rounds to 0.01 a month, which would add up to 0.15.
    const asset = activo({ id: 'tiny', name: 'Accesorio', cost: '0.10', residual: '0', usefulLifeMonths: 15, startDate: '2026-01-01' });
    const charged = Array.from({ length: 15 }, (_, k) => {
      const period = `${2026 + Math.floor(k / 12)}-${String((k % 12) + 1).padStart(2, '0')}`;
      const result = calcular(proyecto({ period, assets: [asset] }));
      return result.issues.find((issue) => issue.code === 'ASSET_POLICY')?.detail.match(/cargo contable (.*)\.$/)?.[1];
    });
    expect(charged).toEqual([...Array(10).fill('0.01'), ...Array(5).fill('0.00')]);
  });
});
