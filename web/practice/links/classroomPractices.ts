import fc from 'fast-check';
import { Decimal } from '../../shared/decimal';
import { columnLetters } from '../formulas/cellAddress';
import type { CellSpec } from '../testing/workbookFixture';

// Practice workbooks laid out the way Mexican accounting courses teach them, written for the
// tests from a list of pólizas: a journal in one of several shapes, and the ledger, trial
// balance or T-accounts (esquemas de mayor) that a student derives from it. Each practice
// comes complete, as the student would finish it, or with the derived amounts erased; the
// figures that were erased are listed with the amount they must come back with.

export interface Account {
  code: string;
  name: string;
  /** Opening balance, debit positive; only trial balances with opening columns show it. */
  opening?: string;
}

export interface Line {
  account: Account;
  debit?: string;
  credit?: string;
}

/** A summary line whose amount is the sum of its sub-accounts, written in the Parcial column below it. */
export interface PartialGroup {
  summary: Account;
  side: 'debit' | 'credit';
  parts: { account: Account; amount: string }[];
}

export interface Poliza {
  day: number;
  concept: string;
  lines: (Line | PartialGroup)[];
}

export type JournalColumn = 'date' | 'number' | 'code' | 'account' | 'concept' | 'partial' | 'debit' | 'credit';

export interface JournalShape {
  /** Columns from A, each with the header the student wrote. */
  columns: [JournalColumn, string][];
  /** Rows written after each póliza. */
  after: 'nothing' | 'totals' | 'totals and blank' | 'blank';
  /** Each póliza opens with its own title and the header repeated. */
  headerPerPoliza?: boolean;
  /** One totals line for the whole journal at its end. */
  grandTotal?: boolean;
  /** The column where totals lines write their label; the account column when absent. */
  totalsIn?: JournalColumn;
  /** The description only on a póliza's first line, as many students write it. */
  conceptOnce?: boolean;
}

export type SummaryColumn = 'code' | 'account' | 'openingDebit' | 'openingCredit' | 'movementDebit' | 'movementCredit' | 'balanceDebit' | 'balanceCredit';

export interface TableShape {
  kind: 'table';
  sheet: string;
  columns: [SummaryColumn, string][];
  /** Labels written in the row above the headers, by column: "Movimientos", "Saldos"… */
  groups?: Partial<Record<SummaryColumn, string>>;
  /** The accounts listed: those the journal moves (the default), or also one with only an opening balance. */
  accounts?: 'journal' | 'with opening only';
}

export interface TAccountShape {
  kind: 'esquemas';
  sheet: string;
}

export type SummaryShape = TableShape | TAccountShape;

export interface Layout {
  name: string;
  journal: JournalShape;
  summaries: SummaryShape[];
  /** A second journal table in other columns, written below row 100 with these pólizas. */
  laterTable?: { shape: JournalShape; pólizas: Poliza[] };
}

type Cells = Record<string, CellSpec>;

const isGroup = (line: Line | PartialGroup): line is PartialGroup => 'parts' in line;

/** Debit and credit totals of every account the pólizas move, sub-accounts by their partial amounts. */
export function journalTotals(pólizas: readonly Poliza[]): Map<string, { account: Account; debit: Decimal; credit: Decimal }> {
  const totals = new Map<string, { account: Account; debit: Decimal; credit: Decimal }>();
  const add = (account: Account, side: 'debit' | 'credit', amount: string) => {
    const entry = totals.get(account.name) ?? { account, debit: new Decimal(0), credit: new Decimal(0) };
    entry[side] = entry[side].plus(amount);
    totals.set(account.name, entry);
  };
  for (const poliza of pólizas) {
    for (const line of poliza.lines) {
      if (isGroup(line)) for (const part of line.parts) add(part.account, line.side, part.amount);
      else {
        if (line.debit !== undefined) add(line.account, 'debit', line.debit);
        if (line.credit !== undefined) add(line.account, 'credit', line.credit);
      }
    }
  }
  return totals;
}

