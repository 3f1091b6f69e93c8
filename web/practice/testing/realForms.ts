import { A, APERTURA, closingEntries, MARZO, MARZO_DEBITO_FORMULA, MARZO_PARCIALES, SEGUNDO_EJERCICIO } from './realFormsData';
import { finishFixture, Planter, type RealForm } from './realFormsFixture';
import {
  balancesOf,
  checkEntries,
  FixtureDraft,
  writeJournal,
  writeStatement,
  writeTable,
  writeTAccounts,
  type Entry,
  type JournalColumn,
  type StatementLayout,
  type StatementLine,
  type TableStyle,
} from './realFormsWriters';

// Workbooks in the forms students, teachers and accountants of Spanish-speaking countries really
// write (Mexico, Venezuela, Ecuador, Costa Rica, Spain): journals under many headers and
// separators, trial balances and ledgers in their usual layouts, T-accounts, and statements.
// Each comes complete and correct, with planted mistakes, and with its derived figures erased;
// `truth` says what each holds.

/** The month after its opening entry, as courses start a practice. */
const MES = [APERTURA, ...MARZO];
const MES_PARCIALES = [APERTURA, ...MARZO_PARCIALES];
const MES_DEBITO_FORMULA = [APERTURA, ...MARZO_DEBITO_FORMULA];

const sumasSaldos = (
  sheet: string,
  headers: [string, string, string, string],
  groups: [string, string] | undefined,
  extra: Partial<TableStyle> = {},
): TableStyle => ({
  sheet,
  kind: 'trialBalance',
  columns: [
    ['account', 'Cuenta'],
    ['movementDebit', headers[0]],
    ['movementCredit', headers[1]],
    ['balanceDebit', headers[2]],
    ['balanceCredit', headers[3]],
  ],
  groups: groups ? { movementDebit: groups[0], balanceDebit: groups[1] } : undefined,
  totals: { label: 'Sumas iguales' },
  ...extra,
});

const incomeLines = (): StatementLine[] => [
  { label: 'Ingresos', heading: true },
  { label: 'Ventas', account: A.ventas, side: 'credit' },
  { label: 'Costo de ventas', account: A.costo, side: 'debit' },
  { label: 'Utilidad bruta', formula: '{Ventas}-{Costo de ventas}' },
  { label: 'Gastos de operación', heading: true },
  { label: 'Gastos de venta', account: A.gastosVenta, side: 'debit' },
  { label: 'Gastos de administración', account: A.gastosAdmin, side: 'debit' },
  { label: 'Utilidad de operación', formula: '{Utilidad bruta}-{Gastos de venta}-{Gastos de administración}' },
];

const positionLines = (profit: string): StatementLine[] => [
  { label: 'Activo', heading: true },
  { label: 'Caja', account: A.caja, side: 'debit' },
  { label: 'Bancos', account: A.bancos, side: 'debit' },
  { label: 'Clientes', account: A.clientes, side: 'debit' },
  { label: 'Inventarios', account: A.inventarios, side: 'debit' },
  { label: 'IVA acreditable', account: A.ivaAcreditable, side: 'debit' },
  { label: 'Equipo de reparto', account: A.equipo, side: 'debit' },
  { label: 'Depreciación acumulada de equipo de reparto', account: A.depreciacion, side: 'credit', negate: true },
  { label: 'Total activo', formula: 'SUM({Caja}:{Depreciación acumulada de equipo de reparto})' },
  { label: 'Pasivo', heading: true },
  { label: 'Proveedores', account: A.proveedores, side: 'credit' },
  { label: 'IVA trasladado', account: A.ivaTrasladado, side: 'credit' },
  { label: 'Total pasivo', formula: '{Proveedores}+{IVA trasladado}' },
  { label: 'Capital contable', heading: true },
  { label: 'Capital social', account: A.capital, side: 'credit' },
  { label: 'Utilidad del ejercicio', formula: profit },
  { label: 'Total pasivo y capital', formula: '{Total pasivo}+{Capital social}+{Utilidad del ejercicio}' },
];

/** The profit of the period as the balance sheet reads it from the income statement. */
const profitOf = (income: StatementLayout) => `'${income.sheet}'!${income.amounts}${income.rowOf.get('Utilidad de operación')}`;

