import { describe, expect, it } from 'vitest';
import { acceptMatches, bestMatches, reasonText, rejectMatch, suggestMatches } from './bankMatching';
import { createFromMovement, baseForTotal, movementDraft } from './bankOperations';
import { Decimal } from '../shared/decimal';
import { apertura, calcular, codigos, cobro, congelar, documento, gasto, proyecto, venta } from './testing/fixtures';
import type { BankTransaction, Operation, Project } from './types';

const mov = (id: string, date: string, amount: string, description = 'SPEI', extra: Partial<BankTransaction> = {}): BankTransaction => ({ id, date, description, amount, ...extra });
const ranked = (project: Project, movementId = 'm') => (suggestMatches(congelar(project)).get(movementId) ?? []).map((s) => [s.operationId, reasonText(s), s.confidence]);

describe('match suggestions', () => {
  const cfdi = documento({ id: 'cfdi', uuid: 'A1B2C3D4-1111-2222-3333-DEADBEEF0042', text: '{"issuer":"FLO920101AB1","recipient":"CDB010101AAA"}' });
  it.each<[string, Operation[], BankTransaction, Array<[string, string]>]>([
    ['same amount, another day', [venta('2026-01-10', '1000', { id: 'v' })], mov('m', '2026-01-12', '1160'), [['v', 'mismo importe, 2 días después']]],
    ['same amount, the day before', [gasto('2026-01-10', '1000', { id: 'g' })], mov('m', '2026-01-09', '-1160'), [['g', 'mismo importe, 1 día antes']]],
    ['the amount without IVA', [venta('2026-01-10', '1000', { id: 'v' })], mov('m', '2026-01-10', '1000'), [['v', 'mismo importe sin IVA, mismo día']]],
    ['at IVA 0 the base is the total, said once', [venta('2026-01-10', '1000', { id: 'v', tasa: '0' })], mov('m', '2026-01-10', '1000'), [['v', 'mismo importe, mismo día']]],
    ['beyond five days no suggestion', [venta('2026-01-10', '1000', { id: 'v' })], mov('m', '2026-01-16', '1160'), []],
    ['the wrong direction is no candidate', [venta('2026-01-10', '1000', { id: 'v' })], mov('m', '2026-01-10', '-1160'), []],
    ['an unconfirmed, on-account or cash operation is no candidate', [venta('2026-01-10', '1000', { confirmada: false }), venta('2026-01-10', '1000', { credito: true }), venta('2026-01-10', '1000', { efectivo: true })], mov('m', '2026-01-10', '1160'), []],
    [
      'the folio in the description, with another amount and date',
      [venta('2026-01-02', '2000', { id: 'v', uuid: 'A-1210' })],
      mov('m', '2026-01-20', '1000', 'SPEI RECIBIDO PAGO FACTURA 1210'),
      [['v', '18 días después, menciona el folio 1210']],
    ],
    [
      'the folio and the amount: the folio-named one first',
      [venta('2026-01-10', '1000', { id: 'otra', uuid: 'A-77' }), venta('2026-01-11', '1000', { id: 'v', uuid: 'A-1210' })],
      mov('m', '2026-01-12', '1160', 'DEP FOLIO 01210'),
      [['v', 'mismo importe, 1 día después, menciona el folio 1210'], ['otra', 'mismo importe, 2 días después']],
    ],
    [
      'two candidates with the same amount: the closer date first',
      [gasto('2026-01-05', '500', { id: 'lejos' }), gasto('2026-01-09', '500', { id: 'cerca' })],
      mov('m', '2026-01-10', '-580'),
      [['cerca', 'mismo importe, 1 día después'], ['lejos', 'mismo importe, 5 días después']],
    ],
    [
      'a UUID fragment and the RFC of the other party',
      [venta('2026-01-08', '300', { id: 'v', fuentes: ['cfdi'] })],
      mov('m', '2026-01-09', '348', 'SPEI FLO920101AB1 REF DEADBEEF0042'),
      [['v', 'mismo importe, 1 día después, menciona el UUID …DEADBEEF0042, menciona el RFC FLO920101AB1']],
    ],
    [
      'the name of the other party',
      [venta('2026-01-08', '300', { id: 'v', descripcion: 'Venta a Ferretería López' })],
      mov('m', '2026-01-08', '348', 'SPEI RECIBIDO FERRETERIA LOPEZ SA'),
      [['v', 'mismo importe, mismo día, menciona «ferreteria lopez»']],
    ],
    [
      'an operation already matched to another movement is left out',
      [venta('2026-01-10', '1000', { id: 'v' })],
      mov('m', '2026-01-10', '1160'),
      [],
    ],
  ])('%s', (name, operations, movement, expected) => {
    const taken = name.startsWith('an operation already matched') ? [mov('otro', '2026-01-10', '1160', 'X', { matchedOperationId: 'v' })] : [];
    const project = proyecto({ operations, bankTransactions: [movement, ...taken], documents: [cfdi] });
    expect(ranked(project).map(([id, reason]) => [id, reason])).toEqual(expected);
  });

  it('gives the surer suggestion the higher confidence', () => {
    const project = proyecto({ operations: [venta('2026-01-10', '1000', { id: 'v', uuid: 'A-1210' }), venta('2026-01-10', '1000', { id: 'w' })], bankTransactions: [mov('m', '2026-01-10', '1160', 'FOLIO 1210')] });
    const [first, second] = ranked(project);
    expect(first[2]).toBeGreaterThan(second[2] as number);
    expect(first[2]).toBeLessThanOrEqual(100);
  });

  it('suggests nothing for a movement already matched, and accepting all gives no operation twice', () => {
    const operations = [venta('2026-01-10', '1000', { id: 'v' })];
    const project = proyecto({ operations, bankTransactions: [mov('a', '2026-01-10', '1160'), mov('b', '2026-01-11', '1160'), mov('c', '2026-01-10', '1160', 'X', { matchedOperationId: 'otra' })] });
    const suggestions = suggestMatches(project);
    expect([...suggestions.keys()]).toEqual(['a', 'b']);
    const accepted = bestMatches(suggestions, 0);
    expect(accepted.map((s) => [s.movementId, s.operationId])).toEqual([['a', 'v']]);
    expect(bestMatches(suggestions, 101)).toEqual([]);
    const matched = acceptMatches(project, accepted);
    expect(matched.bankTransactions.map((m) => m.matchedOperationId)).toEqual(['v', undefined, 'otra']);
    expect(suggestMatches(matched).size).toBe(0);
  });

  it('does not suggest again what the user rejected', () => {
    const project = proyecto({ operations: [venta('2026-01-10', '1000', { id: 'v' }), venta('2026-01-11', '1000', { id: 'w' })], bankTransactions: [mov('m', '2026-01-10', '1160')] });
    expect(ranked(rejectMatch(project, 'm', 'v')).map(([id]) => id)).toEqual(['w']);
  });

  it('never matches anything by itself', () => {
    const project = congelar(proyecto({ operations: [venta('2026-01-10', '1000', { id: 'v' })], bankTransactions: [mov('m', '2026-01-10', '1160')] }));
    suggestMatches(project);
    expect(project.bankTransactions[0].matchedOperationId).toBeUndefined();
  });
});