/** Accounts a summary lists: those the journal moves (partial summaries left out), in journal order. */
function movedAccounts(pólizas: readonly Poliza[]): Account[] {
  return [...journalTotals(pólizas).values()].map((t) => t.account);
}

function writeJournal(cells: Cells, shape: JournalShape, pólizas: readonly Poliza[], firstRow: number, polizaNumber: number): number {
  const at = (kind: JournalColumn) => shape.columns.findIndex(([k]) => k === kind) + 1;
  const set = (kind: JournalColumn, row: number, value: CellSpec) => {
    const column = at(kind);
    if (column > 0) cells[`${columnLetters(column)}${row}`] = value;
  };
  const header = (row: number) => shape.columns.forEach(([, text], i) => (cells[`${columnLetters(i + 1)}${row}`] = text));
  const sideLetters = (side: 'debit' | 'credit') => columnLetters(at(side));
  // Formulas carry the result a spreadsheet program would have stored with them.
  const totals = (row: number, from: number, to: number, label: string, sums: Record<'debit' | 'credit', Decimal>) => {
    set(shape.totalsIn ?? 'account', row, label);
    for (const side of ['debit', 'credit'] as const) set(side, row, { f: `SUM(${sideLetters(side)}${from}:${sideLetters(side)}${to})`, v: sums[side].toString() });
  };
  const whole = { debit: new Decimal(0), credit: new Decimal(0) };

  let row = firstRow;
  if (!shape.headerPerPoliza) header(row++);
  const journalStart = row;
  pólizas.forEach((poliza, p) => {
    const number = polizaNumber + p;
    if (shape.headerPerPoliza) {
      cells[`A${row++}`] = `Póliza de diario ${number}`;
      header(row++);
    }
    const first = row;
    const sums = { debit: new Decimal(0), credit: new Decimal(0) };
    const line = (account: Account, concept: boolean) => {
      set('date', row, 46022 + poliza.day);
      set('number', row, number);
      set('code', row, account.code);
      set('account', row, account.name);
      if (concept) set('concept', row, poliza.concept);
    };
    poliza.lines.forEach((entry, i) => {
      const concept = !shape.conceptOnce || i === 0;
      if (isGroup(entry)) {
        line(entry.summary, concept);
        const summaryRow = row++;
        const partial = columnLetters(at('partial'));
        for (const part of entry.parts) {
          line(part.account, false);
          set('partial', row++, part.amount);
        }
        const amount = entry.parts.reduce((sum, part) => sum.plus(part.amount), new Decimal(0));
        sums[entry.side] = sums[entry.side].plus(amount);
        set(entry.side, summaryRow, { f: `SUM(${partial}${summaryRow + 1}:${partial}${row - 1})`, v: amount.toString() });
        return;
      }
      line(entry.account, concept);
      if (entry.debit !== undefined) set('debit', row, entry.debit);
      if (entry.credit !== undefined) set('credit', row, entry.credit);
      sums.debit = sums.debit.plus(entry.debit ?? 0);
      sums.credit = sums.credit.plus(entry.credit ?? 0);
      row++;
    });
    const last = row - 1;
    whole.debit = whole.debit.plus(sums.debit);
    whole.credit = whole.credit.plus(sums.credit);
    if (shape.after === 'totals' || shape.after === 'totals and blank') totals(row++, first, last, 'Sumas iguales', sums);
    if (shape.after === 'blank' || shape.after === 'totals and blank') row++;
  });
  if (shape.grandTotal) {
    // Over the whole journal: the SUM takes the totals lines too, so it adds the lines' columns alone.
    const debit = sideLetters('debit');
    const credit = sideLetters('credit');
    set(shape.totalsIn ?? 'account', row, 'Total');
    const lines = (letters: string) => `SUMIF(${columnLetters(at(shape.totalsIn ?? 'account'))}${journalStart}:${columnLetters(at(shape.totalsIn ?? 'account'))}${row - 1},"<>Sumas iguales",${letters}${journalStart}:${letters}${row - 1})`;
    set('debit', row, { f: lines(debit), v: whole.debit.toString() });
    set('credit', row, { f: lines(credit), v: whole.credit.toString() });
    row++;
  }
  return row;
}