const SIGN_ERROR = '{Utilidad bruta}+{Gastos de venta}+{Gastos de administración}';

function draftOf(...lists: Entry[][]): FixtureDraft {
  for (const list of lists) checkEntries(list);
  return new FixtureDraft();
}

/** Venezuela: "DIARIO GENERAL" numbered by N° Asiento, a trial balance of Suma/Saldo Debe/Haber. */
function diarioGeneral(): RealForm {
  const entries = MES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'DIARIO GENERAL',
      titles: ['INVERSIONES EL ÁVILA, C.A.', 'LIBRO DIARIO', 'Marzo 2026'],
      columns: [['date', 'Fecha'], ['number', 'N° Asiento'], ['code', 'Código'], ['account', 'Nombre de Cuentas'], ['debit', 'Debe (Bs.)'], ['credit', 'Haber (Bs.)']],
      number: 'first',
      date: { on: 'first', form: 'dmy' },
      after: 'none',
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet: 'Balance de comprobación',
      kind: 'trialBalance',
      titles: ['INVERSIONES EL ÁVILA, C.A.', 'Balance de comprobación al 31/03/2026'],
      columns: [['code', 'Código'], ['account', 'Cuenta'], ['movementDebit', 'Suma Debe'], ['movementCredit', 'Suma Haber'], ['balanceDebit', 'Saldo Debe'], ['balanceCredit', 'Saldo Haber']],
      totals: { label: 'TOTALES' },
    },
    entries,
  );
  const p = new Planter(d)
    .unbalance(j, 4, 1, '25800')
    .tableFigure(tb, A.clientes, 'movementDebit', '56548')
    .tableTotal(tb, 'balanceDebit', '99999.99')
    .contrary(tb, A.ventas);
  return finishFixture('DIARIO GENERAL con N° Asiento', 'N° Asiento, Código, Nombre de Cuentas, Debe (Bs.)/Haber (Bs.); Suma/Saldo Debe/Haber', d, p, entries, false);
}

