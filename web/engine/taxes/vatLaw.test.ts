import { describe, expect, it } from 'vitest';
import {
  ACUMULADOS_CONFIRMADOS,
  apertura,
  calcular,
  cobro,
  compra,
  devolucionCompra,
  devolucionVenta,
  gasto,
  lineas,
  pago,
  proyecto,
  venta,
  type Opciones,
} from '../testing/fixtures';
import { validateProject } from '../validate';
import type { Mode, Operation, Project } from '../types';
import { TAX_NOTES } from './taxNotes';

// The IVA paper against the Ley del IVA, one article at a time, through the whole engine.
// Every expected figure is worked out by hand in the test's name or comment.

function month(operations: Operation[], mode: Mode = 'individual'): Project {
  return proyecto(
    {
      manualEntries: [apertura([['101.01', '50000.00', '0.00'], ['102.01', '50000.00', '0.00'], ['301.01', '0.00', '100000.00']])],
      operations,
      taxConfig: ACUMULADOS_CONFIRMADOS,
    },
    mode,
  );
}

const balance = (project: Project, code: string) => {
  const row = calcular(project).trialBalance.find((candidate) => candidate.account.code === code)!;
  return [row.balanceDebit, row.balanceCredit];
};

describe('LIVA art. 5-I: only the IVA of deductible expenses is creditable', () => {
  const cashExpense = (o: Opciones) => gasto('2026-01-10', '1000', { id: 'g', efectivo: true, ...o });

  it('a cash expense of 1,000 at 16 % not deductible: IVA paid 0.00, not creditable 160.00 (1,000 × 0.16), charged to the expense', () => {
    const project = month([cashExpense({ deducible: false })]);
    const result = calcular(project);
    expect(result.taxes).toMatchObject({ vatPaid: '0.00', vatNotCreditable: '160.00', vatDue: '0.00' });
    expect(lineas(result, 'g')).toEqual([
      ['601.01', '1000.00', '0.00'],
      ['601.01', '160.00', '0.00'],
      ['101.01', '0.00', '1160.00'],
    ]);
    // The expense costs the whole 1,160.00; nothing waits in creditable IVA.
    expect(result.incomeStatement.expenses).toBe('1160.00');
    expect(balance(project, '118.01')).toEqual(['0.00', '0.00']);
    expect(result.taxes.status).toBe('draft');
  });

  it('the same expense confirmed deductible credits its 160.00', () => {
    const result = calcular(month([cashExpense({ deducible: true })]));
    expect(result.taxes.vatPaid).toBe('160.00');
    expect(result.taxes).not.toHaveProperty('vatNotCreditable');
    expect(lineas(result, 'g')?.[1]).toEqual(['118.01', '160.00', '0.00']);
  });

  it('an undecided expense keeps its 160.00 out of the credit and asks about deductibility', () => {
    const result = calcular(month([cashExpense({})]));
    expect(result.taxes).toMatchObject({ vatPaid: '0.00', status: 'incomplete' });
    expect(result.taxes).not.toHaveProperty('vatNotCreditable');
    expect(result.taxes.notes.filter((note) => note === TAX_NOTES.DEDUCTIBILITY)).toHaveLength(1);
    // Its IVA stays in 118.01 until the user decides.
    expect(lineas(result, 'g')?.[1]).toEqual(['118.01', '160.00', '0.00']);
  });

  it('an expense on account paid by a payment not deductible: the 80.00 of IVA (500 × 0.16) goes to its own account', () => {
    const result = calcular(
      month([
        gasto('2026-01-05', '500', { id: 'g', credito: true, cuenta: '602.01', deducible: false }),
        pago('2026-01-20', '500', 'g', { id: 'p', deducible: false }),
      ]),
    );
    expect(lineas(result, 'p')).toEqual([
      ['201.01', '580.00', '0.00'],
      ['102.01', '0.00', '580.00'],
      ['602.01', '80.00', '0.00'],
      ['119.01', '0.00', '80.00'],
    ]);
    expect(result.taxes).toMatchObject({ vatPaid: '0.00', vatNotCreditable: '80.00' });
  });

  it('a merchandise purchase not deductible and its refunded return: 160.00 − 32.00 = 128.00 not creditable, in 601.01', () => {
    const result = calcular(
      month(
        [
          compra('2026-01-05', '1000', { id: 'c', deducible: false }),
          devolucionCompra('2026-01-12', '200', 'c', { id: 'd', deducible: false }),
        ],
        'business',
      ),
    );
    expect(lineas(result, 'c')).toEqual([
      ['115.01', '1000.00', '0.00'],
      ['601.01', '160.00', '0.00'],
      ['102.01', '0.00', '1160.00'],
    ]);
    expect(lineas(result, 'd')).toEqual([
      ['102.01', '232.00', '0.00'],
      ['115.01', '0.00', '200.00'],
      ['601.01', '0.00', '32.00'],
    ]);
    expect(result.taxes).toMatchObject({ vatPaid: '0.00', vatNotCreditable: '128.00' });
  });
});

