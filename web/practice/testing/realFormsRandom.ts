import fc from 'fast-check';
import { Decimal } from '../../shared/decimal';
import type { AmountForm } from './realFormsBook';
import { A } from './realFormsData';
import { finishFixture, Planter, type RealForm } from './realFormsFixture';
import { checkEntries, FixtureDraft, writeJournal, writeTable, writeTAccounts, type Account, type Entry, type JournalColumn, type JournalStyle, type Line, type TableStyle } from './realFormsWriters';

// Random practices in the real forms, for property tests: random asientos written in one of the
// journal shapes people use (headers, separators, glosas, indented credits, amounts typed as
// text) with a trial balance or T-accounts derived from them and erased, so that every link the
// review writes can be checked against the journal's own totals.

const POOL: Account[] = [
  A.caja,
  A.bancos,
  A.clientes,
  A.inventarios,
  A.ivaAcreditable,
  A.proveedores,
  A.ivaTrasladado,
  A.capital,
  A.ventas,
  A.costo,
  A.gastosVenta,
  A.gastosAdmin,
  A.depreciacion,
  { code: '2199', name: 'Acreedores "diversos" (50% *)' },
];

const COLUMNS: [JournalColumn, string][][] = [
  [['date', 'Fecha'], ['account', 'Cuenta'], ['debit', 'Debe'], ['credit', 'Haber']],
  [['date', 'Fecha'], ['number', 'N° Asiento'], ['code', 'Código'], ['account', 'Nombre de Cuentas'], ['debit', 'Debe (Bs.)'], ['credit', 'Haber (Bs.)']],
  [['date', 'Fecha'], ['account', 'Detalle'], ['indent', ''], ['debit', 'Debe'], ['credit', 'Haber']],
  [['code', 'Cód.'], ['account', 'Cuenta'], ['debit', 'Cargos'], ['credit', 'Abonos']],
  [['number', 'N°'], ['account', 'Detalle'], ['debit', 'Débitos'], ['credit', 'Créditos']],
  [['account', 'CUENTAS'], ['debit', 'Debitos'], ['credit', 'Creditos']],
  [['date', 'Fecha'], ['ref', 'Ref.'], ['account', 'Descripción'], ['debit', 'Cargos'], ['credit', 'Abonos']],
  [['number', 'Póliza'], ['code', 'No. cuenta'], ['account', 'Nombre de la cuenta'], ['concept', 'Concepto'], ['debit', 'Debe MXN'], ['credit', 'Haber MXN']],
  [['date', 'Fecha'], ['ref', 'Folio'], ['account', 'Cuenta'], ['debit', 'Debe (Bs.)'], ['credit', 'Haber (Bs.)']],
  [['number', 'N° Asiento'], ['date', 'Fecha'], ['code', 'Cta.'], ['account', 'Cuenta'], ['debit', 'Cargo'], ['credit', 'Abono']],
];