/** Ecuador: credits indented, "-1-" rows and "v/" glosas; a ledger table, a trial balance and both statements. */
function libroDiarioEcuador(): RealForm {
  const entries = [APERTURA, ...MARZO];
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Libro Diario',
      titles: ['COMERCIAL PICHINCHA S.A.', 'LIBRO DIARIO'],
      columns: [['date', 'Fecha'], ['account', 'Detalle'], ['indent', ''], ['debit', 'Debe'], ['credit', 'Haber']],
      date: { on: 'first', form: 'dmy' },
      opener: 'dash',
      opensIn: 'account',
      glosa: { form: 'v/', in: 'indent' },
    },
    entries,
  );
  const mayor = writeTable(
    d,
    {
      sheet: 'Mayor',
      kind: 'ledger',
      titles: ['Mayor general (resumen)'],
      columns: [['account', 'Cuenta'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceNet', 'Saldo']],
      balances: 'formula',
    },
    entries,
  );
  const tb = writeTable(d, sumasSaldos('Balance de comprobación', ['Debe', 'Haber', 'Deudor', 'Acreedor'], ['Sumas', 'Saldos'], { titles: ['COMERCIAL PICHINCHA S.A.', 'Balance de comprobación'] }), entries);
  const balances = balancesOf(entries, false);
  const income = writeStatement(d, { sheet: 'Estado de resultado integral', titles: ['COMERCIAL PICHINCHA S.A.', 'Estado de resultado integral', 'Del 1 al 31 de marzo de 2026'], amounts: 'B', lines: incomeLines(), erasable: true }, balances);
  writeStatement(
    d,
    {
      sheet: 'Estado de situación financiera',
      titles: ['COMERCIAL PICHINCHA S.A.', 'Estado de situación financiera', 'Al 31 de marzo de 2026'],
      amounts: 'B',
      lines: positionLines(profitOf(income)),
      erasable: true,
    },
    balances,
  );
  const p = new Planter(d)
    .unbalance(j, 2, 2, '4080')
    .tableFigure(tb, A.bancos, 'movementCredit', '37909.21')
    .tableFigure(mayor, A.gastosAdmin, 'movementDebit', '6108.35')
    .contrary(tb, A.ventas)
    .statementFigure(income, 'Ventas', '48700')
    .statementSign(income, 'Utilidad de operación', SIGN_ERROR);
  return finishFixture('Libro Diario con créditos sangrados', 'Detalle con créditos sangrados, -1-, v/ glosas; Mayor Debe/Haber/Saldo; Sumas/Saldos; estados', d, p, entries, false);
}

/** Mexico: pólizas with header, Parcial sub-accounts, P/R glosa and Sumas iguales; Movimientos/Saldos over Cargos/Abonos. */
function polizasParciales(): RealForm {
  const entries = MES_PARCIALES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Pólizas',
      titles: ['Abarrotes San Juan, S.A. de C.V.', 'Pólizas de diario · marzo 2026'],
      columns: [['code', 'Cód.'], ['account', 'Cuenta'], ['partial', 'Parcial'], ['debit', 'Cargos'], ['credit', 'Abonos']],
      headerPerEntry: true,
      glosa: { form: 'P/R', in: 'account' },
      after: 'sumasBlank',
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza de comprobación',
      kind: 'trialBalance',
      titles: ['Abarrotes San Juan, S.A. de C.V.', 'Balanza de comprobación al 31 de marzo de 2026'],
      columns: [['code', 'Cód.'], ['account', 'Cuenta'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { movementDebit: 'Movimientos', balanceDebit: 'Saldos' },
      totals: { label: 'Sumas iguales' },
    },
    entries,
  );
  const p = new Planter(d)
    .shortRange(j, 2, 'credit')
    .wrongTotal(j, 4, 'debit', '52000')
    .unbalance(j, 8, 0, '3000')
    .tableFigure(tb, A.costo, 'movementDebit', '27840.5')
    .unsquare(tb, A.inventarios, 'balanceDebit', '70395.03');
  return finishFixture('Pólizas con Parcial y Sumas iguales', 'Cód., Parcial, Cargos/Abonos, P/R, Sumas iguales; Movimientos/Saldos', d, p, entries, false);
}

/** Costa Rica: "Asientos" dated "Marzo 05" on the first line, T-accounts three to a band with S.D./S.A., a balance of saldos. */
function asientosCuentasT(): RealForm {
  const entries = MES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Asientos',
      titles: ['Asientos de diario'],
      columns: [['date', 'Fecha'], ['account', 'Cuenta'], ['debit', 'Debe ($)'], ['credit', 'Haber ($)']],
      date: { on: 'first', form: 'monthDay' },
      after: 'blank',
    },
    entries,
  );
  const ts = writeTAccounts(d, { sheet: 'Cuentas T', perBand: 3, lines: 5, titles: ['Cuentas T'], saldo: 'SD/SA' }, entries);
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza',
      kind: 'trialBalance',
      titles: ['Balanza de saldos, marzo 2026'],
      columns: [['account', 'Cuenta'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { balanceDebit: 'Saldos' },
      totals: { label: 'Totales' },
    },
    entries,
  );
  const bancos = ts.find((t) => t.account.name === 'Bancos')!;
  const p = new Planter(d)
    .unbalance(j, 5, 2, '2884')
    .tFigure(bancos, 'debit', '102000')
    .unsquare(tb, A.proveedores, 'balanceCredit', '41631.95')
    .contrary(tb, A.ventas)
    .tableTotal(tb, 'balanceCredit', '390000');
  return finishFixture('Asientos y Cuentas T en bandas', 'fecha "Marzo 05" en el primer renglón, Debe ($)/Haber ($), cuentas T lado a lado con S.D./S.A.', d, p, entries, false);
}