/**
 * The derived figures of a practice by sheet!address: the amount each holds when the practice
 * is complete, and the cell a link must fill to give it back (the figure itself, or for a
 * T-account's total the first cell of its side).
 */
export type Figures = Map<string, { amount: string; filledAt: string }>;

function writeTable(shape: TableShape, pólizas: readonly Poliza[], complete: boolean, figures: Figures): Cells {
  const cells: Cells = { A1: shape.sheet.startsWith('Balanza') ? 'Balanza de comprobación al 31 de enero de 2026' : 'Libro mayor, enero 2026' };
  const headerRow = 4;
  shape.columns.forEach(([kind, text], i) => {
    const letters = columnLetters(i + 1);
    cells[`${letters}${headerRow}`] = text;
    const group = shape.groups?.[kind];
    if (group) cells[`${letters}${headerRow - 1}`] = group;
  });
  const totals = journalTotals(pólizas);
  const accounts = movedAccounts(pólizas);
  if (shape.accounts === 'with opening only') {
    for (const t of openingOnly) if (!accounts.includes(t)) accounts.push(t);
  }
  accounts.forEach((account, i) => {
    const row = headerRow + 1 + i;
    const t = totals.get(account.name);
    const debit = t?.debit ?? new Decimal(0);
    const credit = t?.credit ?? new Decimal(0);
    const opening = new Decimal(account.opening ?? 0);
    const hasOpening = shape.columns.some(([k]) => k === 'openingDebit');
    const net = (hasOpening ? opening : new Decimal(0)).plus(debit).minus(credit);
    const values: Record<SummaryColumn, string> = {
      code: account.code,
      account: account.name,
      openingDebit: Decimal.max(0, opening).toString(),
      openingCredit: Decimal.max(0, opening.neg()).toString(),
      movementDebit: debit.toString(),
      movementCredit: credit.toString(),
      balanceDebit: Decimal.max(0, net).toString(),
      balanceCredit: Decimal.max(0, net.neg()).toString(),
    };
    shape.columns.forEach(([kind], c) => {
      const address = `${columnLetters(c + 1)}${row}`;
      const derived = kind.startsWith('movement') || kind.startsWith('balance');
      if (derived) figures.set(`${shape.sheet}!${address}`, { amount: values[kind], filledAt: `${shape.sheet}!${address}` });
      if (!derived || complete) cells[address] = values[kind];
    });
  });
  const totalsRow = headerRow + 1 + accounts.length;
  const accountColumn = shape.columns.findIndex(([k]) => k === 'account') + 1;
  cells[`${columnLetters(accountColumn)}${totalsRow}`] = 'Sumas iguales';
  shape.columns.forEach(([kind], c) => {
    if (kind === 'code' || kind === 'account') return;
    const letters = columnLetters(c + 1);
    cells[`${letters}${totalsRow}`] = `=SUM(${letters}${headerRow + 1}:${letters}${totalsRow - 1})`;
  });
  return cells;
}

