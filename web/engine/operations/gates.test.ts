import { describe, expect, it } from 'vitest';
import { apertura, calcular, compra, gasto, proyecto, venta, type Opciones } from '../testing/fixtures';
import type { Operation } from '../types';

const opening = apertura([
  ['102.01', '1000.00', '0.00'],
  ['301.01', '0.00', '1000.00'],
]);

function raised(operations: Operation[]) {
  const result = calcular(proyecto({ manualEntries: [opening], operations }));
  return {
    posted: result.entries.flatMap((entry) => (entry.operationId ? [entry.operationId] : [])),
    issues: result.issues
      .filter((issue) => !issue.code.startsWith('BANK_'))
      .map((issue) => [issue.code, issue.severity, issue.operationId, issue.detail]),
  };
}

const g = (o: Opciones & { fecha?: string; base?: string }) => gasto(o.fecha ?? '2026-01-10', o.base ?? '100', { id: 'g', descripcion: 'Papelería', ...o });

describe('operation gates', () => {
  it.each<[string, Operation, unknown[]]>([
    ['unconfirmed', g({ confirmada: false }), ['OPERATION_PENDING', 'warning', 'g', 'Papelería']],
    ['dated in another month', g({ fecha: '2026-02-01' }), ['OPERATION_PERIOD', 'error', 'g', 'Papelería: 2026-02-01']],
    ['dated on a day that does not exist', g({ fecha: '2026-01-32' }), ['OPERATION_PERIOD', 'error', 'g', 'Papelería: 2026-01-32']],
    ['amount zero', g({ base: '0.00' }), ['OPERATION_AMOUNT', 'error', 'g', 'Papelería']],
    ['amount negative', g({ base: '-100' }), ['OPERATION_AMOUNT', 'error', 'g', 'Papelería']],
    ['amount with thousands separator', g({ base: '1,000' }), ['OPERATION_AMOUNT', 'error', 'g', 'Papelería']],
    ['rate above one', g({ tasa: '16' }), ['OPERATION_AMOUNT', 'error', 'g', 'Papelería']],
    ['rate that is not a number', g({ tasa: 'dieciséis' }), ['OPERATION_AMOUNT', 'error', 'g', 'Papelería']],
    ['product without quantity', g({ producto: 'OMEGA' }), ['PRODUCT_QUANTITY', 'error', 'g', 'Papelería']],
    ['quantity without product', g({ producto: '', cantidad: '5' }), ['PRODUCT_QUANTITY', 'error', 'g', 'Papelería']],
    ['quantity zero', g({ producto: 'OMEGA', cantidad: '0' }), ['QUANTITY', 'error', 'g', '0']],
    ['quantity negative', g({ producto: 'OMEGA', cantidad: '-2' }), ['QUANTITY', 'error', 'g', '-2']],
    [
      'reference-only document without a confirmed outstanding base',
      g({ fecha: '2025-12-10', soloReferencia: true, credito: true }),
      ['REFERENCE_OPENING', 'error', 'g', 'Papelería'],
    ],
    [
      'reference-only document of this month',
      g({ soloReferencia: true, credito: true, saldoInicial: '100' }),
      ['REFERENCE_OPENING', 'error', 'g', 'Papelería'],
    ],
    [
      'reference-only document owing more than its amount',
      g({ fecha: '2025-12-10', soloReferencia: true, credito: true, saldoInicial: '100.01' }),
      ['REFERENCE_OPENING', 'error', 'g', 'Papelería'],
    ],
  ])('keeps out an operation %s', (_name, operation, issue) => {
    expect(raised([operation])).toEqual({ posted: [], issues: [issue] });
  });

  it('keeps a valid reference-only document out of the books without an observation', () => {
    const reference = g({ fecha: '2025-12-10', soloReferencia: true, credito: true, saldoInicial: '40' });
    expect(raised([reference])).toEqual({ posted: [], issues: [] });
  });

  it('applies only the first gate that fails', () => {
    const everythingWrong = g({ confirmada: false, fecha: '2025-01-01', base: 'x', producto: 'OMEGA' });
    expect(raised([everythingWrong]).issues).toEqual([['OPERATION_PENDING', 'warning', 'g', 'Papelería']]);
  });

  it('counts an unconfirmed operation against a later one that repeats its id', () => {
    const { posted, issues } = raised([
      gasto('2026-01-05', '100', { id: 'g', descripcion: 'Primero', confirmada: false }),
      gasto('2026-01-06', '100', { id: 'g', descripcion: 'Segundo' }),
    ]);
    expect(posted).toEqual([]);
    expect(issues).toEqual([
      ['OPERATION_PENDING', 'warning', 'g', 'Primero'],
      ['DUPLICATE_OPERATION', 'error', 'g', 'Segundo'],
    ]);
  });

  it('takes repeated ids in date order, so the earlier-dated operation is the one that stands', () => {
    const { posted, issues } = raised([
      gasto('2026-01-20', '100', { id: 'g', descripcion: 'Tarde' }),
      gasto('2026-01-05', '100', { id: 'g', descripcion: 'Temprano' }),
    ]);
    expect(posted).toEqual(['g']);
    expect(issues).toEqual([['DUPLICATE_OPERATION', 'error', 'g', 'Tarde']]);
  });

  it('posts a CFDI once, comparing UUIDs without regard to case', () => {
    const uuid = 'ab12cd34-0000-4000-8000-00000000abcd';
    const { posted, issues } = raised([
      compra('2026-01-15', '100', { id: 'second', uuid: uuid.toUpperCase() }),
      compra('2026-01-03', '100', { id: 'first', uuid }),
      venta('2026-01-16', '100', { id: 'third', uuid }),
    ]);
    expect(posted).toEqual(['first']);
    expect(issues).toEqual([
      ['DUPLICATE_UUID', 'error', 'second', uuid.toUpperCase()],
      ['DUPLICATE_UUID', 'error', 'third', uuid],
    ]);
  });

  it('does not count the UUID of an operation that was refused', () => {
    const uuid = 'AB12CD34-0000-4000-8000-00000000ABCD';
    const { posted } = raised([
      gasto('2026-01-03', '100', { id: 'refused', uuid, cuenta: '115.01' }),
      gasto('2026-01-04', '100', { id: 'posted', uuid }),
    ]);
    expect(posted).toEqual(['posted']);
  });

  it('lets an expense carry a product and quantity without moving inventory', () => {
    const result = calcular(
      proyecto({ manualEntries: [opening], operations: [g({ producto: 'OMEGA', cantidad: '3' })] }),
    );
    expect(result.entries.map((entry) => entry.id)).toEqual(['apertura', 'op:g']);
    expect(result.inventory).toEqual([]);
  });
});