/** A company-named sheet holding the journal (Débitos/Créditos) and, below it, its trial balance. */
function hojaDeEmpresa(): RealForm {
  const entries = MES;
  const d = draftOf(entries);
  const sheet = 'Comercial Los Andes';
  const j = writeJournal(
    d,
    {
      sheet,
      titles: ['COMERCIAL LOS ANDES', 'Libro diario'],
      columns: [['number', 'N°'], ['account', 'Detalle'], ['debit', 'Débitos'], ['credit', 'Créditos']],
      number: 'every',
      after: 'blank',
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet,
      kind: 'trialBalance',
      top: j.next + 2,
      titles: ['BALANCE DE COMPROBACIÓN'],
      columns: [['account', 'Cuenta'], ['movementDebit', 'Débitos'], ['movementCredit', 'Créditos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { movementDebit: 'Movimientos', balanceDebit: 'Saldos' },
      totals: { label: 'Totales' },
    },
    entries,
  );
  const p = new Planter(d)
    .unbalance(j, 7, 3, '12909.21')
    .tableFigure(tb, A.ivaTrasladado, 'movementCredit', '7468')
    .tableTotal(tb, 'movementCredit', '150000')
    .contrary(tb, A.capital);
  return finishFixture('Diario y balanza en la hoja de la empresa', 'hoja con el nombre de la empresa, N°, Detalle, Débitos/Créditos; balanza debajo', d, p, entries, false);
}

/** "Hoja1" with two exercises one below the other, each a journal (CUENTAS, Debitos/Creditos, SUMAS) and its balance. */
function hoja1DosEjercicios(): RealForm {
  const first = [APERTURA, ...MARZO.slice(0, 5)];
  const second = SEGUNDO_EJERCICIO;
  const d = draftOf(first, second);
  const sheet = 'Hoja1';
  const style = (top: number, title: string) => ({
    sheet,
    top,
    titles: [title],
    columns: [['account', 'CUENTAS'], ['debit', 'Debitos'], ['credit', 'Creditos']] as [JournalColumn, string][],
    after: 'sumas' as const,
    sumas: { label: 'SUMAS', in: 'account' as const },
  });
  const balance = (top: number): TableStyle => ({
    sheet,
    kind: 'trialBalance',
    top,
    titles: ['Balanza de comprobación'],
    columns: [['account', 'CUENTAS'], ['movementDebit', 'Debitos'], ['movementCredit', 'Creditos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
    groups: { movementDebit: 'Movimientos', balanceDebit: 'Saldos' },
    totals: { label: 'SUMAS' },
  });
  const j1 = writeJournal(d, style(1, 'EJERCICIO 1'), first);
  const tb1 = writeTable(d, balance(j1.next + 1), first);
  const j2 = writeJournal(d, style(tb1.next + 2, 'EJERCICIO 2'), second);
  const tb2 = writeTable(d, balance(j2.next + 1), second);
  const p = new Planter(d)
    .tableFigure(tb1, A.bancos, 'movementDebit', '154080')
    .shortRange(j1, 1, 'debit')
    .unbalance(j2, 1, 1, '1200')
    .wrongTotal(j2, 2, 'credit', '900')
    .contrary(tb2, A.ventas);
  // Each exercise's balance comes from its own journal; the accounts' totals below are the first's.
  return finishFixture('Hoja1 con dos ejercicios', 'Hoja1, CUENTAS, Debitos/Creditos, SUMAS; dos ejercicios uno bajo otro con las mismas cuentas', d, p, first, false);
}

/** Mexico: amounts typed as text "$ 1,500.00", Ref., Descripción; Saldo inicial / Cargos / Abonos / Saldo final. */
function diarioTextoPesos(): RealForm {
  const entries = MARZO;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Diario',
      titles: ['Distribuidora Hidalgo', 'Libro diario marzo 2026'],
      columns: [['date', 'Fecha'], ['ref', 'Ref.'], ['account', 'Descripción'], ['debit', 'Cargos'], ['credit', 'Abonos']],
      date: { on: 'first', form: 'dmy' },
      after: 'sumasBlank',
      amounts: 'dollar',
    },
    entries,
  );
  const extra = [A.caja, A.equipo, A.capital];
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza',
      kind: 'trialBalance',
      titles: ['Balanza de comprobación marzo 2026'],
      columns: [['code', 'Código'], ['account', 'Cuenta'], ['openingNet', 'Saldo inicial'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceNet', 'Saldo final']],
      totals: { label: 'Totales' },
      extra,
    },
    entries,
  );
  const p = new Planter(d)
    .unbalance(j, 1, 1, '30300', 'dollar')
    .wrongTotal(j, 6, 'credit', '12990.21', 'dollar')
    .tableFigure(tb, A.gastosAdmin, 'movementDebit', '6810.35');
  return finishFixture('Diario con importes de texto en pesos', '"$ 1,500.00" como texto, Ref., Descripción; Saldo inicial/Cargos/Abonos/Saldo final con (3,000.00)', d, p, entries, true);
}

/** Venezuela: text amounts "21.361,95", Folio, "Para registrar …" glosas; balances as formulas. */
function libroDiarioBolivares(): RealForm {
  const entries = MES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Libro Diario',
      titles: ['Libro Diario'],
      columns: [['date', 'Fecha'], ['ref', 'Folio'], ['account', 'Cuenta'], ['debit', 'Debe (Bs.)'], ['credit', 'Haber (Bs.)']],
      date: { on: 'first', form: 'dmy' },
      glosa: { form: 'para', in: 'account' },
      after: 'blank',
      amounts: 'latam',
    },
    entries,
  );
  const tb = writeTable(d, sumasSaldos('Balance de comprobación', ['Debe', 'Haber', 'Deudor', 'Acreedor'], ['Movimientos', 'Saldos'], { balances: 'formula' }), entries);
  const p = new Planter(d)
    .unbalance(j, 1, 0, '18415.74', 'latam')
    .tableFigure(tb, A.inventarios, 'movementCredit', '27840.5')
    .unsquare(tb, A.gastosVenta, 'balanceDebit', '5570')
    .tableTotal(tb, 'movementDebit', '400000');
  return finishFixture('Libro Diario en bolívares con texto', '"21.361,95" como texto, Folio, Debe (Bs.)/Haber (Bs.), "Para registrar …"; saldos con fórmula', d, p, entries, false);
}