/** T-accounts two to a band: title, five rows of movements, then the SUM of each side. */
function writeTAccounts(shape: TAccountShape, pólizas: readonly Poliza[], complete: boolean, figures: Figures): Cells {
  const cells: Cells = { A1: 'Esquemas de mayor' };
  const totals = journalTotals(pólizas);
  movedAccounts(pólizas).forEach((account, i) => {
    const left = 1 + (i % 2) * 3;
    const top = 3 + Math.floor(i / 2) * 9;
    const [debitColumn, creditColumn] = [columnLetters(left), columnLetters(left + 1)];
    cells[`${debitColumn}${top}`] = account.name;
    const sumRow = top + 6;
    cells[`${debitColumn}${sumRow}`] = `=SUM(${debitColumn}${top + 1}:${debitColumn}${top + 5})`;
    cells[`${creditColumn}${sumRow}`] = `=SUM(${creditColumn}${top + 1}:${creditColumn}${top + 5})`;
    const t = totals.get(account.name)!;
    figures.set(`${shape.sheet}!${debitColumn}${sumRow}`, { amount: t.debit.toString(), filledAt: `${shape.sheet}!${debitColumn}${top + 1}` });
    figures.set(`${shape.sheet}!${creditColumn}${sumRow}`, { amount: t.credit.toString(), filledAt: `${shape.sheet}!${creditColumn}${top + 1}` });
    if (complete) {
      // The student writes each side's total as one movement: the sums stay the same.
      if (!t.debit.isZero()) cells[`${debitColumn}${top + 1}`] = t.debit.toString();
      if (!t.credit.isZero()) cells[`${creditColumn}${top + 1}`] = t.credit.toString();
    }
  });
  return cells;
}

export interface ClassroomPractice {
  sheets: Record<string, Cells>;
  /** The derived figures, by sheet!address, with the amount each must hold. */
  figures: Figures;
}

/** The practice of a layout, complete or with every derived amount erased. */
export function classroomPractice(layout: Layout, pólizas: readonly Poliza[], complete = false): ClassroomPractice {
  const journal: Cells = { A1: 'Libro diario', A2: 'Práctica contable, enero 2026' };
  const next = writeJournal(journal, layout.journal, pólizas, 4, 1);
  const all = [...pólizas];
  if (layout.laterTable) {
    journal[`A${Math.max(next + 1, 104)}`] = 'Continuación';
    writeJournal(journal, layout.laterTable.shape, layout.laterTable.pólizas, Math.max(next + 2, 105), pólizas.length + 1);
    all.push(...layout.laterTable.pólizas);
  }
  const figures: Figures = new Map();
  const sheets: Record<string, Cells> = { Diario: journal };
  for (const summary of layout.summaries) {
    sheets[summary.sheet] = summary.kind === 'table' ? writeTable(summary, all, complete, figures) : writeTAccounts(summary, all, complete, figures);
  }
  return { sheets, figures };
}

// The accounts of the practices, as a first course's chart of accounts names them.
export const ACCOUNTS = {
  caja: { code: '1101', name: 'Caja', opening: '5000' },
  bancos: { code: '1102', name: 'Bancos', opening: '45000' },
  clientes: { code: '1105', name: 'Clientes' },
  almacen: { code: '1115', name: 'Almacén', opening: '20000' },
  ivaAcreditable: { code: '1118', name: 'IVA acreditable' },
  efectivo: { code: '1100', name: 'Efectivo' },
  proveedores: { code: '2101', name: 'Proveedores' },
  ivaTrasladado: { code: '2108', name: 'IVA trasladado' },
  // Opening balances square: 5000 + 45000 + 20000 + 12000 of Mobiliario y equipo = 82000.
  capital: { code: '3101', name: 'Capital social', opening: '-82000' },
  ventas: { code: '4101', name: 'Ventas' },
  costo: { code: '5101', name: 'Costo de ventas' },
  gastosVenta: { code: '5201', name: 'Gastos de venta' },
  gastosAdmin: { code: '5202', name: 'Gastos de administración' },
} satisfies Record<string, Account>;

const A = ACCOUNTS;
/** An account with an opening balance and no movement in the month. */
const openingOnly: Account[] = [{ code: '1210', name: 'Mobiliario y equipo', opening: '12000' }];