describe('LIVA art. 1-B: the collection or payment that completes an invoice carries the rest of its IVA', () => {
  it('a sale of 100.05 (IVA 16.01) collected as 50.02 + 50.03: IVA 8.00 + 8.01 = 16.01, nothing left pending', () => {
    const project = month([
      venta('2026-01-05', '100.05', { id: 'v', credito: true }),
      cobro('2026-01-10', '50.02', 'v', { id: 'c1' }),
      cobro('2026-01-20', '50.03', 'v', { id: 'c2' }),
    ]);
    const result = calcular(project);
    // 50.02 × 0.16 = 8.0032 → 8.00; the rest, 16.01 − 8.00 = 8.01, rather than 50.03 × 0.16 = 8.0048 → 8.00.
    expect(lineas(result, 'c2')).toEqual([
      ['102.01', '58.04', '0.00'],
      ['105.01', '0.00', '58.04'],
      ['209.01', '8.01', '0.00'],
      ['208.01', '0.00', '8.01'],
    ]);
    expect(result.taxes.vatCollected).toBe('16.01');
    expect(balance(project, '209.01')).toEqual(['0.00', '0.00']);
    expect(balance(project, '105.01')).toEqual(['0.00', '0.00']);
  });

  it('a deductible expense of 100.05 paid as 50.02 + 50.03: IVA paid 8.00 + 8.01 = 16.01', () => {
    const project = month([
      gasto('2026-01-05', '100.05', { id: 'g', credito: true, deducible: true }),
      pago('2026-01-10', '50.02', 'g', { id: 'p1', deducible: true }),
      pago('2026-01-20', '50.03', 'g', { id: 'p2', deducible: true }),
    ]);
    const result = calcular(project);
    expect(lineas(result, 'p2')?.slice(2)).toEqual([
      ['118.01', '8.01', '0.00'],
      ['119.01', '0.00', '8.01'],
    ]);
    expect(result.taxes.vatPaid).toBe('16.01');
    expect(balance(project, '119.01')).toEqual(['0.00', '0.00']);
    expect(balance(project, '201.01')).toEqual(['0.00', '0.00']);
  });

  it('after a credit note of 50.02 (IVA 8.00), the collection of the other 50.03 carries 16.01 − 8.00 = 8.01', () => {
    const project = month([
      venta('2026-01-05', '100.05', { id: 'v', credito: true }),
      devolucionVenta('2026-01-08', '50.02', 'v', { id: 'n', credito: true }),
      cobro('2026-01-20', '50.03', 'v', { id: 'c' }),
    ]);
    expect(calcular(project).taxes.vatCollected).toBe('8.01');
    expect(balance(project, '209.01')).toEqual(['0.00', '0.00']);
  });

  it('a partial collection that does not complete the invoice keeps its own rounding: 50.03 × 0.16 = 8.00', () => {
    const result = calcular(month([venta('2026-01-05', '100.05', { id: 'v', credito: true }), cobro('2026-01-20', '50.03', 'v', { id: 'c' })]));
    expect(result.taxes.vatCollected).toBe('8.00');
  });

  it('five collections of 0.04 of a sale of 0.20 (IVA 0.03): four carry 0.01 each, the fifth gives back 0.01', () => {
    const collections = ['a', 'b', 'c', 'd', 'e'].map((id, day) => cobro(`2026-01-1${day}`, '0.04', 'v', { id }));
    const project = month([venta('2026-01-05', '0.20', { id: 'v', credito: true }), ...collections]);
    const result = calcular(project);
    expect(lineas(result, 'e')).toEqual([
      ['102.01', '0.03', '0.00'],
      ['105.01', '0.00', '0.03'],
      ['209.01', '0.00', '0.01'],
      ['208.01', '0.01', '0.00'],
    ]);
    expect(result.taxes.vatCollected).toBe('0.03');
    expect(balance(project, '209.01')).toEqual(['0.00', '0.00']);
  });
});