/** Mexico: the debit of each sale a formula over its credits; No. cuenta, Concepto, Debe MXN; Sumas/Saldos over Deudor/Acreedor. */
function polizasCargoFormula(): RealForm {
  const entries = MES_DEBITO_FORMULA;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Pólizas',
      titles: ['Pólizas de diario'],
      columns: [['number', 'Póliza'], ['code', 'No. cuenta'], ['account', 'Nombre de la cuenta'], ['concept', 'Concepto'], ['debit', 'Debe MXN'], ['credit', 'Haber MXN']],
      number: 'every',
      after: 'sumas',
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza',
      kind: 'trialBalance',
      titles: ['Balanza de comprobación'],
      columns: [['code', 'No. cuenta'], ['account', 'Cuenta'], ['movementDebit', 'Deudor'], ['movementCredit', 'Acreedor'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { movementDebit: 'Sumas', balanceDebit: 'Saldos' },
      totals: { label: 'Sumas iguales' },
    },
    entries,
  );
  const p = new Planter(d)
    .shortRange(j, 7, 'debit')
    .unbalance(j, 4, 1, '2500')
    .tableFigure(tb, A.ivaAcreditable, 'movementDebit', '4651.34')
    .contrary(tb, A.ventas);
  return finishFixture('Pólizas con cargo por fórmula', 'cargo =SUM de los abonos, Póliza, No. cuenta, Concepto, Debe MXN/Haber MXN; Sumas/Saldos sobre Deudor/Acreedor', d, p, entries, false);
}