const BALANCES: Omit<TableStyle, 'sheet'>[] = [
  { kind: 'trialBalance', columns: [['code', 'Código'], ['account', 'Cuenta'], ['movementDebit', 'Suma Debe'], ['movementCredit', 'Suma Haber'], ['balanceDebit', 'Saldo Debe'], ['balanceCredit', 'Saldo Haber']], totals: { label: 'TOTALES' } },
  {
    kind: 'trialBalance',
    columns: [['account', 'Cuenta'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
    groups: { movementDebit: 'Sumas', balanceDebit: 'Saldos' },
    totals: { label: 'Sumas iguales' },
  },
  {
    kind: 'trialBalance',
    columns: [['account', 'Cuenta'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
    groups: { movementDebit: 'Movimientos', balanceDebit: 'Saldos' },
    totals: { label: 'Sumas iguales' },
    balances: 'formula',
  },
  {
    kind: 'trialBalance',
    columns: [['code', 'No. cuenta'], ['account', 'Cuenta'], ['movementDebit', 'Deudor'], ['movementCredit', 'Acreedor'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
    groups: { movementDebit: 'Sumas', balanceDebit: 'Saldos' },
    totals: { label: 'Sumas iguales' },
  },
  { kind: 'trialBalance', columns: [['account', 'Cuenta'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']], groups: { balanceDebit: 'Saldos' }, totals: { label: 'Totales' } },
];

const cents = fc.integer({ min: 1, max: 5_000_000 }).map((n) => new Decimal(n).div(100).toString());

const entry: fc.Arbitrary<Entry> = fc
  .record({
    day: fc.integer({ min: 1, max: 31 }),
    debits: fc.array(fc.record({ account: fc.constantFrom(...POOL), amount: cents }), { minLength: 1, maxLength: 3 }),
    credits: fc.uniqueArray(fc.constantFrom(...POOL), { minLength: 1, maxLength: 2 }),
    fromCredits: fc.boolean(),
  })
  .map(({ day, debits, credits, fromCredits }) => {
    const total = debits.reduce((s, d) => s.plus(d.amount), new Decimal(0));
    const first = credits.length > 1 ? total.div(3).toDecimalPlaces(2, Decimal.ROUND_DOWN) : total;
    const creditLines: Line[] = credits.map((account, i) => ({ account, credit: (i === 0 ? first : total.minus(first)).toString() }));
    const debitLines: Line[] = debits.map((d) => ({ account: d.account, debit: d.amount, fromCredits: fromCredits && debits.length === 1 }));
    return { day, glosa: `La operación del día ${day}`, lines: [...debitLines, ...creditLines.filter((l) => !new Decimal(l.credit!).isZero())] };
  });

export interface RandomPractice {
  journal: JournalStyle;
  summary: { kind: 'table'; style: TableStyle } | { kind: 'tAccounts'; sheet: string } | { kind: 'below'; style: TableStyle };
  entries: Entry[];
}

export const randomPractice: fc.Arbitrary<RandomPractice> = fc
  .record({
    sheet: fc.constantFrom('DIARIO GENERAL', 'Libro Diario', 'Pólizas', 'Asientos', 'Diario', 'Hoja1'),
    columns: fc.constantFrom(...COLUMNS),
    number: fc.constantFrom<'first' | 'every'>('first', 'every'),
    date: fc.option(fc.record({ on: fc.constantFrom<'first' | 'every'>('first', 'every'), form: fc.constantFrom<'serial' | 'dmy' | 'monthDay'>('serial', 'dmy', 'monthDay') }), { nil: undefined }),
    opener: fc.option(fc.constantFrom<'dash' | 'emdash' | 'title'>('dash', 'emdash', 'title'), { nil: undefined }),
    glosa: fc.option(fc.constantFrom<'v/' | 'P/R' | 'para' | 'dash'>('v/', 'P/R', 'para', 'dash'), { nil: undefined }),
    after: fc.constantFrom<NonNullable<JournalStyle['after']>>('none', 'blank', 'sumas', 'sumasBlank'),
    headerPerEntry: fc.boolean(),
    amounts: fc.constantFrom<AmountForm>('number', 'number', 'number', 'latam', 'dollar'),
    summary: fc.constantFrom('table', 'table', 'tAccounts', 'below'),
    balance: fc.constantFrom(...BALANCES),
    tbSheet: fc.constantFrom('Balanza de comprobación', 'Balance de comprobación', 'Balanza', 'Balanza comprobación ajustada'),
    tSheet: fc.constantFrom('Esquemas de mayor', 'Cuentas T', 'Mayor'),
    entries: fc.array(entry, { minLength: 1, maxLength: 7 }),
  })
  .map((r) => {
    const journal: JournalStyle = {
      sheet: r.sheet,
      titles: ['Práctica de contabilidad'],
      columns: r.columns,
      number: r.number,
      date: r.columns.some(([k]) => k === 'date') ? (r.date ?? { on: 'first', form: 'dmy' }) : undefined,
      opener: r.headerPerEntry ? undefined : r.opener,
      glosa: r.glosa ? { form: r.glosa, in: 'account' } : undefined,
      after: r.after,
      headerPerEntry: r.headerPerEntry,
      amounts: r.amounts,
    };
    const style = (sheet: string): TableStyle => ({ ...r.balance, sheet, titles: [sheet] });
    const summary: RandomPractice['summary'] =
      r.summary === 'tAccounts' ? { kind: 'tAccounts', sheet: r.tSheet } : r.summary === 'below' ? { kind: 'below', style: style(r.sheet) } : { kind: 'table', style: style(r.tbSheet) };
    // A debit written as a formula over credits typed as text would add nothing: only with numbers.
    const entries = r.amounts === 'number' ? r.entries : r.entries.map((e) => ({ ...e, lines: e.lines.map((l) => ({ ...l, fromCredits: false })) }));
    return { journal, summary, entries };
  });

/** The practice written out, its trial balance or T-accounts erased, with the truth of every derived figure. */
export function buildRandomPractice({ journal, summary, entries }: RandomPractice): RealForm {
  checkEntries(entries);
  const draft = new FixtureDraft();
  const j = writeJournal(draft, journal, entries);
  // Only the summaries' figures are erased: the journal's own totals stay as the student wrote them.
  const journalFigures = new Set(draft.erasures.map((e) => e.figure));
  if (summary.kind === 'tAccounts') {
    const lines = Math.max(...[...countLines(entries).values()], 1);
    writeTAccounts(draft, { sheet: summary.sheet, perBand: 2, lines, saldo: 'SD/SA' }, entries);
  } else {
    writeTable(draft, summary.kind === 'below' ? { ...summary.style, top: j.next + 2 } : summary.style, entries);
  }
  const kept = draft.erasures.filter((e) => !journalFigures.has(e.figure));
  draft.erasures.splice(0, draft.erasures.length, ...kept);
  return finishFixture('Práctica aleatoria', 'aleatoria', draft, new Planter(draft), entries, false);
}

/** How many movements each account has on each side, at most. */
function countLines(entries: readonly Entry[]): Map<string, number> {
  const counts = new Map<string, { debit: number; credit: number }>();
  for (const e of entries) {
    for (const l of e.lines) {
      const c = counts.get(l.account.name) ?? { debit: 0, credit: 0 };
      if (l.debit !== undefined) c.debit++;
      else c.credit++;
      counts.set(l.account.name, c);
    }
  }
  return new Map([...counts].map(([name, c]) => [name, Math.max(c.debit, c.credit)]));
}
