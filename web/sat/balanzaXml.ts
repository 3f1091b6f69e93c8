// Balanza de comprobación (BalanzaComprobacion_1_3.xsd), from the engine's trial balance.
// Balances are written on the side of the account's nature: SaldoFin = SaldoIni + Debe − Haber
// for a debit account and SaldoIni − Debe + Haber for a credit one. SaldoIni is the opening
// balance; Debe and Haber are the month's movements alone, those of the pólizas file. A main account sums its
// subaccounts (and its own movements when the chart has it), turned to its own nature.

import { Decimal } from '../shared/decimal';
import { isIsoDate, toMoney } from '../engine/values';
import type { EngineResult, Project, TrialBalanceRow } from '../engine/types';
import { satAccountTree, type SatAccount } from './accountTree';
import { checkChart, checkEntries, satHeader } from './satChecks';
import { attribute } from './xmlText';

const NS = 'http://www.sat.gob.mx/esquemas/ContabilidadE/1_3/BalanzaComprobacion';

export type SubmissionType = 'N' | 'C';

export interface BalanzaOptions {
  /** TipoEnvio: N normal, C complementaria. */
  submission: SubmissionType;
  /** FechaModBal, YYYY-MM-DD: the date of the last change of the accounts; required for C. */
  modifiedOn?: string;
}

export const MODIFIED_ON_REQUIRED =
  'Indica la fecha de la última modificación de la contabilidad (AAAA-MM-DD, desde 2015) para enviar una balanza complementaria.';

export interface BalanzaRow {
  number: string;
  opening: Decimal;
  debit: Decimal;
  credit: Decimal;
  closing: Decimal;
}

function ownRow(row: TrialBalanceRow | undefined, nature: 'debit' | 'credit'): BalanzaRow | undefined {
  if (!row) return undefined;
  const sign = nature === 'debit' ? 1 : -1;
  // The opening balance as the trial balance shows it, so the file and the screen agree.
  const opening = new Decimal(row.openingBalanceDebit).minus(row.openingBalanceCredit).times(sign);
  const debit = new Decimal(row.debit);
  const credit = new Decimal(row.credit);
  return { number: row.account.code, opening, debit, credit, closing: opening.plus(debit.minus(credit).times(sign)) };
}

/** The balanza's rows in the catálogo's order, as decimals; the XML and the tests read the same figures. */
export function balanzaRows(project: Project, result: EngineResult): BalanzaRow[] {
  const rows = new Map<string, TrialBalanceRow>();
  for (const row of result.trialBalance) if (!rows.has(row.account.code)) rows.set(row.account.code, row);
  const zero = new Decimal(0);
  const out: BalanzaRow[] = [];
  const leaf = (entry: SatAccount) =>
    ownRow(rows.get(entry.number), entry.nature) ?? { number: entry.number, opening: zero, debit: zero, credit: zero, closing: zero };
  for (const main of satAccountTree(project.accounts)) {
    const children = main.children.map(leaf);
    const own = main.account ? leaf(main) : { number: main.number, opening: zero, debit: zero, credit: zero, closing: zero };
    let { opening, debit, credit } = own;
    main.children.forEach((child, i) => {
      const same = child.nature === main.nature ? 1 : -1;
      opening = opening.plus(children[i].opening.times(same));
      debit = debit.plus(children[i].debit);
      credit = credit.plus(children[i].credit);
    });
    const sign = main.nature === 'debit' ? 1 : -1;
    out.push({ number: main.number, opening, debit, credit, closing: opening.plus(debit.minus(credit).times(sign)) }, ...children);
  }
  return out;
}

export function balanzaXml(project: Project, result: EngineResult, options: BalanzaOptions): string {
  const { rfc, year, month } = satHeader(project);
  const modifiedOn = options.modifiedOn?.trim() ?? '';
  if (options.submission === 'C' && !(isIsoDate(modifiedOn) && modifiedOn >= '2015-01-01')) throw new Error(MODIFIED_ON_REQUIRED);
  checkChart(project.accounts);
  checkEntries(result.entries);
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<BCE:Balanza xmlns:BCE="${NS}" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="${NS} ${NS}/BalanzaComprobacion_1_3.xsd" Version="1.3"${attribute('RFC', rfc)} Mes="${month}" Anio="${year}" TipoEnvio="${options.submission === 'C' ? 'C' : 'N'}"${options.submission === 'C' ? ` FechaModBal="${modifiedOn}"` : ''}>`,
  ];
  for (const row of balanzaRows(project, result)) {
    lines.push(
      `  <BCE:Ctas${attribute('NumCta', row.number)} SaldoIni="${toMoney(row.opening)}" Debe="${toMoney(row.debit)}" Haber="${toMoney(row.credit)}" SaldoFin="${toMoney(row.closing)}"/>`,
    );
  }
  lines.push('</BCE:Balanza>', '');
  return lines.join('\n');
}

