import { defaultChartOfAccounts } from '../../engine/chart';
import { normalizeLabel } from './labels';

const CHART = defaultChartOfAccounts.map((account) => ({ words: normalizeLabel(account.name).split(' '), nature: account.nature }));

/**
 * The usual side of an account's balance, by the names of the default chart of accounts: the
 * chart accounts whose names share the most leading words with this name (one at least) decide,
 * when they agree. "Bancos" reads as "Bancos nacionales" (debit), "Capital social" as
 * "Capital / patrimonio" (credit); "IVA" alone names accounts of both natures and gives nothing.
 */
export function accountNature(name: string): 'debit' | 'credit' | undefined {
  const words = normalizeLabel(name).split(' ');
  let best = 0;
  let natures = new Set<'debit' | 'credit'>();
  for (const account of CHART) {
    let shared = 0;
    while (shared < words.length && shared < account.words.length && words[shared] === account.words[shared]) shared++;
    if (shared === 0 || shared < best) continue;
    if (shared > best) {
      best = shared;
      natures = new Set();
    }
    natures.add(account.nature);
  }
  return natures.size === 1 ? [...natures][0] : undefined;
}

// Names students give the accounts of a course's chart, by their first words: the nature of
// the balance, and whether the account is nominal (income, costs and expenses, closed at the
// end of the year) or the account the results are closed into.
const COMMON: { prefix: RegExp; nature?: 'debit' | 'credit'; kind: 'real' | 'nominal' | 'result' }[] = [
  { prefix: /^(?:perdidas? y ganancias|perdidas? o ganancias?|resumen de resultados|resultados? del (?:ejercicio|periodo)|utilidad(?:es)? (?:o perdida )?del (?:ejercicio|periodo)|perdidas? del (?:ejercicio|periodo))/, kind: 'result' },
  { prefix: /^(?:depreciacion|amortizacion)(?:es)? acumulada|^estimacion (?:para|de) cuentas incobrables/, nature: 'credit', kind: 'real' },
  { prefix: /^(?:caja|bancos?|clientes|documentos por cobrar|deudores diversos|inventarios?|almacen|mercancias(?! vendidas)|iva (?:acreditable|por acreditar|pendiente de acreditar)|anticipos? a proveedores|funcionarios y empleados|terrenos?|edificios?|mobiliario|equipo|maquinaria|gastos de instalacion|(?:rentas|seguros|intereses) pagad[oa]s por anticipado|papeleria y utiles|deposito en garantia)/, nature: 'debit', kind: 'real' },
  { prefix: /^(?:proveedores|acreedores|documentos por pagar|iva (?:trasladado|por trasladar|pendiente de trasladar|por pagar)|impuestos? por pagar|isr por pagar|ptu por pagar|(?:rentas|intereses) cobrad[oa]s por anticipado|anticipos? de clientes|capital social|capital contable|reserva legal|utilidades retenidas|resultados? de ejercicios anteriores|prestamos? bancarios?|acreedores hipotecarios)/, nature: 'credit', kind: 'real' },
  { prefix: /^(?:ventas?|ingresos?|productos financieros|otros (?:ingresos|productos)|(?:devoluciones|descuentos|rebajas|bonificaciones) sobre compras|utilidad (?:en|cambiaria))/, nature: 'credit', kind: 'nominal' },
  { prefix: /^(?:costo de (?:lo vendido|ventas)|costo de venta|compras?|gastos?|otros gastos|(?:devoluciones|descuentos|rebajas|bonificaciones) sobre ventas|isr del ejercicio|impuesto sobre la renta del ejercicio|ptu del ejercicio|perdida (?:en|cambiaria)|sueldos|salarios|fletes|publicidad|honorarios|rentas pagadas|renta|energia electrica|luz|telefono|depreciacion del|intereses pagados|comisiones bancarias)/, nature: 'debit', kind: 'nominal' },
];

function common(name: string) {
  const label = normalizeLabel(name);
  return COMMON.find((entry) => entry.prefix.test(label));
}

/** Whether an account is nominal, the account results are closed into, or a real account; nothing when the name does not tell. */
export function accountKind(name: string): 'real' | 'nominal' | 'result' | undefined {
  return common(name)?.kind;
}

/** The usual side of an account's balance: by the names students give it, else by the default chart. */
export function usualNature(name: string): 'debit' | 'credit' | undefined {
  const entry = common(name);
  if (entry) return entry.nature;
  return accountNature(name);
}
