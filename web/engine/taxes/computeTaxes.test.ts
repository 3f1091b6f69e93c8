import { describe, expect, it } from 'vitest';
import type { Issue, JournalEntry, Mode, Operation, OperationType, Project, TaxConfig } from '../types';
import { congelar, proyecto } from '../testing/fixtures';
import { computeTaxes } from './computeTaxes';
import { TAX_NOTES } from './taxNotes';

// Small fixtures in the accountant's terms. Everything handed to computeTaxes is frozen so
// that a mutation of the input fails the test.


const CONFIRMED: TaxConfig = {
  coefficient: '.12',
  previousIsr: '0',
  priorTaxableIncome: '0',
  priorDeductions: '0',
  priorRetentions: '0',
  openingBalancesConfirmed: true,
  finalInventory: '',
  priorPeriodConfirmed: true,
  vatRetentions: '0',
  retentionsConfirmed: true,
};

function project(mode: Mode, config: Partial<TaxConfig> = {}, period = '2026-01', ruleSetId = 'mx-2026-v1'): Project {
  return proyecto({ id: 'p', period, ruleSetId, accounts: [], taxConfig: { ...CONFIRMED, ...config } }, mode);
}

type Options = { credit?: boolean; cash?: boolean; deductible?: boolean | null; date?: string };

let sequence = 0;
function operation(type: OperationType, amount: string, options: Options = {}): Operation {
  sequence += 1;
  const { credit = false, cash = false, deductible = true, date = '2026-01-10' } = options;
  return {
    id: `op-${sequence}`,
    date,
    type,
    description: type,
    amount,
    vatRate: '.16',
    paymentMethod: credit ? 'credit' : cash ? 'cash' : 'bank',
    sourceIds: [],
    confirmed: true,
    ...(deductible === null ? {} : { taxDeductible: deductible }),
  };
}

const sale = (amount: string, options?: Options) => operation('sale', amount, options);
const collection = (amount: string, options?: Options) => operation('collection', amount, options);
const saleReturn = (amount: string, options?: Options) => operation('sale_return', amount, options);
const purchase = (amount: string, options?: Options) => operation('purchase', amount, options);
const expense = (amount: string, options?: Options) => operation('expense', amount, options);
const payment = (amount: string, options?: Options) => operation('payment', amount, options);
const purchaseReturn = (amount: string, options?: Options) => operation('purchase_return', amount, options);
const contribution = (amount: string, options?: Options) => operation('contribution', amount, options);

function entry(kind: JournalEntry['kind'], ...lines: [account: string, debit: string, credit: string][]): JournalEntry {
  return {
    id: `e-${lines.length}-${kind}`,
    date: '2026-01-10',
    concept: 'Prueba',
    kind,
    sourceIds: [],
    lines: lines.map(([accountCode, debit, credit], index) => ({ id: String(index), accountCode, debit, credit })),
  };
}

function issue(code: string, severity: Issue['severity']): Issue {
  return { id: `${code}::`, code, title: code, detail: '', suggestion: '', severity };
}

function taxes(p: Project, entries: JournalEntry[] = [], operations: Operation[] = [], issues: Issue[] = []) {
  return computeTaxes(congelar(p), congelar(entries), congelar(operations), congelar(issues));
}

// A month of a company: cash sale with IVA 2560 collected, a purchase paying 1280 of IVA.
const vatEntries = (): JournalEntry[] => [
  entry('income', ['102.01', '18560.00', '0.00'], ['401.01', '0.00', '16000.00'], ['208.01', '0.00', '2560.00']),
  entry('expense', ['115.01', '8000.00', '0.00'], ['118.01', '1280.00', '0.00'], ['102.01', '0.00', '9280.00']),
];

describe('IVA on a cash basis', () => {
  it('nets collected and paid IVA of the effective accounts, leaving out opening balances and pending IVA', () => {
    const entries = [
      entry('opening', ['118.01', '500.00', '0.00'], ['208.01', '0.00', '700.00'], ['301.01', '0.00', '-200']),
      ...vatEntries(),
      entry('diary', ['105.01', '1160.00', '0.00'], ['209.01', '0.00', '160.00'], ['119.01', '80.00', '0.00']),
      entry('expense', ['402.01', '1000.00', '0.00'], ['208.01', '160.00', '0.00'], ['102.01', '0.00', '1160.00']),
      entry('income', ['102.01', '580.00', '0.00'], ['115.01', '0.00', '500.00'], ['118.01', '0.00', '80.00']),
      entry('adjustment', ['208.01', '0.00', ' 40 '], ['601.01', ' 40 ', '0']),
    ];
    const paper = taxes(project('business'), entries);
    expect([paper.vatCollected, paper.vatPaid, paper.vatDue]).toEqual(['2440.00', '1200.00', '1240.00']);
  });

  it.each([
    ['confirmed withholdings reduce the IVA due', { vatRetentions: '100.50' }, '1179.50'],
    ['a confirmed zero leaves it as it is', { vatRetentions: '0' }, '1280.00'],
    ['unconfirmed withholdings are not subtracted', { vatRetentions: '100', retentionsConfirmed: false }, '1280.00'],
    ['an unreadable amount is not subtracted', { vatRetentions: '1,000' }, '1280.00'],
  ])('%s', (_, config, vatDue) => {
    expect(taxes(project('individual', config), vatEntries()).vatDue).toBe(vatDue);
  });
});