/** Closing entries at the end; the trial balance and statements taken before them, statements reading the balance. */
function cierreAlFinal(): RealForm {
  const before = MES;
  const closing = closingEntries(before);
  const entries = [...before, ...closing];
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Diario',
      titles: ['Ferretería El Tornillo', 'Diario marzo 2026'],
      columns: [['date', 'Fecha'], ['account', 'Cuenta'], ['concept', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']],
      date: { on: 'every', form: 'serial' },
      conceptOnce: true,
      after: 'sumas',
    },
    entries,
  );
  const tb = writeTable(d, sumasSaldos('Balanza de comprobación', ['Debe', 'Haber', 'Deudor', 'Acreedor'], ['Movimientos', 'Saldos'], { titles: ['Balanza de comprobación antes del cierre'] }), before);
  const balances = balancesOf(before, false);
  const income = writeStatement(d, { sheet: 'Estado de resultados', titles: ['Ferretería El Tornillo', 'Estado de resultados de marzo 2026'], amounts: 'B', lines: incomeLines(), linked: tb }, balances);
  const position = writeStatement(
    d,
    { sheet: 'Balance general', titles: ['Ferretería El Tornillo', 'Balance general al 31 de marzo de 2026'], amounts: 'B', lines: positionLines(profitOf(income)), linked: tb },
    balances,
  );
  const p = new Planter(d)
    .statementSign(income, 'Utilidad de operación', SIGN_ERROR)
    .statementFigure(position, 'Bancos', '147007.79')
    .unbalance(j, 10, 1, '28400')
    .shortRange(j, 7, 'debit')
    .tableFigure(tb, A.gastosVenta, 'movementDebit', '5570')
    .contrary(tb, A.clientes, 'balanceDebit');
  return finishFixture('Cierre al final y balanza antes del cierre', 'asientos de cierre al final, balanza y estados antes del cierre, estados con fórmulas a la balanza', d, p, before, false);
}

/** T-accounts two to a band with "Saldo" rows, "Para registrar …" glosas, a balance of saldos. */
function esquemasDeMayor(): RealForm {
  const entries = MES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Diario',
      titles: ['Práctica 3: registro en el diario y esquemas de mayor'],
      columns: [['date', 'Fecha'], ['account', 'Concepto'], ['debit', 'Debe'], ['credit', 'Haber']],
      date: { on: 'first', form: 'serial' },
      glosa: { form: 'para', in: 'account' },
      after: 'blank',
    },
    entries,
  );
  const ts = writeTAccounts(d, { sheet: 'Esquemas de mayor', perBand: 2, lines: 4, titles: ['Esquemas de mayor'], saldo: 'Saldo', saldoFormula: true }, entries);
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza de comprobación',
      kind: 'trialBalance',
      columns: [['account', 'Cuenta'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { balanceDebit: 'Saldos' },
      titles: ['Balanza de comprobación'],
      totals: { label: 'Sumas iguales' },
    },
    entries,
  );
  const ventas = ts.find((t) => t.account.name === 'Ventas')!;
  const p = new Planter(d)
    .unbalance(j, 8, 1, '3000')
    .tFigure(ventas, 'credit', '3000')
    .unsquare(tb, A.caja, 'balanceDebit', '1500')
    .tableTotal(tb, 'balanceCredit', '41361.95')
    .contrary(tb, A.proveedores);
  return finishFixture('Esquemas de mayor con renglón de saldo', 'esquemas de mayor dos por banda con Saldo por fórmula, "Para registrar …", balanza de saldos', d, p, entries, false);
}

/** Spain/Mexico: "-" glosa rows in the first column, an adjusted trial balance with Sumas/Saldos over Debe/Haber. */
function balanzaAjustada(): RealForm {
  const entries = MES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Diario',
      titles: ['Libro diario (incluye asientos de ajuste)'],
      columns: [['date', 'Fecha'], ['code', 'Código'], ['account', 'Cuenta'], ['debit', 'Debe'], ['credit', 'Haber']],
      date: { on: 'first', form: 'dmy' },
      glosa: { form: 'dash', in: 'account' },
      grandTotal: { label: 'Totales', in: 'account' },
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza comprobación ajustada',
      kind: 'trialBalance',
      titles: ['Balanza de comprobación ajustada al 31 de marzo de 2026'],
      columns: [['code', 'Código'], ['account', 'Cuenta'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { movementDebit: 'Sumas', balanceDebit: 'Saldos' },
      totals: { label: 'Sumas iguales' },
    },
    entries,
  );
  const p = new Planter(d)
    .unbalance(j, 6, 1, '10320.5')
    .tableFigure(tb, A.proveedores, 'movementCredit', '66631.95')
    .tableTotal(tb, 'movementDebit', '1000000')
    .contrary(tb, A.ivaTrasladado);
  return finishFixture('Balanza comprobación ajustada', 'glosa con "-" en la primera columna, Código; balanza ajustada Sumas/Saldos', d, p, entries, false);
}