describe('LIVA art. 5-V: a month with exempt income credits only the share of its taxable acts', () => {
  const expense = gasto('2026-01-10', '1000', { id: 'g', deducible: true });
  const exempt = (op: Operation): Operation => ({ ...op, vatExempt: true });

  it('taxable 3,000 and exempt 1,000: factor 3,000 ÷ 4,000 = 0.7500, credit 160.00 × 0.75 = 120.00, 40.00 not creditable', () => {
    const result = calcular(month([venta('2026-01-05', '3000', { id: 'v' }), exempt(venta('2026-01-06', '1000', { id: 'x', tasa: '0' })), expense]));
    expect(result.taxes).toMatchObject({
      vatCollected: '480.00',
      vatPaid: '120.00',
      vatNotCreditable: '40.00',
      vatDue: '360.00',
      vatProration: { taxableIncome: '3000.00', exemptIncome: '1000.00', factor: '0.7500', creditableBefore: '160.00' },
    });
  });

  it('0 % income is taxable: a 0 % sale of 1,000 beside one of 3,000 at 16 % leaves the whole 160.00 creditable', () => {
    const result = calcular(month([venta('2026-01-05', '3000', { id: 'v' }), venta('2026-01-06', '1000', { id: 'z', tasa: '0' }), expense]));
    expect(result.taxes).toMatchObject({ vatPaid: '160.00', vatDue: '320.00' });
    expect(result.taxes).not.toHaveProperty('vatProration');
  });

  it('counts exempt income when collected: the collection of 2,000 of an exempt credit sale gives 1,000 ÷ 3,000 = 0.3333, credit 53.33', () => {
    const result = calcular(
      month([
        venta('2026-01-05', '1000', { id: 'v' }),
        exempt(venta('2026-01-06', '5000', { id: 'x', tasa: '0', credito: true })),
        cobro('2026-01-15', '2000', 'x', { id: 'c', tasa: '0' }),
        expense,
      ]),
    );
    // 160.00 × 0.3333 = 53.328 → 53.33; 160.00 − 53.33 = 106.67 not creditable.
    expect(result.taxes).toMatchObject({
      vatPaid: '53.33',
      vatNotCreditable: '106.67',
      vatProration: { taxableIncome: '1000.00', exemptIncome: '2000.00', factor: '0.3333' },
    });
  });

  it('an operation marked exempt with a rate of 16 % is not posted', () => {
    const result = calcular(month([exempt(venta('2026-01-05', '1000', { id: 'x' }))]));
    expect(result.issues.map((issue) => issue.code)).toContain('OPERATION_AMOUNT');
    expect(lineas(result, 'x')).toBeUndefined();
  });

  it('a stored record reads the mark as a yes or no, and without it as before', () => {
    const withMark = month([exempt(venta('2026-01-05', '1000', { tasa: '0' }))]);
    expect(validateProject(withMark).operations[0].vatExempt).toBe(true);
    const wrong = { ...withMark, operations: [{ ...withMark.operations[0], vatExempt: 'sí' }] };
    expect(() => validateProject(wrong)).toThrow();
  });
});