/** The month of a small trading company, in six pólizas. */
export const MONTH: Poliza[] = [
  { day: 2, concept: 'Aportación de los socios', lines: [{ account: A.bancos, debit: '50000' }, { account: A.caja, debit: '5000' }, { account: A.capital, credit: '55000' }] },
  {
    day: 5,
    concept: 'Compra de mercancía F-1020',
    lines: [{ account: A.almacen, debit: '10000' }, { account: A.ivaAcreditable, debit: '1600' }, { account: A.bancos, credit: '11600' }],
  },
  {
    day: 9,
    concept: 'Venta a crédito F-A-301',
    lines: [{ account: A.clientes, debit: '23200' }, { account: A.ventas, credit: '20000' }, { account: A.ivaTrasladado, credit: '3200' }],
  },
  { day: 9, concept: 'Costo de la venta F-A-301', lines: [{ account: A.costo, debit: '6000' }, { account: A.almacen, credit: '6000' }] },
  {
    day: 15,
    concept: 'Gastos del mes',
    lines: [{ account: A.gastosAdmin, debit: '1250.5' }, { account: A.gastosVenta, debit: '349.5' }, { account: A.caja, credit: '1600' }],
  },
  {
    day: 28,
    concept: 'Cobro a clientes y compra a crédito',
    lines: [
      { account: A.bancos, debit: '17400' },
      { account: A.clientes, credit: '17400' },
      { account: A.almacen, debit: '4000' },
      { account: A.ivaAcreditable, debit: '640' },
      { account: A.proveedores, credit: '4640' },
    ],
  },
];

/** The same month with the partners' contribution received as cash, split into Bancos and Caja. */
export const MONTH_WITH_PARTIALS: Poliza[] = [
  {
    day: 2,
    concept: 'Aportación de los socios',
    lines: [
      { summary: A.efectivo, side: 'debit', parts: [{ account: A.bancos, amount: '50000' }, { account: A.caja, amount: '5000' }] },
      { account: A.capital, credit: '55000' },
    ],
  },
  ...MONTH.slice(1),
];

const groupsOver = (movement: SummaryColumn, balance: SummaryColumn, movementLabel = 'Movimientos', balanceLabel = 'Saldos') =>
  ({ [movement]: movementLabel, [balance]: balanceLabel }) as Partial<Record<SummaryColumn, string>>;