/** "— 2 —" rows, Parcial, Sumas iguales; statements typed from the trial balance, with an opening entry. */
function estadosConParciales(): RealForm {
  const entries = MES_PARCIALES;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Libro Diario',
      titles: ['Papelería Atenea', 'Libro diario'],
      columns: [['date', 'Fecha'], ['code', 'Código'], ['account', 'Cuenta'], ['partial', 'Parcial'], ['debit', 'Debe'], ['credit', 'Haber']],
      date: { on: 'first', form: 'serial' },
      opener: 'emdash',
      opensIn: 'account',
      after: 'sumas',
    },
    entries,
  );
  const tb = writeTable(d, sumasSaldos('Balanza de comprobación', ['Debe', 'Haber', 'Deudor', 'Acreedor'], ['Movimientos', 'Saldos'], { columns: [['code', 'Código'], ['account', 'Cuenta'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']] }), entries);
  const balances = balancesOf(entries, false);
  const income = writeStatement(d, { sheet: 'Estado de resultado integral', titles: ['Papelería Atenea', 'Estado de resultado integral'], amounts: 'C', lines: incomeLines(), erasable: true }, balances);
  const position = writeStatement(
    d,
    { sheet: 'Estado de situación financiera', titles: ['Papelería Atenea', 'Estado de situación financiera'], amounts: 'C', lines: positionLines(profitOf(income)), erasable: true },
    balances,
  );
  const p = new Planter(d)
    .shortRange(j, 7, 'debit')
    .unbalance(j, 4, 1, '25000.01')
    .statementSign(income, 'Utilidad de operación', SIGN_ERROR)
    .statementFigure(position, 'Inventarios', '71935.03')
    .tableFigure(tb, A.caja, 'movementDebit', '1500')
    .contrary(tb, A.ivaTrasladado);
  return finishFixture('Estados con Parcial y separadores — n —', '"— 2 —", Parcial, Sumas iguales; estado de resultado integral y de situación financiera escritos', d, p, entries, false);
}

/** Mexico: N° Asiento, Cta., Cargo/Abono; a trial balance of Saldo inicial / Movimientos / Saldo final in six columns. */
function balanzaSeisColumnas(): RealForm {
  const entries = MARZO;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Pólizas',
      titles: ['Pólizas de marzo'],
      columns: [['number', 'N° Asiento'], ['date', 'Fecha'], ['code', 'Cta.'], ['account', 'Cuenta'], ['debit', 'Cargo'], ['credit', 'Abono']],
      number: 'first',
      date: { on: 'first', form: 'serial' },
      after: 'sumasBlank',
    },
    entries,
  );
  const extra = [A.caja, A.equipo, A.capital];
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza',
      kind: 'trialBalance',
      titles: ['Balanza de comprobación del 1 al 31 de marzo de 2026'],
      columns: [
        ['code', 'Cta.'],
        ['account', 'Cuenta'],
        ['openingDebit', 'Deudor'],
        ['openingCredit', 'Acreedor'],
        ['movementDebit', 'Cargos'],
        ['movementCredit', 'Abonos'],
        ['balanceDebit', 'Deudor'],
        ['balanceCredit', 'Acreedor'],
      ],
      groups: { openingDebit: 'Saldo inicial', movementDebit: 'Movimientos', balanceDebit: 'Saldo final' },
      balances: 'formula',
      totals: { label: 'Sumas iguales' },
      extra,
    },
    entries,
  );
  const p = new Planter(d)
    .wrongTotal(j, 4, 'credit', '20468')
    .unbalance(j, 7, 0, '33000')
    .tableFigure(tb, A.ventas, 'movementCredit', '47000')
    .unsquare(tb, A.equipo, 'balanceDebit', '9000')
    .contrary(tb, A.ivaTrasladado);
  return finishFixture('Balanza de seis columnas con saldos iniciales', 'N° Asiento, Cta., Cargo/Abono; Saldo inicial/Movimientos/Saldo final', d, p, entries, true);
}