describe('income and deductions of the period', () => {
  it.each<[string, Mode, Operation, string, string]>([
    ['a company accrues a credit sale', 'business', sale('16000', { credit: true }), '16000.00', '0.00'],
    ['a company does not count the collection', 'business', collection('16000'), '0.00', '0.00'],
    ['a company subtracts a return on account', 'business', saleReturn('1000', { credit: true }), '-1000.00', '0.00'],
    ['an individual waits for the collection of a credit sale', 'individual', sale('10000', { credit: true }), '0.00', '0.00'],
    ['an individual counts the collection', 'individual', collection('4000'), '4000.00', '0.00'],
    ['an individual counts a cash sale', 'individual', sale('20000', { cash: true }), '20000.00', '0.00'],
    ['an individual subtracts a refunded return', 'individual', saleReturn('500'), '-500.00', '0.00'],
    ['an individual ignores a return on account', 'individual', saleReturn('500', { credit: true }), '0.00', '0.00'],
    ['a practice counts on a cash basis', 'student', sale('10000', { credit: true }), '0.00', '0.00'],
    ['a paid deductible purchase', 'business', purchase('6000'), '0.00', '6000.00'],
    ['a deductible expense on credit adds nothing', 'individual', expense('3000', { credit: true }), '0.00', '0.00'],
    ['a non-deductible expense adds nothing', 'individual', expense('3000', { deductible: false }), '0.00', '0.00'],
    ['a deductible payment adds its base', 'individual', payment('3000'), '0.00', '3000.00'],
    ['a payment not marked deductible adds nothing', 'individual', payment('3000', { deductible: false }), '0.00', '0.00'],
    ['a refunded purchase return subtracts', 'business', purchaseReturn('400.50'), '0.00', '-400.50'],
    ['a purchase return on account subtracts nothing', 'business', purchaseReturn('400', { credit: true }), '0.00', '0.00'],
    ['a capital contribution is neither', 'individual', contribution('50000'), '0.00', '0.00'],
  ])('%s', (_, mode, op, revenue, deductions) => {
    const paper = taxes(project(mode), [], [op]);
    expect([paper.taxableRevenue, paper.deductions]).toEqual([revenue, deductions]);
  });
});

describe('provisional ISR', () => {
  const professional = () => [sale('20000'), expense('3000')];
  const company = () => [sale('16000', { credit: true }), collection('16000'), purchase('6000'), expense('2000')];

  it.each<[string, Mode, Partial<TaxConfig>, string, Operation[], [string, string]]>([
    ['an individual in January', 'individual', {}, '2026-01', professional(), ['17000.00', '1761.22']],
    ['payments already made never make it negative', 'individual', { previousIsr: '2000' }, '2026-01', professional(), ['17000.00', '0.00']],
    ['withholdings are subtracted', 'individual', { priorRetentions: '61.22' }, '2026-01', professional(), ['17000.00', '1700.00']],
    ['deductions above income give a zero base', 'individual', {}, '2026-01', [sale('1000'), expense('3000')], ['0.00', '0.00']],
    [
      'December accumulates through the annual table',
      'individual',
      { priorTaxableIncome: '190000', priorDeductions: '3000' },
      '2026-12',
      professional(),
      ['204000.00', '21134.61'],
    ],
    ['a company in January', 'business', {}, '2026-01', company(), ['1920.00', '576.00']],
    [
      'a company in March with earlier income and payments',
      'business',
      { priorTaxableIncome: '10000', previousIsr: '300' },
      '2026-03',
      company(),
      ['3120.00', '636.00'],
    ],
    ['a coefficient of one is valid', 'business', { coefficient: '1' }, '2026-01', company(), ['16000.00', '4800.00']],
    ['a company with returns above sales owes nothing', 'business', {}, '2026-01', [saleReturn('500')], ['0.00', '0.00']],
  ])('%s', (_, mode, config, period, operations, [isrBase, isr]) => {
    const paper = taxes(project(mode, config, period), vatEntries(), operations, [issue('OPENING_UNCONFIRMED', 'warning')]);
    expect(paper).toMatchObject({ isrBase, isr, status: 'draft' });
    const method = mode === 'business' ? TAX_NOTES.BUSINESS_METHOD : TAX_NOTES.INDIVIDUAL_METHOD;
    expect(paper.notes).toEqual([TAX_NOTES.PRELIMINARY, method]);
  });

  it('writes the working paper of the individual in full', () => {
    expect(taxes(project('individual'), vatEntries(), professional())).toEqual({
      vatCollected: '2560.00',
      vatPaid: '1280.00',
      vatDue: '1280.00',
      taxableRevenue: '20000.00',
      deductions: '3000.00',
      isrBase: '17000.00',
      isr: '1761.22',
      status: 'draft',
      notes: [
        'Papel de trabajo preliminar. Confirmar acreditamiento, deducibilidad, retenciones, acumulados y ajustes del contribuyente antes de presentar.',
        'PF actividad empresarial/profesional: utilidad fiscal acumulada y tarifa B.VI del Anexo 8 de 2026, menos pagos y retenciones anteriores capturados. No incluye RESICO.',
      ],
    });
  });
});