describe('operations made from a movement', () => {
  const opening = apertura([['102.01', '10000', '0'], ['301.01', '0', '10000']]);

  it.each([
    ['116.00', '100.00'],
    ['10.00', '8.62'],
    ['17.40', '15.00'],
    ['0.04', undefined],
  ])('a total of %s at IVA 0.16 has the base %s', (total, base) => {
    expect(baseForTotal(new Decimal(total), new Decimal('0.16'))?.toFixed(2)).toBe(base);
  });

  it('turns a bank fee into an expense with its IVA on 701.10, matched and reconciled', () => {
    const project = congelar(proyecto({ manualEntries: [opening], bankTransactions: [mov('m', '2026-01-31', '-174.00', 'COMISIÓN MANEJO DE CUENTA', { sourceId: 'estado' })] }));
    const next = createFromMovement(project, 'm', 'bank_fee');
    const fee = next.operations[0];
    expect(fee).toMatchObject({ type: 'expense', date: '2026-01-31', amount: '150.00', vatRate: '0.16', paymentMethod: 'bank', accountCode: '701.10', confirmed: true, sourceIds: ['estado'] });
    expect(next.accounts.find((a) => a.code === '701.10')?.name).toBe('Comisiones bancarias');
    expect(next.bankTransactions[0].matchedOperationId).toBe(fee.id);
    const result = calcular(next);
    expect(result.bankReconciliation).toMatchObject({ difference: '0.00', unmatchedCount: 0 });
    expect(codigos(result).filter((c) => c.startsWith('BANK'))).toEqual([]);
  });

  it('turns interest earned into an entry on 702.04 that reconciles as a match', () => {
    const project = congelar(proyecto({ manualEntries: [opening], bankTransactions: [mov('m', '2026-01-31', '12.34', 'INTERESES GANADOS')] }));
    const next = createFromMovement(project, 'm', 'interest');
    const entry = next.manualEntries[1];
    expect(entry.lines.map((l) => [l.accountCode, l.debit, l.credit])).toEqual([['102.01', '12.34', '0.00'], ['702.04', '0.00', '12.34']]);
    const result = calcular(next);
    expect(result.bankReconciliation).toMatchObject({ ledgerBalance: '10012.34', difference: '0.00', unmatchedCount: 0 });
    expect(codigos(result).filter((c) => c.startsWith('BANK'))).toEqual([]);
    expect(result.incomeStatement.revenue).toBe('12.34');
  });

  it.each([
    ['a fee from a deposit', '100', 'bank_fee', 'Este movimiento es un abono; una comisión o un pago son cargos.'],
    ['interest from a charge', '-100', 'interest', 'Este movimiento es un cargo; los intereses ganados y los cobros son abonos.'],
    ['a fee no base explains', '-0.04', 'bank_fee', 'Ninguna base con IVA de 16 % da exactamente este importe; captura la comisión en «Nuevo movimiento».'],
  ] as const)('refuses %s', (_name, amount, kind, message) => {
    const project = congelar(proyecto({ bankTransactions: [mov('m', '2026-01-31', amount)] }));
    expect(() => createFromMovement(project, 'm', kind)).toThrow(message);
  });

  it('prefills a collection or payment for the movement dialog', () => {
    expect(movementDraft(mov('m', '2026-01-12', '11600', 'SPEI FOLIO 1210'), 'collection')).toEqual({ type: 'collection', date: '2026-01-12', amount: '10000.00', vatRate: '0.16', paymentMethod: 'bank', description: 'SPEI FOLIO 1210' });
    expect(() => movementDraft(mov('m', '2026-01-12', '11600'), 'payment')).toThrow('Este movimiento es un abono');
  });

  it('a collection matched to its movement reconciles', () => {
    const sale = venta('2026-01-05', '10000', { id: 'v', credito: true });
    const collection = cobro('2026-01-12', '10000', 'v', { id: 'c' });
    const project = proyecto({ manualEntries: [opening], operations: [sale, collection], bankTransactions: [mov('m', '2026-01-12', '11600', 'SPEI', { matchedOperationId: 'c' })] });
    expect(calcular(project).bankReconciliation).toMatchObject({ difference: '0.00', unmatchedCount: 0 });
  });
});