/** A ledger of Saldo inicial / Cargos / Abonos / Saldo final and a trial balance, from a journal with blank rows only. */
function mayorSaldoFinal(): RealForm {
  const entries = MARZO;
  const d = draftOf(entries);
  const j = writeJournal(
    d,
    {
      sheet: 'Libro Diario',
      columns: [['date', 'Fecha'], ['account', 'Cuenta'], ['debit', 'Debe'], ['credit', 'Haber']],
      titles: ['Libro diario'],
      date: { on: 'first', form: 'serial' },
      after: 'blank',
    },
    entries,
  );
  const extra = [A.caja, A.equipo, A.capital];
  const mayor = writeTable(
    d,
    {
      sheet: 'Mayor',
      kind: 'ledger',
      titles: ['Libro mayor (auxiliar de saldos)'],
      columns: [['account', 'Cuenta'], ['openingNet', 'Saldo inicial'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceNet', 'Saldo final']],
      balances: 'formula',
      negatives: 'minus',
      extra,
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet: 'Balanza',
      kind: 'trialBalance',
      titles: ['Balanza de comprobación'],
      columns: [['account', 'Cuenta'], ['openingDebit', 'Deudor'], ['openingCredit', 'Acreedor'], ['movementDebit', 'Debe'], ['movementCredit', 'Haber'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { openingDebit: 'Saldo anterior', movementDebit: 'Movimientos', balanceDebit: 'Saldos' },
      totals: { label: 'Sumas iguales' },
      extra,
    },
    entries,
  );
  const p = new Planter(d)
    .unbalance(j, 2, 1, '17520')
    .tableFigure(mayor, A.clientes, 'movementCredit', '3000')
    .tableFigure(tb, A.proveedores, 'movementDebit', '52000')
    .tableTotal(tb, 'movementCredit', '90000')
    .contrary(tb, A.depreciacion);
  return finishFixture('Mayor de saldo inicial y final', 'renglón en blanco entre asientos; Mayor Saldo inicial/Cargos/Abonos/Saldo final; balanza Saldo anterior/Movimientos/Saldos', d, p, entries, true);
}

/** A course practice on one sheet: the journal with its "Sumas iguales" typed by hand, and the trial balance below. */
function practicaEnUnaHoja(): RealForm {
  const entries = [APERTURA, ...MARZO.slice(0, 6)];
  const d = draftOf(entries);
  const sheet = 'Libro Diario y balanza';
  const j = writeJournal(
    d,
    {
      sheet,
      titles: ['Práctica integral'],
      columns: [['number', 'No.'], ['account', 'Cuenta'], ['debit', 'Cargos'], ['credit', 'Abonos']],
      number: 'first',
      after: 'sumas',
      sumas: { label: 'Sumas iguales', in: 'account', typed: true },
    },
    entries,
  );
  const tb = writeTable(
    d,
    {
      sheet,
      kind: 'trialBalance',
      top: j.next + 3,
      titles: ['Balanza de comprobación'],
      columns: [['account', 'Cuenta'], ['movementDebit', 'Cargos'], ['movementCredit', 'Abonos'], ['balanceDebit', 'Deudor'], ['balanceCredit', 'Acreedor']],
      groups: { movementDebit: 'Movimientos', balanceDebit: 'Saldos' },
      totals: { label: 'Sumas iguales' },
    },
    entries,
  );
  const p = new Planter(d)
    .wrongTotal(j, 1, 'debit', '21631.95')
    .unbalance(j, 3, 0, '52000')
    .tableFigure(tb, A.ventas, 'movementCredit', '48700')
    .contrary(tb, A.proveedores);
  return finishFixture('Diario y balanza en una hoja con sumas escritas', 'No., Cargos/Abonos, Sumas iguales escritas a mano; balanza debajo en la misma hoja', d, p, entries, false);
}

/** Every fixture, each built afresh. */
export function realForms(): RealForm[] {
  return [
    diarioGeneral(),
    libroDiarioEcuador(),
    polizasParciales(),
    asientosCuentasT(),
    hojaDeEmpresa(),
    hoja1DosEjercicios(),
    diarioTextoPesos(),
    libroDiarioBolivares(),
    polizasCargoFormula(),
    cierreAlFinal(),
    esquemasDeMayor(),
    balanzaAjustada(),
    estadosConParciales(),
    balanzaSeisColumnas(),
    mayorSaldoFinal(),
    practicaEnUnaHoja(),
  ];
}

export type { RealForm };