describe('missing data stop the paper with its note', () => {
  const N = TAX_NOTES;
  const fine = () => [sale('20000'), expense('3000')];
  it.each<[string, Mode, Partial<TaxConfig>, string, string, Operation[], Issue[], string[]]>([
    ['a practice gets IVA figures only', 'student', {}, '2026-01', 'mx-2026-v1', fine(), [], [N.ACADEMIC]],
    ['withholdings not confirmed', 'individual', { retentionsConfirmed: false }, '2026-01', 'mx-2026-v1', fine(), [], [N.VAT_RETENTIONS]],
    ['withholdings confirmed without an amount', 'individual', { vatRetentions: '' }, '2026-01', 'mx-2026-v1', fine(), [], [N.VAT_RETENTIONS]],
    ['an older record without withholding fields', 'individual', { vatRetentions: undefined, retentionsConfirmed: undefined }, '2026-01', 'mx-2026-v1', fine(), [], [N.VAT_RETENTIONS]],
    ['opening not confirmed', 'business', { openingBalancesConfirmed: false }, '2026-01', 'mx-2026-v1', fine(), [], [N.OPENING]],
    ['both, then another year', 'individual', { retentionsConfirmed: false, openingBalancesConfirmed: false }, '2025-12', 'mx-2025-v1', fine(), [], [N.VAT_RETENTIONS, N.OPENING, N.RULE_SET]],
    ['a 2025 period', 'individual', {}, '2025-12', 'mx-2025-v1', fine(), [], [N.RULE_SET]],
    ['a 2026 period under another package', 'business', {}, '2026-01', 'mx-2025-v1', fine(), [], [N.RULE_SET]],
    ['an invalid period', 'individual', {}, '2026-13', 'mx-2026-v1', fine(), [issue('PERIOD', 'error')], [N.RULE_SET]],
    ['earlier income not captured', 'individual', { priorTaxableIncome: '' }, '2026-01', 'mx-2026-v1', fine(), [], [N.PRIOR_AMOUNTS]],
    ['earlier ISR not readable', 'business', { previousIsr: '-5' }, '2026-01', 'mx-2026-v1', fine(), [], [N.PRIOR_AMOUNTS]],
    ['earlier withholdings not captured', 'business', { priorRetentions: '' }, '2026-01', 'mx-2026-v1', fine(), [], [N.PRIOR_AMOUNTS]],
    ['earlier months not confirmed', 'individual', { priorPeriodConfirmed: false }, '2026-03', 'mx-2026-v1', fine(), [], [N.PRIOR_PERIOD]],
    ['an error observation, with no note of its own', 'individual', {}, '2026-01', 'mx-2026-v1', fine(), [issue('OPERATION_INCOMPLETE', 'error')], []],
    ['a payment without deductibility', 'individual', {}, '2026-01', 'mx-2026-v1', [...fine(), payment('100', { deductible: null })], [], [N.DEDUCTIBILITY]],
    ['a purchase return without deductibility', 'business', {}, '2026-01', 'mx-2026-v1', [purchaseReturn('10', { deductible: null })], [], [N.DEDUCTIBILITY]],
    ['a coefficient above one', 'business', { coefficient: '1.5' }, '2026-01', 'mx-2026-v1', fine(), [], [N.COEFFICIENT]],
    ['a coefficient not captured', 'business', { coefficient: '' }, '2026-01', 'mx-2026-v1', fine(), [], [N.COEFFICIENT]],
  ])('%s', (_, mode, config, period, ruleSetId, operations, issues, notes) => {
    const paper = taxes(project(mode, config, period, ruleSetId), vatEntries(), operations, issues);
    expect(paper).toMatchObject({ isrBase: null, isr: null, status: 'incomplete' });
    expect(paper.notes).toEqual([N.PRELIMINARY, ...notes]);
    expect([paper.vatCollected, paper.vatPaid]).toEqual(['2560.00', '1280.00']);
  });

  it('a practice keeps its revenue figures and never subtracts withholdings', () => {
    const paper = taxes(project('student', { vatRetentions: '100' }), vatEntries(), [sale('20000'), expense('3000')]);
    expect(paper).toMatchObject({ vatDue: '1280.00', taxableRevenue: '20000.00', deductions: '3000.00' });
  });

  it('January needs no confirmation of earlier months', () => {
    expect(taxes(project('individual', { priorPeriodConfirmed: false }), [], [sale('100')]).status).toBe('draft');
  });

  it('a non-deductible expense is a decision, not a missing datum', () => {
    expect(taxes(project('individual'), [], [sale('100'), expense('50', { deductible: false })]).status).toBe('draft');
  });
});
