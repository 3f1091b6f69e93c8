import { Decimal } from '../../shared/decimal';
import { totalsOf, type Account, type Entry } from './realFormsWriters';

// The accounting of the real-forms fixtures: a small trading company's chart of accounts and its
// month of March 2026, with amounts in cents as invoices give them, an opening entry for the
// workbooks that end in a balance sheet, and the closing entries of the month.

export const A = {
  caja: { code: '1101', name: 'Caja', opening: '15000' },
  bancos: { code: '1102', name: 'Bancos', opening: '120000' },
  clientes: { code: '1105', name: 'Clientes', opening: '35000' },
  inventarios: { code: '1115', name: 'Inventarios', opening: '80000' },
  ivaAcreditable: { code: '1118', name: 'IVA acreditable', opening: '0' },
  equipo: { code: '1201', name: 'Equipo de reparto', opening: '90000' },
  depreciacion: { code: '1202', name: 'Depreciación acumulada de equipo de reparto', opening: '-18000' },
  proveedores: { code: '2101', name: 'Proveedores', opening: '-45000' },
  ivaTrasladado: { code: '2108', name: 'IVA trasladado', opening: '0' },
  capital: { code: '3101', name: 'Capital social', opening: '-277000' },
  utilidad: { code: '3105', name: 'Utilidad del ejercicio', opening: '0' },
  ventas: { code: '4101', name: 'Ventas', opening: '0' },
  costo: { code: '5101', name: 'Costo de ventas', opening: '0' },
  gastosVenta: { code: '6101', name: 'Gastos de venta', opening: '0' },
  gastosAdmin: { code: '6201', name: 'Gastos de administración', opening: '0' },
  perdidasGanancias: { code: '3901', name: 'Pérdidas y ganancias', opening: '0' },
  // Sub-accounts, shown as partial amounts under their account.
  proveedorNorte: { code: '2101-01', name: 'Distribuidora del Norte' },
  proveedorFe: { code: '2101-02', name: 'Abarrotes La Fe' },
  sueldosVenta: { code: '6101-01', name: 'Sueldos de vendedores' },
  publicidad: { code: '6101-02', name: 'Publicidad' },
  renta: { code: '6201-01', name: 'Renta de local' },
  papeleria: { code: '6201-02', name: 'Papelería y útiles' },
} satisfies Record<string, Account>;

/** The month, asiento by asiento. */
export const MARZO: Entry[] = [
  {
    day: 2,
    glosa: 'La compra de mercancías a crédito',
    lines: [{ account: A.inventarios, debit: '18415.47' }, { account: A.ivaAcreditable, debit: '2946.48' }, { account: A.proveedores, credit: '21361.95' }],
  },
  {
    day: 5,
    glosa: 'La venta de contado',
    lines: [{ account: A.bancos, debit: '34800' }, { account: A.ventas, credit: '30000' }, { account: A.ivaTrasladado, credit: '4800' }],
  },
  { day: 5, glosa: 'El costo de lo vendido', lines: [{ account: A.costo, debit: '17250' }, { account: A.inventarios, credit: '17250' }] },
  { day: 12, glosa: 'El pago a proveedores', lines: [{ account: A.proveedores, debit: '25000' }, { account: A.bancos, credit: '25000' }] },
  {
    day: 15,
    glosa: 'La venta a crédito',
    lines: [{ account: A.clientes, debit: '20648' }, { account: A.ventas, credit: '17800' }, { account: A.ivaTrasladado, credit: '2848' }],
  },
  { day: 15, glosa: 'El costo de lo vendido', lines: [{ account: A.costo, debit: '10230.5' }, { account: A.inventarios, credit: '10230.5' }] },
  {
    day: 20,
    glosa: 'Los gastos pagados del mes',
    lines: [
      { account: A.gastosVenta, debit: '4250' },
      { account: A.gastosAdmin, debit: '6180.35' },
      { account: A.ivaAcreditable, debit: '1668.86' },
      { account: A.bancos, credit: '12099.21' },
    ],
  },
  { day: 28, glosa: 'El cobro a clientes', lines: [{ account: A.bancos, debit: '30000' }, { account: A.clientes, credit: '30000' }] },
  { day: 31, glosa: 'La depreciación del mes', lines: [{ account: A.gastosVenta, debit: '1500' }, { account: A.depreciacion, credit: '1500' }] },
];