/** A trial balance with Movimientos over Debe/Haber and Saldos over Deudor/Acreedor. */
export const groupedTrialBalance = (sheet = 'Balanza de comprobación', account = 'Cuenta'): TableShape => ({
  kind: 'table',
  sheet,
  columns: [['account', account], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
  groups: groupsOver('movementDebit', 'balanceDebit'),
});

const fechaCuentaDebeHaber: JournalShape['columns'] = [['date', 'Fecha'], ['account', 'Cuenta'], ['debit', 'Debe'], ['credit', 'Haber']];

/** The layouts of the classroom, each a journal shape and what the student derives from it. */
export const LAYOUTS: (Layout & { pólizas: Poliza[] })[] = [
  {
    name: 'Sumas iguales al pie de cada póliza',
    journal: { columns: fechaCuentaDebeHaber, after: 'totals' },
    summaries: [groupedTrialBalance()],
    pólizas: MONTH,
  },
  {
    name: 'Renglón en blanco y sumas entre pólizas',
    journal: { columns: [['account', 'Cuenta'], ['debit', 'Debe'], ['credit', 'Haber']], after: 'totals and blank', grandTotal: true },
    summaries: [
      {
        kind: 'table',
        sheet: 'Balanza',
        columns: [['account', 'Nombre de la cuenta'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      },
    ],
    pólizas: MONTH,
  },
  {
    name: 'Encabezado repetido en cada póliza',
    journal: { columns: [['date', 'Fecha'], ['account', 'Cuenta'], ['concept', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']], after: 'totals and blank', headerPerPoliza: true, conceptOnce: true },
    summaries: [
      { kind: 'table', sheet: 'Mayor', columns: [['account', 'Cuenta'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']], groups: groupsOver('movementDebit', 'balanceDebit') },
      groupedTrialBalance(),
    ],
    pólizas: MONTH,
  },
  {
    name: 'Fecha, número de póliza y saldos iniciales',
    journal: { columns: [['date', 'Fecha'], ['number', 'Póliza'], ['account', 'Cuenta'], ['debit', 'Cargos'], ['credit', 'Abonos']], after: 'blank', grandTotal: true },
    summaries: [
      {
        kind: 'table',
        sheet: 'Balanza de comprobación',
        columns: [
          ['account', 'Cuenta'],
          ['openingDebit', 'Deudor'],
          ['openingCredit', 'Acreedor'],
          ['movementDebit', 'Debe'],
          ['movementCredit', 'Haber'],
          ['balanceDebit', 'Deudor'],
          ['balanceCredit', 'Acreedor'],
        ],
        groups: { openingDebit: 'Saldo inicial', movementDebit: 'Movimientos', balanceDebit: 'Saldo final' },
        accounts: 'with opening only',
      },
    ],
    pólizas: MONTH,
  },
  {
    name: 'Cuenta y Concepto',
    journal: { columns: [['date', 'Fecha'], ['account', 'Cuenta'], ['concept', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']], after: 'totals' },
    summaries: [groupedTrialBalance()],
    pólizas: MONTH,
  },
  {
    name: 'Código y nombre de la cuenta',
    journal: { columns: [['code', 'Código'], ['account', 'Nombre de la cuenta'], ['debit', 'Debe'], ['credit', 'Haber']], after: 'totals and blank' },
    summaries: [
      {
        kind: 'table',
        sheet: 'Balanza de comprobación',
        columns: [['code', 'Código'], ['account', 'Cuenta'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
        groups: groupsOver('movementDebit', 'balanceDebit'),
      },
    ],
    pólizas: MONTH,
  },
  {
    name: 'Cargos, abonos y parciales',
    journal: { columns: [['account', 'Cuenta'], ['partial', 'Parcial'], ['debit', 'Cargos'], ['credit', 'Abonos']], after: 'totals' },
    summaries: [groupedTrialBalance()],
    pólizas: MONTH_WITH_PARTIALS,
  },
  {
    name: 'Esquemas de mayor y balanza de saldos',
    journal: { columns: fechaCuentaDebeHaber, after: 'totals and blank' },
    summaries: [
      { kind: 'esquemas', sheet: 'Esquemas de mayor' },
      { kind: 'table', sheet: 'Balanza de comprobación', columns: [['account', 'Cuenta'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']], groups: { balanceDebit: 'Saldos' } },
    ],
    pólizas: MONTH,
  },
  {
    name: 'Cuenta con códigos y Concepto con nombres',
    journal: { columns: [['number', 'Póliza'], ['code', 'Cuenta'], ['account', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']], after: 'totals', totalsIn: 'account' },
    summaries: [
      {
        kind: 'table',
        sheet: 'Balanza de comprobación',
        columns: [['code', 'Cuenta'], ['account', 'Concepto'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
        groups: groupsOver('movementDebit', 'balanceDebit'),
      },
    ],
    pólizas: MONTH,
  },
  {
    name: 'Segunda tabla en otras columnas después de la fila 100',
    journal: { columns: fechaCuentaDebeHaber, after: 'totals' },
    summaries: [groupedTrialBalance()],
    pólizas: MONTH.slice(0, 4),
    laterTable: {
      shape: { columns: [['date', 'Fecha'], ['concept', 'Concepto'], ['account', 'Cuenta'], ['debit', 'Cargo'], ['credit', 'Abono']], after: 'totals', conceptOnce: true },
      pólizas: MONTH.slice(4),
    },
  },
];

// Random practices in the same shapes, for property tests.

const JOURNAL_COLUMNS: JournalShape['columns'][] = [
  fechaCuentaDebeHaber,
  [['account', 'Cuenta'], ['debit', 'Cargos'], ['credit', 'Abonos']],
  [['date', 'Fecha'], ['account', 'Cuenta'], ['concept', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']],
  [['code', 'Código'], ['account', 'Nombre de la cuenta'], ['debit', 'Debe'], ['credit', 'Haber']],
  [['account', 'Cuenta'], ['partial', 'Parcial'], ['debit', 'Cargos'], ['credit', 'Abonos']],
  [['number', 'Póliza'], ['code', 'Cuenta'], ['account', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']],
  [['date', 'Fecha'], ['number', 'Póliza'], ['account', 'Cuenta'], ['debit', 'Cargos'], ['credit', 'Abonos']],
];

const POOL: Account[] = [
  ...Object.values(ACCOUNTS).filter((a) => a !== ACCOUNTS.efectivo),
  { code: '2199', name: 'Acreedores "diversos" (50% *)' },
];

const cents = fc.integer({ min: 1, max: 10_000_000 }).map((n) => new Decimal(n).div(100).toString());

const randomPoliza = (withPartials: boolean): fc.Arbitrary<Poliza> =>
  fc
    .record({
      day: fc.integer({ min: 1, max: 31 }),
      debits: fc.array(fc.record({ account: fc.constantFrom(...POOL), amount: cents }), { minLength: 1, maxLength: 4 }),
      credits: fc.array(fc.constantFrom(...POOL), { minLength: 1, maxLength: 2 }),
      asPartials: fc.boolean(),
    })
    .map(({ day, debits, credits, asPartials }) => {
      const total = debits.reduce((sum, d) => sum.plus(d.amount), new Decimal(0));
      // The first credit takes a share when there are two, the last one the rest, to the cent.
      const first = credits.length > 1 ? total.div(3).toDecimalPlaces(2, Decimal.ROUND_DOWN) : total;
      const creditLines: Line[] = credits.map((account, i) => ({ account, credit: (i === 0 ? first : total.minus(first)).toString() }));
      const lines: (Line | PartialGroup)[] =
        withPartials && asPartials
          ? [{ summary: ACCOUNTS.efectivo, side: 'debit', parts: debits.map((d) => ({ account: d.account, amount: d.amount })) }]
          : debits.map((d) => ({ account: d.account, debit: d.amount }));
      return { day, concept: `Operación del día ${day}`, lines: [...lines, ...creditLines.filter((l) => !new Decimal(l.credit!).isZero())] };
    });

/** A journal in one of the classroom shapes, with random pólizas, and its trial balance erased. */
export const randomClassroomPractice: fc.Arbitrary<{ layout: Layout; pólizas: Poliza[] }> = fc
  .record({
    columns: fc.constantFrom(...JOURNAL_COLUMNS),
    after: fc.constantFrom<JournalShape['after']>('nothing', 'totals', 'totals and blank', 'blank'),
    headerPerPoliza: fc.boolean(),
    grandTotal: fc.boolean(),
    conceptOnce: fc.boolean(),
    seed: fc.array(fc.constant(null), { minLength: 1, maxLength: 7 }),
  })
  .chain((shape) =>
    fc.array(randomPoliza(shape.columns.some(([k]) => k === 'partial')), { minLength: shape.seed.length, maxLength: shape.seed.length }).map((pólizas) => {
      const code = shape.columns.find(([k]) => k === 'code');
      const account = shape.columns.find(([k]) => k === 'account')!;
      const balance = groupedTrialBalance('Balanza de comprobación', code ? account[1] : 'Cuenta');
      if (code) balance.columns.unshift(['code', code[1]]);
      const journal: JournalShape = { columns: shape.columns, after: shape.after, headerPerPoliza: shape.headerPerPoliza, grandTotal: shape.grandTotal, conceptOnce: shape.conceptOnce };
      return { layout: { name: 'Diario aleatorio', journal, summaries: [balance] }, pólizas };
    }),
  );