/** The same month with sub-accounts: suppliers and expenses detailed in partial amounts. */
export const MARZO_PARCIALES: Entry[] = MARZO.map((entry, i) => {
  if (i === 0) {
    return {
      ...entry,
      lines: [
        entry.lines[0],
        entry.lines[1],
        { account: A.proveedores, credit: '21361.95', parts: [{ account: A.proveedorNorte, amount: '12000' }, { account: A.proveedorFe, amount: '9361.95' }] },
      ],
    };
  }
  if (i === 6) {
    return {
      ...entry,
      lines: [
        { account: A.gastosVenta, debit: '4250', parts: [{ account: A.sueldosVenta, amount: '3000' }, { account: A.publicidad, amount: '1250' }] },
        { account: A.gastosAdmin, debit: '6180.35', parts: [{ account: A.renta, amount: '5000' }, { account: A.papeleria, amount: '1180.35' }] },
        entry.lines[2],
        entry.lines[3],
      ],
    };
  }
  return entry;
});

/** The same month with the debit of each sale written as a formula over its credits. */
export const MARZO_DEBITO_FORMULA: Entry[] = MARZO.map((entry, i) =>
  i === 1 || i === 4 ? { ...entry, lines: entry.lines.map((line, j) => (j === 0 ? { ...line, fromCredits: true } : line)) } : entry,
);

const OPENING_ACCOUNTS = [A.caja, A.bancos, A.clientes, A.inventarios, A.equipo, A.depreciacion, A.proveedores, A.capital];

/** The opening entry: every opening balance on its side. */
export const APERTURA: Entry = {
  day: 1,
  glosa: 'El asiento de apertura',
  lines: OPENING_ACCOUNTS.map((account) => {
    const opening = new Decimal(account.opening);
    return opening.isNegative() ? { account, credit: opening.neg().toString() } : { account, debit: opening.toString() };
  }),
};

/** Closing entries of income and expense accounts after the given asientos, to the profit of the period. */
export function closingEntries(entries: readonly Entry[]): Entry[] {
  const totals = totalsOf(entries);
  const net = (account: Account) => {
    const t = totals.get(account.name);
    return t ? t.debit.minus(t.credit) : new Decimal(0);
  };
  const sales = net(A.ventas).neg();
  const costs = [A.costo, A.gastosVenta, A.gastosAdmin].map((a) => ({ account: a, amount: net(a) })).filter((c) => !c.amount.isZero());
  const costTotal = costs.reduce((s, c) => s.plus(c.amount), new Decimal(0));
  const profit = sales.minus(costTotal);
  return [
    { day: 31, glosa: 'El cierre de las cuentas de ingresos', closing: true, lines: [{ account: A.ventas, debit: sales.toString() }, { account: A.perdidasGanancias, credit: sales.toString() }] },
    {
      day: 31,
      glosa: 'El cierre de las cuentas de costos y gastos',
      closing: true,
      lines: [{ account: A.perdidasGanancias, debit: costTotal.toString() }, ...costs.map((c) => ({ account: c.account, credit: c.amount.toString() }))],
    },
    {
      day: 31,
      glosa: 'El traspaso de la utilidad del ejercicio',
      closing: true,
      lines: [{ account: A.perdidasGanancias, debit: profit.toString() }, { account: A.utilidad, credit: profit.toString() }],
    },
  ];
}

/** A second, shorter exercise with the same account names, written below the first one. */
export const SEGUNDO_EJERCICIO: Entry[] = [
  { day: 1, glosa: 'La aportación de los socios', lines: [{ account: A.caja, debit: '50000' }, { account: A.capital, credit: '50000' }] },
  { day: 3, glosa: 'La compra de mercancías de contado', lines: [{ account: A.inventarios, debit: '12000' }, { account: A.caja, credit: '12000' }] },
  { day: 9, glosa: 'La venta de contado', lines: [{ account: A.caja, debit: '9000' }, { account: A.ventas, credit: '9000' }] },
  { day: 9, glosa: 'El costo de lo vendido', lines: [{ account: A.costo, debit: '5400' }, { account: A.inventarios, credit: '5400' }] },
];
